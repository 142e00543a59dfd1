#include "tools/devices/device_header.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "tools/devices/bit_unions.h"

namespace vorn::devices {

namespace {

// digits counts the digits after "0x" and fills up with zeros: hex(1, 2) gives "0x01", hex(0xF80)
// gives "0xf80".
std::string hex(unsigned long value, int digits = 0) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%0*lx", digits, value);
  return buffer;
}

// A text that fills the column still gets one space, so a long macro name cannot run into its
// value.
std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// "p18f452" becomes "VORN_P18F452_H".
std::string guardName(const std::string& device) {
  std::string guard = "VORN_";
  for (char c : device) guard += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return guard + "_H";
}

void writeRegisters(std::ostream& out, const Device& device) {
  for (const Register& r : device.registers) {
    const std::string type = r.size == 2 ? "volatile unsigned long " : "volatile unsigned char ";
    out << type << r.name << "@" << hex(r.address) << ";";
    if (r.size == 2) out << "  /* " << r.name << "L, " << r.name << "H */";
    out << "\n";
  }
}

struct Mask {
  std::string section;  // the register whose "X Bits" section lists it
  std::string macro;
  unsigned value = 0;
};

// A bit name keeps its plain NAME_MASK when every register that lists it has it at the
// same position; otherwise each register's is REGISTER_NAME_MASK.
std::vector<Mask> masks(const Device& device) {
  // Two passes: the positions of a name over the whole device must be known before its first macro
  // is named. A name at bit 2 of one register and bit 5 of another has a set of size 2, so both
  // get the long form.
  std::map<std::string, std::set<unsigned>> positions;
  for (const Bit& b : device.bits) positions[b.name].insert(b.number);
  std::set<std::string> written;
  std::vector<Mask> masks;
  for (const Bit& b : device.bits) {
    const std::string macro = (positions[b.name].size() == 1 ? b.name : b.registerName + "_" + b.name) + "_MASK";
    if (!written.insert(macro).second) continue;  // listed again, or by an alias register
    masks.push_back({b.registerName, macro, 1u << b.number});
  }
  return masks;
}

void writeBits(std::ostream& out, const std::vector<Mask>& masks) {
  std::string section;
  for (const Mask& m : masks) {
    // The masks keep the order of the device's bits, so one heading per change of section is
    // enough.
    if (m.section != section) {
      section = m.section;
      out << "/* " << section << " */\n";
    }
    out << "#define " << padded(m.macro, 24) << hex(m.value, 2) << "\n";
  }
}

void writeField(std::ostream& out, const std::string& name, unsigned width) {
  out << "    unsigned char " << name << ":" << width << ";\n";
}

// Each register's union of structures of bit-fields, at the register's address; bits
// a structure does not name are unnamed fields.
void writeBitUnions(std::ostream& out, const std::vector<BitUnion>& unions) {
  if (unions.empty()) return;
  out << "/* The named bits of the registers: REGISTERbits.NAME is the bit the include file names\n"
         "   (LATBbits.LATB0 = 1; if (INTCONbits.TMR0IF) ...). The names of one group of the file\n"
         "   share a structure; NAME0, NAME1, ... at consecutive bits also make the field NAME of\n"
         "   all of them (T0CONbits.T0PS = 5). */\n";
  for (const BitUnion& u : unions) {
    for (const LeftOutField& n : u.leftOut) {
      const BitField& f = n.field;
      out << "/* " << u.registerName << "bits has no field " << f.name << " for bit" << (f.width > 1 ? "s " : " ")
          << f.first;
      if (f.width > 1) out << "-" << f.first + f.width - 1;
      out << ": the name is " << n.reason << " */\n";
    }
    // A register left without structures gets just the comments on its left-out names, since there
    // is no field to declare.
    if (u.structures.empty()) continue;
    out << "typedef union {\n";
    for (const BitStructure& s : u.structures) {
      out << "  struct {\n";
      // next is the first bit not yet laid out. With fields at bit 0 (width 1) and bit 4 (width 2)
      // it goes 0, 1, 6, and the gap becomes an unnamed field of width 3. This relies on the
      // fields of a structure being in ascending order.
      unsigned next = 0;
      for (const BitField& f : s) {
        if (f.first > next) writeField(out, "", f.first - next);
        writeField(out, f.name, f.width);
        next = f.first + f.width;
      }
      out << "  };\n";
    }
    const std::string type = "__" + u.registerName + "bits_t";
    out << "} " << type << ";\n"
        << "volatile " << type << " " << u.registerName << "bits@" << hex(u.address) << ";\n\n";
  }
}

void writeConfiguration(std::ostream& out, const Device& device) {
  if (device.configWords.empty()) return;
  out << "/* Configuration words. Give a word its options by name, combined with &:\n"
         "     #pragma _CONFIG2H _WDT_OFF_2H & _WDTPS_128_2H\n"
         "   The names are those of gputils' "
      << device.name
      << ".inc, which the assembler reads before the program.\n"
         "   A program that gives any _CONFIG pragma leaves out vorn's default configuration\n"
         "   (the watchdog timer off): words it does not give keep their erased value.\n";
  for (const ConfigWord& word : device.configWords) {
    out << "\n   " << word.name << "\n";
    for (const ConfigOption& o : suffixedOptions(word)) {
      std::string description = o.description;
      for (auto at = description.find("*/"); at != std::string::npos; at = description.find("*/")) description.replace(at, 2, "* /");
      out << "     " << padded(o.name, 24) << hex(o.value, 2) << "  " << description << "\n";
    }
  }
  out << "*/\n";
}

}  // namespace

