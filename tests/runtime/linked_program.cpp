/*
 * Prepares assembler programs for the runtime tests and reads bytes back from the assembled
 * result. A test either composes library text from data modules and has vorn link it, or joins the
 * head lines and installed modules by hand; after assembly, single bytes can be looked up in the
 * hex text. The functions share no state except the files they write in the caller's directory.
 */
#include "tests/runtime/linked_program.h"

#include <cstdio>
#include <sstream>

#include "tests/support/testing.h"

namespace vorn::testing {

std::string linkedHead(const std::string& device) {
  return ";\n; vorn C compiler V0.5.3\n; linked by hand for a runtime test\n;\n"
         "\tPROCESSOR  " + device + "\n\tinclude \"" + device + ".inc\"\n" +
         readFile(installPath("lib/vorn.prolog"));
}

std::string runtimeModule(const std::string& name) {
  std::istringstream lines(readFile(installPath("lib/rtl.slb")));
  std::string line, body;
  bool inside = false;
  while (std::getline(lines, line)) {
    if (!inside) {
      // Takes the three characters of ";<+", the name and one more, which must be ">" or "|". Thus
      // "cstart" does not match a module whose longer name merely begins with it.
      std::string header = line.substr(0, 3 + name.size() + 1);
      inside = header == ";<+" + name + ">" || header == ";<+" + name + "|";
      continue;
    }
    if (line.rfind(";<->", 0) == 0) break;
    if (line.rfind(";<?", 0) == 0) continue;
    body += line + "\n";
  }
  return body;
}

std::string linkThroughVorn(const std::string& dir, const std::string& library,
                            const std::string& device, std::string& failure) {
  writeFile(dir + "/t.slb", library);
  Run link = runVorn({"-p", device, "-o", "t.asm", "t.slb"}, dir);
  if (link.status != 0) {
    failure = "vorn link failed (" + std::to_string(link.status) + "): " + link.err;
    return "";
  }
  return dir + "/t.asm";
}

// An empty tag makes fixedAddress count and size go unused; with a tag it is the reverse.
std::string dataModule(const std::string& name, const std::string& tag, unsigned size,
                       const std::vector<unsigned>& items, unsigned fixedAddress) {
  std::ostringstream text;
  text << ";\n;<+" << name << (tag.empty() ? "" : "|" + tag) << ">\n";
  if (tag.empty()) {
    char line[64];
    std::snprintf(line, sizeof line, "%s equ 0x%x\n", name.c_str(), fixedAddress);
    text << line;
  } else {
    text << "\tCBLOCK\n\t" << name << ":" << size << "\n\tENDC\n";
  }
  for (size_t k = 0; k < items.size(); ++k) {
    if (k % 8 == 0) text << ";<= ";
    char item[16];
    std::snprintf(item, sizeof item, "0x%02x ", items[k] & 0xFF);
    text << item;
    // Closes a row after its eighth item or after the last one: 12 items give rows of 8 and 4, and
    // no items give no row.
    if (k % 8 == 7 || k + 1 == items.size()) text << ">\n";
  }
  text << ";<->\n";
  return text.str();
}

int hexByte(const std::string& hexText, unsigned long address) {
  std::istringstream lines(hexText);
  std::string line;
  unsigned long base = 0;
  while (std::getline(lines, line)) {
    if (line.size() < 11 || line[0] != ':') continue;
    unsigned count = std::stoul(line.substr(1, 2), nullptr, 16);
    unsigned long offset = std::stoul(line.substr(3, 4), nullptr, 16);
    unsigned type = std::stoul(line.substr(7, 2), nullptr, 16);
    // A type 4 record sets the upper 16 address bits for the data records after it, so records are
    // read in file order. For 0x300003, 0030 gives base 0x300000; in a record at offset 0 the byte
    // starts at column 9 + 2 * 3 = 15.
    if (type == 4) base = std::stoul(line.substr(9, 4), nullptr, 16) << 16;
    if (type != 0) continue;
    unsigned long first = base + offset;
    if (address >= first && address < first + count)
      return static_cast<int>(std::stoul(line.substr(9 + 2 * (address - first), 2), nullptr, 16));
  }
  return -1;
}

}  // namespace vorn::testing
