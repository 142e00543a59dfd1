// The assemble run: gpasm on a linked file, every jump macro given the shortest form
// that reaches its target, then the program-memory check against the device.
#pragma once

#include <string>

#include "asmdriver/jump_scanner.h"
#include "driver/message.h"

namespace vorn {

class JumpOptimizer {
 public:
  std::string assembler = "gpasm";  // the program to run; "-A" names another
  std::string asmFile;              // the file to assemble
  std::string hexFile;              // the image to produce
  std::string workFile;             // the rewritten copy: base + ".asm.asm"
  std::string listFile;             // gpasm's listing: base + ".lst"
  std::string assemblerMessages;    // gpasm's output of the last optimising run
  JumpScanner lineScanner;

  // The whole run: optimising assemblies, the plain fallback, the memory check.
  Message assemble(const std::string& asmFile, const std::string& hexFile);

  // Assembles workFile with JUMP_OPTIMIZING defined. Range errors alone are no failure:
  // they set rangeErrors and the optimiser lengthens the jumps.
  Message assembleWorkFile(bool& rangeErrors);
  // Assembles asmFile as written, gpasm's output echoed on standard error.
  Message assemblePlain();
  // The program words the listing reports.
  Message readMemoryUse(int& words);

 private:
  Message report();
};

}  // namespace vorn
