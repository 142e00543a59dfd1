/*
 * Turns the text of a device's include file into registers, named bits and configuration options,
 * and the text of a linker script into memory sizes. The include file is read line by line: a
 * section title sets the state that decides what the EQU lines after it mean. Registers are first
 * collected as single bytes and sized only when the whole file is read, since a pair is known by
 * its other names. The linker script has its own reader, with a stack for nested conditionals.
 * Both pass over lines they cannot read and report no error.
 */
#include "tools/devices/device_file.h"

#include <cctype>
#include <map>
#include <sstream>

namespace vorn::devices {

namespace {

std::string upper(std::string text) {
  // toupper is undefined for negative values, which a plain char can hold, hence the cast.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string trimmed(const std::string& text) {
  // The carriage return counts as blank because getline leaves it at the end of a line from a CRLF
  // file.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool isIdentifier(const std::string& word) {
  if (word.empty() || !(std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_')) return false;
  for (char c : word)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// "NAME EQU H'0F80' ; comment": the name, the value and the comment.
struct Equate {
  std::string name;
  unsigned long value = 0;
  std::string comment;
};

// `equate` is meaningful only when this returns true: for H'12G' the value has already been set to
// 0x12 by the time the line is refused.
bool readEquate(const std::string& line, Equate& equate) {
  std::istringstream words(line);
  std::string name, equ, value;
  if (!(words >> name >> equ >> value) || upper(equ) != "EQU" || !isIdentifier(name)) return false;
  // The shortest value is H'0', four characters; the length check also keeps the indexing below it
  // in range.
  if (value.size() < 4 || (value[0] != 'H' && value[0] != 'h') || value[1] != '\'' || value.back() != '\'')
    return false;
  try {
    std::size_t used = 0;
    // Two characters go in front and one at the end: H'0F80' has 7 characters, so 4 are taken from
    // index 2, "0F80".
    const std::string digits = value.substr(2, value.size() - 3);
    equate.value = std::stoul(digits, &used, 16);
    // stoul stops quietly at the first character that is no hex digit, so the whole text must have
    // been used.
    if (used != digits.size()) return false;
  } catch (const std::exception&) {
    // Thrown for text without a leading number or a value too large; such a line is simply not an
    // equate.
    return false;
  }
  equate.name = name;
  const auto semicolon = line.find(';');
  equate.comment = semicolon == std::string::npos ? "" : trimmed(line.substr(semicolon + 1));
  return true;
}

// ";----- X Bits -----", ";----- Register Files -----": the words between the dashes.
bool readSectionTitle(const std::string& line, std::string& title) {
  if (line.rfind(";-----", 0) != 0) return false;
  // A line of dashes alone gives an empty title and still counts as a title, so it ends the
  // section before it.
  std::string inner = line.substr(6);
  const auto end = inner.find("---");
  if (end != std::string::npos) inner = inner.substr(0, end);
  title = trimmed(inner);
  return true;
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Register pairs: X is 2 bytes when XL is at its address and XH right after it, and X
// has no upper byte XU (TBLPTR, TOS: 21 bits that no C type fits). A name that stands
// for several bytes in any other way (PC, with PCL, PCLATH and PCLATU) is left out.
std::vector<Register> sized(const std::vector<Register>& listed) {
  // Built from the complete list, so the L and H names may stand before or after the pair's own
  // name. emplace keeps the first address of a repeated name.
  std::map<std::string, unsigned> address;
  for (const Register& r : listed) address.emplace(r.name, r.address);
  auto at = [&](const std::string& name, unsigned expected) {
    const auto it = address.find(name);
    return it != address.end() && it->second == expected;
  };
  std::vector<Register> registers;
  for (Register r : listed) {
    // With X and XL at 0x0F80 and XH at 0x0F81, X gets size 2, while XL and XH stay in the list as
    // bytes of their own. An XL at another address leaves X a single byte.
    if (at(r.name + "L", r.address)) {
      if (!at(r.name + "H", r.address + 1) || address.count(r.name + "U") != 0) continue;
      r.size = 2;
    }
    registers.push_back(r);
  }
  return registers;
}

}  // namespace

// Picks the options whose names end in the word's own suffix. When there is no suffix or no name
// carries it, all options are returned, so the result is empty only for a word without options.
std::vector<ConfigOption> suffixedOptions(const ConfigWord& word) {
  const std::string suffix = word.name.size() > 7 ? "_" + word.name.substr(7) : "";  // "_CONFIG2H": "_2H"
  std::vector<ConfigOption> suffixed;
  for (const ConfigOption& o : word.options)
    if (!suffix.empty() && endsWith(o.name, suffix)) suffixed.push_back(o);
  return suffixed.empty() ? word.options : suffixed;
}

Device readIncludeFile(const std::string& name, const std::string& text) {
  Device device;
  device.name = name;
  enum class Section { None, Registers, Bits, Config } section = Section::None;
  std::string bitsOf;
  unsigned group = 0;
  bool groupOpen = false;  // a bit of the current group has been read
  std::vector<Register> listed;
  std::map<std::string, bool> seen;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::string title;
    if (readSectionTitle(line, title)) {
      // A title that matches none of the cases below leaves the section closed, and its equates
      // are skipped.
      section = Section::None;
      if (title == "Register Files") {
        section = Section::Registers;
      } else if (endsWith(title, " Bits")) {
        section = Section::Bits;
        bitsOf = title.substr(0, title.size() - 5);
        group = 0;
        groupOpen = false;
      } else if (endsWith(title, " Options")) {
        section = Section::Config;
        // "CONFIG2H Options" becomes "_CONFIG2H". The word is added here, before any of its
        // options, so back() is valid throughout the Config section.
        device.configWords.push_back({"_" + title.substr(0, title.size() - 8), {}});
      }
      continue;
    }
    // The RAM and configuration parts that follow the last section have a title of
    // their own ("RAM Definitions", "Configuration Bits") between lines of "=".
    if (line.rfind(";=====", 0) == 0) section = Section::None;
    // Blank lines separate groups only after a bit has been read, so several in a row, or one
    // right under the title, do not use up a group number.
    if (section == Section::Bits && groupOpen && trimmed(line).empty()) {
      ++group;
      groupOpen = false;
    }
    Equate equate;
    if (section == Section::None || !readEquate(line, equate)) continue;
    switch (section) {
      case Section::Registers:
        // The lookup creates a false entry for a new name; a name listed again keeps its first
        // address.
        if (!seen[equate.name]) listed.push_back({equate.name, static_cast<unsigned>(equate.value), 1});
        seen[equate.name] = true;
        break;
      case Section::Bits:
        // A bit number has to fit in a byte. Larger values are dropped and do not open a group.
        if (equate.value < 8) {
          device.bits.push_back({bitsOf, equate.name, static_cast<unsigned>(equate.value), group});
          groupOpen = true;
        }
        break;
      case Section::Config:
        device.configWords.back().options.push_back(
            {equate.name, static_cast<unsigned>(equate.value), equate.comment});
        break;
      case Section::None:
        break;
    }
  }
  device.registers = sized(listed);
  return device;
}

Memory readLinkerScript(const std::string& text) {
  Memory memory;
  std::vector<bool> active;  // one entry per open #IFDEF: no symbol is defined
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind) || kind.rfind("//", 0) == 0) continue;
    if (kind == "#IFDEF" || kind == "#IFNDEF") {
      active.push_back(kind == "#IFNDEF");
      continue;
    }
    if (kind == "#ELSE" && !active.empty()) {
      // Flips the innermost conditional only. Conditionals are handled before the test for
      // inactive lines, so nesting is tracked inside a switched-off branch too.
      active.back() = !active.back();
      continue;
    }
    if (kind == "#FI" && !active.empty()) {
      active.pop_back();
      continue;
    }
    bool on = true;
    // A line counts only if every conditional around it is on, not just the innermost.
    for (bool a : active) on = on && a;
    if (!on) continue;
    std::map<std::string, std::string> fields;
    bool isProtected = false;
    for (std::string word; words >> word;) {
      const auto equals = word.find('=');
      if (equals != std::string::npos) fields[word.substr(0, equals)] = word.substr(equals + 1);
      if (word == "PROTECTED") isProtected = true;
    }
    if (fields.count("NAME") == 0 || fields.count("START") == 0 || fields.count("END") == 0) continue;
    unsigned long start = 0, end = 0;
    try {
      // Base 0 lets the prefix decide, so 0x200 is read as hexadecimal.
      start = std::stoul(fields["START"], nullptr, 0);
      end = std::stoul(fields["END"], nullptr, 0);
    } catch (const std::exception&) {
      continue;
    }
    // The sizes below are unsigned, and a reversed range would wrap to a huge number.
    if (end < start) continue;
    const std::string& regionName = fields["NAME"];
    // Only the first region named `page` sets the program size. END is inclusive: 0x0 to 0x7FFF
    // gives 32768 bytes.
    if (kind == "CODEPAGE" && regionName == "page" && !memory.found) {
      memory.found = true;
      memory.programBytes = end - start + 1;
    } else if ((kind == "DATABANK" || kind == "ACCESSBANK") && !isProtected) {
      // Unprotected banks add up: 0x100 to 0x1FF adds 256 bytes.
      memory.dataBytes += end - start + 1;
    } else if (kind == "ACCESSBANK" && regionName == "accesssfr") {
      // Reached only for a PROTECTED access bank, as the branch above takes the unprotected ones;
      // its start is recorded and its size is not counted as data memory.
      memory.firstAccessSfr = static_cast<unsigned>(start);
    }
  }
  return memory;
}

}  // namespace vorn::devices
