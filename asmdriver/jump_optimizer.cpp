#include "asmdriver/jump_optimizer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <vector>

#include "driver/compiler_driver.h"
#include "driver/helpers.h"
#include "driver/process.h"

namespace vorn {

namespace {

// Optimising runs before the optimiser gives up and assembles the file as written.
constexpr int maxIterations = 10;

// The listing's program-memory line: gpasm counts in words, gpasm 1.4.0 in bytes.
// Both labels are 26 characters long; the number stands after one more character.
struct MemoryLabel {
  const char* text;
  int bytesPerUnit;
};
// label                          bytes per unit
constexpr MemoryLabel memoryLabels[] = {
    {"Program Memory Words Used:", 1},
    {"Program Memory Bytes Used:", 2},
};
constexpr size_t memoryNumberOffset = 27;

// One assembler command: the text shown with -d2 and the arguments it stands for.
// Only the include directories are quoted in the text; the program gets every piece
// as one argument, quotes and blanks included, without a command interpreter.
struct AssemblerCommand {
  std::string text;
  std::vector<std::string> argv;

  void add(const std::string& shown, const std::string& argument) {
    text += shown;
    argv.push_back(argument);
  }
};

// gpasm -w2 -L [-I "dir" ...] [-D JUMP_OPTIMIZING] -o prog.hex source
AssemblerCommand assemblerCommand(const std::string& assembler, const std::string& hexFile,
                                  const std::string& source, bool optimizing) {
  AssemblerCommand command;
  command.add(assembler, assembler);
  command.add(" -w2", "-w2");
  command.add(" -L", "-L");
  for (const std::string& directory : driver().includePaths) {
    command.add(" -I", "-I");
    command.add(" " + quoted(directory) + " ", directory);
  }
  if (optimizing) {
    command.add(" -D", "-D");
    command.add(" JUMP_OPTIMIZING", "JUMP_OPTIMIZING");
  }
  command.add(" -o", "-o");
  command.add(" " + hexFile, hexFile);
  command.add(" " + source, source);
  return command;
}

// Shows the command with -d2 and runs it, handing over its output piece by piece.
ProcessResult runAssembler(const AssemblerCommand& command,
                           const std::function<void(const std::string&)>& onPiece) {
  if (driver().debugFlags & DEBUG_CODE_AFTER) std::cout << command.text << "\n";
  return runProgram(command.argv, onPiece);
}

Message assemblerError(int status) {
  return "Assembler error - return code " + decimalText(status);
}

}  // namespace

Message JumpOptimizer::assembleWorkFile(bool& rangeErrors) {
  std::string messages;
  bool ranges = false;
  bool otherError = false;
  ProcessResult run = runAssembler(assemblerCommand(assembler, hexFile, workFile, true),
                                   [&](const std::string& piece) {
                                     messages += piece;
                                     if (isRangeError(piece))
                                       ranges = true;
                                     else if (piece.find("Error") != std::string::npos)
                                       otherError = true;
                                   });
  if (!run.started) return std::string("Assembler not available.");
  assemblerMessages = messages;
  rangeErrors = ranges;
  if (otherError || (run.exitStatus != 0 && !rangeErrors)) return assemblerError(run.exitStatus);
  return std::nullopt;
}

Message JumpOptimizer::assemblePlain() {
  ProcessResult run = runAssembler(assemblerCommand(assembler, hexFile, asmFile, false),
                                   [](const std::string& piece) { std::cerr << piece; });
  if (!run.started) return std::string("Assembler not available.");
  if (run.exitStatus != 0) return assemblerError(run.exitStatus);
  return std::nullopt;
}

Message JumpOptimizer::readMemoryUse(int& words) {
  std::ifstream listing(listFile, std::ios::binary);
  if (!listing.is_open()) return std::string("Could not open lst file.");
  std::string line;
  while (std::getline(listing, line)) {
    for (const MemoryLabel& label : memoryLabels) {
      size_t at = line.find(label.text);
      if (at == std::string::npos) continue;
      // A label without a number after it is no figure; the search goes on.
      size_t from = at + memoryNumberOffset;
      if (from > line.size()) continue;
      const char* digits = line.c_str() + from;
      char* end = nullptr;
      long count = std::strtol(digits, &end, 10);
      if (end == digits) continue;
      // A byte count is rounded up: an odd byte still occupies a word. A count beyond
      // the int range is held at its largest value, which no device has room for.
      count = std::min(count, static_cast<long>(INT_MAX));
      words = static_cast<int>((count + label.bytesPerUnit - 1) / label.bytesPerUnit);
      return std::nullopt;
    }
  }
  return std::string("Could not found 'memory used' in list file");
}

Message JumpOptimizer::report() {
  if (driver().debugFlags & DEBUG_CODE_BEFORE) std::cout << lineScanner.statisticsLine();
  int words = 0;
  if (Message failure = readMemoryUse(words)) return failure;
  const long long available = driver().programMemorySize;
  if (words * 2LL > available)
    return "Error: No space left on device. " + decimalText(words) + " words are used but only " +
           decimalText(static_cast<long>(available / 2)) + " words are available.";
  std::cout << "Program memory used: " << words << " words\n";
  return std::nullopt;
}

// Every jump starts at its shortest form; each optimising run that ends in range errors
// lengthens exactly the jumps the listing names, and the next run starts again from the
// unchanged source with the new lengths. The numbers of the jumps are the same in every
// run, because the source is.
Message JumpOptimizer::assemble(const std::string& asmName, const std::string& hexName) {
  asmFile = asmName;
  hexFile = hexName;
  // gpasm would write the image over the program it is reading.
  if (sameFile(hexFile, asmFile)) return "Output file is an input file - " + hexFile;
  const std::string base = withoutExtension(hexFile);
  workFile = base + ".asm.asm";
  listFile = base + ".lst";
  assemblerMessages.clear();
  lineScanner = JumpScanner();

  bool rangeErrors = true;
  bool optimised = false;
  int iterations = 0;
  for (;;) {
    Message step = lineScanner.writeWorkFile(asmFile, workFile);
    if (!step) {
      step = assembleWorkFile(rangeErrors);
      if (!step && !rangeErrors) {
        std::cerr << assemblerMessages;
        optimised = true;
        break;
      }
    }
    // Until a run has come through without range errors, the listing is read even
    // after a failed step; a listing it cannot read ends the optimisation.
    if (rangeErrors) {
      step = lineScanner.readListing(listFile);
      if (!step) {
        if (++iterations < maxIterations) continue;
        break;  // still out of range after every run: the plain file, no warning
      }
    }
    std::cerr << "Warning: " << *step << "; The jumps cannot be optimized" << std::endl;
    break;
  }
  if (!optimised) {
    if (Message failure = assemblePlain()) return failure;
  }
  return report();
}

}  // namespace vorn
