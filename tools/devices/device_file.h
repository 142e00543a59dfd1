// What the build learns about one PIC18 from gputils' own files: the special-function
// registers, named bits and configuration options of its p18*.inc, and the memory
// regions of its linker script.
#pragma once

#include <string>
#include <vector>

namespace vorn::devices {

struct Register {
  std::string name;
  unsigned address = 0;
  unsigned size = 1;  // 2 for a register pair named X with XL at X's address and XH after it
};

struct Bit {
  std::string registerName;  // the register of the "X Bits" section it is listed in
  std::string name;
  unsigned number = 0;       // 0..7
  unsigned group = 0;        // which of the section's groups, separated by blank lines, from 0
};

struct ConfigOption {
  std::string name;          // "_WDT_OFF_2H"
  unsigned value = 0;
  std::string description;   // the comment of the include file
};

struct ConfigWord {
  std::string name;          // "_CONFIG2H"
  std::vector<ConfigOption> options;
};

struct Device {
  std::string name;                 // "p18f452"
  std::vector<Register> registers;  // in the include file's order
  std::vector<Bit> bits;
  std::vector<ConfigWord> configWords;
};

// The options of a word worth showing: the include file lists each twice, with and
// without the word's suffix ("_WDT_OFF_2H", "_WDT_OFF"); the suffixed names when there
// are any.
std::vector<ConfigOption> suffixedOptions(const ConfigWord& word);

// Reads the text of a p18*.inc. A file without a register section (p18cxxx.inc,
// p18macro.inc) gives a device without registers.
Device readIncludeFile(const std::string& name, const std::string& text);

struct Memory {
  bool found = false;
  unsigned long programBytes = 0;   // the code region "page", as vorn checks it
  unsigned long dataBytes = 0;      // general-purpose RAM (the banks not PROTECTED)
  unsigned firstAccessSfr = 0xF80;  // where the access bank's special registers begin
};

// Reads the text of a device's linker script; the non-extended branch of its
// _EXTENDEDMODE conditions counts.
Memory readLinkerScript(const std::string& text);

}  // namespace vorn::devices
