#include "tools/prof/listing.h"

#include <cctype>
#include <sstream>

#include "tools/sim/simulator.h"

namespace vorn::prof {

namespace {

// Columns of a gpasm listing line: "00003A D80B               M         rcall   C18_f"
// and "000052                00183 C18_fletcher16".
constexpr size_t kObjectColumn = 7;
constexpr size_t kLineColumn = 22;
constexpr size_t kSourceColumn = 28;

bool isHex(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool isIdentifier(const std::string& text) {
  if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
  for (char c : text) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  }
  return true;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// One line of the listing that shows a line of the assembled source.
struct ListedLine {
  bool hasAddress = false;
  unsigned address = 0;
  unsigned words = 0;       // words of object code shown
  unsigned asmLine = 0;     // 0 on the lines of a macro expansion
  std::string source;       // the source text
};

bool readListedLine(const std::string& line, ListedLine& listed) {
  if (line.size() < kSourceColumn - 1) return false;
  std::string number = line.substr(kLineColumn, 5);
  bool expansion = number == "    M";
  if (!expansion && !(isHex(number) && number.find_first_not_of("0123456789") == std::string::npos)) return false;
  std::string location = line.substr(0, 6);
  if (location != "      " && !isHex(location)) return false;
  listed = ListedLine();
  if (location != "      ") {
    listed.hasAddress = true;
    listed.address = static_cast<unsigned>(std::stoul(location, nullptr, 16));
  }
  std::istringstream object(line.substr(kObjectColumn, kLineColumn - kObjectColumn));
  std::string word;
  while (object >> word) {
    if (word.size() == 4 && isHex(word)) ++listed.words;
  }
  listed.asmLine = expansion ? 0 : static_cast<unsigned>(std::stoul(number));
  listed.source = line.size() > kSourceColumn ? line.substr(kSourceColumn) : "";
  return true;
}

}  // namespace

const Instruction* Listing::at(unsigned address) const {
  auto found = code.find(address);
  return found == code.end() ? nullptr : &found->second;
}

unsigned Listing::wordsAt(unsigned address) const {
  const Instruction* instruction = at(address);
  return instruction ? instruction->words : 1;
}

Listing readListing(const std::string& listingText, const std::set<std::string>& runtimeNames) {
  Listing listing;
  listing.symbols = sim::readSymbolTable(listingText);
  std::string owner = kStartup;
  bool runtime = false;
  bool inFunction = false;
  int line = -1;
  bool regionHasCode = false;                   // an instruction since the last region label
  unsigned regionAddress = 0, regionLine = 0;   // where that label stands
  auto startFunction = [&](const std::string& name) {
    owner = name, runtime = false, inFunction = true;
    line = static_cast<int>(listing.lines.size());
    listing.lines.push_back({owner, kEntry, regionLine});
    listing.entries[regionAddress] = owner;
  };
  std::istringstream lines(listingText);
  std::string text;
  while (std::getline(lines, text)) {
    if (text.rfind("SYMBOL TABLE", 0) == 0) break;
    ListedLine listed;
    if (!readListedLine(text, listed)) continue;
    const std::string& source = listed.source;
    if (source.empty()) continue;
    if (source[0] == ';') {
      // A module of the runtime library may be replaced by a compiled function of the
      // same name (an interrupt handler): its label is followed by a comment, not code
      // (a library module's comments stand before its label).
      if (runtime && owner.rfind("C18_", 0) == 0 && !regionHasCode) startFunction(owner.substr(4));
      // A full-line comment inside a compiled function is the C line of the code after it.
      if (inFunction && listed.asmLine != 0) {
        line = static_cast<int>(listing.lines.size());
        listing.lines.push_back({owner, trimmed(source.substr(1)), listed.asmLine});
      }
      continue;
    }
    std::istringstream words(source);
    std::string first;
    words >> first;
    if (!std::isspace(static_cast<unsigned char>(source[0]))) {
      // A label in the first column; what follows it, if anything, is an instruction.
      std::string second;
      std::istringstream rest(source.substr(first.size()));
      rest >> second;
      std::string directive = lower(second);
      if (!isIdentifier(first) || directive == "equ" || directive == "set" || directive == "macro") continue;
      bool routine = runtimeNames.count(first) != 0;
      if (routine || first.rfind("C18_", 0) == 0) {
        regionHasCode = false, regionAddress = listed.address, regionLine = listed.asmLine;
        if (routine) {
          owner = first, runtime = true, inFunction = false, line = -1;
        } else {
          startFunction(first.substr(4));
        }
      }
      first = second;
    }
    if (!listed.hasAddress || listed.words == 0 || first.empty()) continue;
    Instruction instruction;
    instruction.words = listed.words;
    instruction.mnemonic = lower(first);
    instruction.owner = owner;
    instruction.runtime = runtime;
    instruction.line = inFunction ? line : -1;
    listing.code.emplace(listed.address, instruction);
    regionHasCode = true;
  }
  return listing;
}

std::set<std::string> libraryModules(const std::string& libraryText) {
  std::set<std::string> names;
  std::istringstream lines(libraryText);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(";<+", 0) != 0) continue;
    size_t end = line.find_first_of(">|", 3);
    names.insert(line.substr(3, end == std::string::npos ? std::string::npos : end - 3));
  }
  return names;
}

}  // namespace vorn::prof