std::string headerText(const Device& device, const Memory& memory) {
  std::ostringstream out;
  out << "/* " << device.name << ".h: the special-function registers of the " << device.name
      << ", their named bits as\n   masks and its configuration options; written by vorn's build from gputils' "
      << device.name << ".inc.\n";
  if (memory.found)
    out << "   " << memory.programBytes << " bytes of program memory, " << memory.dataBytes << " bytes of RAM.\n";
  out << "\n   A register pair (TMR1, ADRES, ...) is read low byte first, as the chip latches it;\n"
         "   write a timer through its halves, high byte first (TMR1H, then TMR1L). */\n";
  const std::string guard = guardName(device.name);
  out << "#ifndef " << guard << "\n#define " << guard << "\n\n";
  if (memory.found && memory.firstAccessSfr != 0xF80) {
    out << "/* The access bank holds the special registers from " << hex(memory.firstAccessSfr)
        << " on (and RAM below " << hex(memory.firstAccessSfr - 0xF00) << "). */\n"
        << "#pragma firstsfr " << hex(memory.firstAccessSfr) << "\n\n";
  }
  writeRegisters(out, device);
  out << "\n";
  const std::vector<Mask> bitMasks = masks(device);
  writeBits(out, bitMasks);
  out << "\n";
  // The names the header defines as macros: the preprocessor would replace a bit-field that has
  // the same name as one of them.
  std::set<std::string> macros = {guard};
  for (const Mask& m : bitMasks) macros.insert(m.macro);
  writeBitUnions(out, bitUnions(device, macros));
  writeConfiguration(out, device);
  out << "\n#endif\n";
  return out.str();
}

std::string deviceListHeading() { return "device          program   data\n"; }

// findDevice in tools/map/map.cpp reads this line as a name and two numbers separated by spaces,
// so the order of the fields matters and the column widths do not.
std::string deviceListLine(const std::string& name, const Memory& memory) {
  char line[96];
  std::snprintf(line, sizeof line, "%-14s %8lu %6lu\n", name.c_str(), memory.programBytes, memory.dataBytes);
  return line;
}

}  // namespace vorn::devices
