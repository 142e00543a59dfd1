/*
 * Turns a command line into a compile, link or assemble run, and makes the names that generated
 * code needs. parseArguments fills the driver's own fields and those of linker and jumpOptimizer;
 * run then acts on them, so it belongs after a parse that returned no message. The counters behind
 * label and literal names sit in the one object that driver() returns, which keeps those names
 * distinct throughout a compile run.
 */
#include "driver/compiler_driver.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "driver/helpers.h"

namespace vorn {

// The parser reads this driver's scanner and declares into this driver's table.
CompilerDriver::CompilerDriver() : jumpOptimizer(std::make_unique<JumpOptimizer>()) {
  parser.attach(scanner, symbolTable);
}

// Members are destroyed in reverse order of declaration, which would end symbolTable and output
// before codeGen and codeList. Both were built on symbolTable, and codeGen on the output stream
// too, so they are released here while those still exist.
CompilerDriver::~CompilerDriver() {
  codeGen.reset();
  codeList.reset();
  jumpOptimizer.reset();
}

CompilerDriver& driver() {
  static CompilerDriver theDriver;
  return theDriver;
}

Message CompilerDriver::parseArguments(int argc, const char* const* argv) {
  moduleBaseName.clear();
  inputFile.clear();
  outputFile.clear();
  linker.deviceName = "p18f1220";
  compileMode = versionOnly = assembleMode = false;
  includePaths.clear();
  linker.libraryDirectories.clear();
  debugFlags = 0;
  integerModel = IntegerRules();
  programMemorySize = 65536;
  dataMemorySize = 0;

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasNext = i + 1 < argc;
    if (arg == "-o") {
      if (!hasNext) return std::string("Missing output file name");
      outputFile = argv[++i];
    } else if (arg == "-p") {
      if (!hasNext) return std::string("Missing device name");
      linker.deviceName = argv[++i];
      if (linker.deviceName.compare(0, 3, "p18") != 0)
        return std::string("Bad device name (this compiler generates code for pic18 devices only)");
      dataMemorySize = deviceDataMemory(linker.deviceName);
      Region page = findRegion(linker.deviceName, "page");
      if (page.found) {
        // The end of the region is inclusive, hence the 1: a page from 0 to 0x7FFF gives 32768
        // bytes.
        programMemorySize = static_cast<int>(page.end - page.start + 1);
      } else {
        // The run goes on, but the user should know that the memory check cannot hold.
        std::cerr << "Warning: no linker script for device " << linker.deviceName << " ("
                  << deviceScriptPath(linker.deviceName) << "): its program memory is not checked (only the "
                  << programMemorySize << "-byte default is); " << lkrDirectory() << pathSeparator()
                  << "devices.txt lists the devices with a script\n";
      }
    } else if (arg == "-I") {
      if (!hasNext) return std::string("Missing include path");
      for (const std::string& piece : splitList(argv[++i], ',')) includePaths.push_back(piece);
    } else if (arg == "-L") {
      if (!hasNext) return std::string("Missing library path");
      for (const std::string& piece : splitList(argv[++i], ','))
        linker.libraryDirectories.push_back(piece);
    } else if (arg == "-c") {
      compileMode = true;
    } else if (arg == "-v") {
      versionOnly = true;
    } else if (arg == "-a") {
      assembleMode = true;
    } else if (arg == "-A") {
      if (!hasNext) return std::string("Missing assembler executable name");
      jumpOptimizer->assembler = argv[++i];
    } else if (arg == "-std=c99" || arg == "-std=c89") {
      // Both select C's integer model; neither refuses a construct of the other.
      integerModel.cIntegers = true;
    } else if (arg.compare(0, 5, "-std=") == 0) {
      return "Unknown language standard '" + arg.substr(5) + "' (vorn reads -std=c99 and -std=c89)";
    } else if (arg == "-funsigned-char") {
      integerModel.unsignedChar = true;
    } else if (arg.compare(0, 2, "-d") == 0) {
      // A signed decimal number, leading blanks allowed, anything after it ignored.
      const char* digits = arg.c_str() + 2;
      char* end = nullptr;
      long value = std::strtol(digits, &end, 10);
      if (end == digits) return std::string("Bad arg for -d option");
      // Repeated options accumulate: -d1 -d4 leaves 5. The number is decimal, so -d10 sets the
      // bits of ten, not of 0x10.
      debugFlags |= static_cast<int>(value);
    } else if (compileMode || isCSource(arg)) {
      // Once compileMode is set, by -c or by an earlier C source, a bare argument lands here
      // whatever its extension, so a second one is an error.
      if (!inputFile.empty()) return std::string("Compiling more than one C file is not allowed");
      inputFile = arg;
      compileMode = true;
    } else if (assembleMode) {
      inputFile = arg;
    } else if (extensionOf(arg) == "asm") {
      inputFile = arg;
      assembleMode = true;
    } else {
      linker.inputs.push_back(arg);
    }
  }

  if (compileMode) {
    if (inputFile.empty()) return std::string("No input file specified in command line");
    std::string base = withoutExtension(inputFile);
    if (outputFile.empty()) outputFile = base + ".slb";
    // With / as separator, src/prog.c has the base src/prog, the default output src/prog.slb and
    // the module name prog.
    auto slash = base.rfind(pathSeparator());
    moduleBaseName = slash == std::string::npos ? base : base.substr(slash + 1);
  } else if (!assembleMode) {
    if (outputFile.empty()) outputFile = "a.asm";
    linker.outputName = outputFile;
    linker.libraryDirectories.push_back(".");
  } else {
    if (inputFile.empty()) return std::string("No input file specified in command line");
    if (outputFile.empty()) outputFile = withoutExtension(inputFile) + ".hex";
  }
  return std::nullopt;
}

// compileMode outranks assembleMode here as it does at the end of parseArguments, so a command
// line that set both gets the default output name of the run that is really made.
Message CompilerDriver::run() {
  if (versionOnly) {
    printVersion();
    return std::nullopt;
  }
  if (compileMode) return compile();
  if (!assembleMode) return linker.link();
  return jumpOptimizer->assemble(inputFile, outputFile);
}

std::string CompilerDriver::versionText(const std::string& newValue) {
  if (!newValue.empty()) version = newValue;
  return version;
}

// The counter does not restart with each function, so labels may run L18_main_0, L18_main_1,
// L18_next_2; resetCompileState sets it back to 0.
std::string CompilerDriver::newLocalLabel() {
  return "L18_" + currentFunctionName_ + "_" + decimalText(labelCounter++);
}

// Each listed character becomes # followed by the hexByteText of its code, 0x20 for a blank;
// moduleBaseName itself is not changed.
std::string CompilerDriver::escapedModuleName() const {
  std::string escaped;
  for (char c : moduleBaseName) {
    switch (c) {
      case '\t': case ' ': case '(': case ')': case '+': case ',': case '-':
        escaped += '#' + hexByteText(static_cast<unsigned char>(c));
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// No standard C identifier starts with #, so these names cannot meet one from the program. The
// first literal of prog.c is #prog_0, which the module part keeps apart from #util_0 of util.c.
std::string CompilerDriver::newLiteralName() {
  return "#" + escapedModuleName() + "_" + decimalText(literalCounter++);
}

std::string CompilerDriver::pragmaValue(const std::string& name) const {
  auto entry = pragmas.find(name);
  return entry == pragmas.end() ? std::string() : entry->second;
}

}  // namespace vorn
