// The compile run: cpp, the parser over the preprocessed text, then the modules that
// exist only once the whole file has been read.
#include <cctype>
#include <cstdio>
#include <iostream>

#include "driver/compiler_driver.h"
#include "driver/helpers.h"
#include "driver/process.h"
#include "linker/slb_module.h"

namespace vorn {

namespace {

std::string formatted(const char* format, const std::string& text) {
  std::vector<char> buffer(text.size() + 128);
  std::snprintf(buffer.data(), buffer.size(), format, text.c_str());
  return buffer.data();
}

std::string formatted(const char* format, int number, const char* text = "") {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, number, text);
  return buffer;
}

std::string withoutDots(const std::string& text) {
  std::string result;
  for (char c : text)
    if (c != '.') result += c;
  return result;
}

// The device's macro, named as gpasm names it for the same device: p18f452 gives
// __18F452, so C and assembly test for a device alike. A character that cannot be part
// of a name (no device of gputils has one) becomes "_".
std::string deviceMacro(const std::string& device) {
  std::string name = "__";
  for (size_t k = 1; k < device.size(); ++k) {
    const auto c = static_cast<unsigned char>(device[k]);
    name += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
  }
  return name;
}

}  // namespace

Message CompilerDriver::compile() {
  const std::string intermediateName = inputFile + ".c";
  // "-o prog.c prog.c" would truncate the source before it is read.
  if (sameFile(outputFile, inputFile) || sameFile(outputFile, intermediateName))
    return formatted("Output file is an input file - %s", outputFile);
  includePaths.push_back(includeDirectory());

  // cpp -nostdinc -undef ... -D__VORN__=053 -D__18F452 "prog.c" "prog.c.c" -I "dir" ...
  // started directly, so every file name is one argument whatever characters it holds.
  // The program sees only vorn's headers and the -I folders, never the host's, and
  // only vorn's macros besides those cpp cannot leave out: __STDC__ 1, and with
  // -ffreestanding and -std=gnu99 __STDC_HOSTED__ 0 (there is no hosted library) and
  // __STDC_VERSION__ 199901L (the C whose headers vorn has: stdint.h, stdbool.h, long
  // long). A diagnostic of cpp is one line, as vorn's own are.
  std::vector<std::string> command = {"cpp",
                                      "-nostdinc",
                                      "-undef",
                                      "-std=gnu99",
                                      "-ffreestanding",
                                      "-fno-diagnostics-show-caret",
                                      "-D__VORN__=" + withoutDots(versionText()),
                                      "-D" + deviceMacro(linker.deviceName),
                                      inputFile,
                                      intermediateName};
  // C's integer model and an unsigned plain char are told to the headers as GCC tells
  // the second: <limits.h> and <stdint.h> follow them.
  if (integerModel.cIntegers) command.push_back("-D__VORN_INT16__");
  if (integerModel.unsignedChar) command.push_back("-D__CHAR_UNSIGNED__");
  for (const std::string& directory : includePaths) {
    command.push_back("-I");
    command.push_back(directory);
  }
  ProcessResult cpp = runProgram(command, [](const std::string& piece) { std::cerr << piece; });
  if (!cpp.started) return std::string("cpp preprocessor not available.");
  if (cpp.exitStatus != 0) return formatted("Preprocessing error - return code %d", cpp.exitStatus);

  intermediate.open(intermediateName, std::ios::binary);
  if (!intermediate.is_open()) return formatted("Can't open intermediate file - %s", intermediateName);
  output.open(outputFile, std::ios::binary | std::ios::trunc);
  if (!output.is_open()) {
    intermediate.close();
    return formatted("Can't open output file - %s", outputFile);
  }

  int errors = compilePreprocessed(intermediate, output);
  output.close();
  intermediate.close();

  if (errors == 0) return std::nullopt;
  return formatted("%d error%s.", errors, errors == 1 ? "" : "s");
}

int CompilerDriver::compilePreprocessed(std::istream& source, std::ostream& library) {
  codeList = std::make_unique<CodeList>(symbolTable);
  codeGen = std::make_unique<CodeGen>(library, symbolTable);
  setIntegerRules(integerModel);
  // The link takes the C library of the model the first line names.
  if (integerModel.cIntegers) codeGen->emitLine(kInt16ModelLine);
  // The reader files the pragmas and source comments of the preprocessed text with
  // this driver: the pragma modules below are written from what it stored.
  scanner.attach(source, *this);
  symbolTable.enterScope();

  int errors = parser.parseTranslationUnit(scanner);
  writeGlobalVariables();

  std::vector<std::string> idlocNames;
  for (char n = '0'; n <= '7'; ++n) idlocNames.push_back(std::string("_IDLOC") + n);
  // The two forms of configuration never meet here: a program mixing them has an error.
  if (configSettings)
    writeModule(";<+__config>", configSettings->lines());
  else
    writePragmaModule(";<+__config>", "__CONFIG ", configWordPragmaNames());
  writePragmaModule(";<+__idlocs>", "__IDLOCS ", idlocNames);

  codeGen->emitLine("\tEND\n");
  return errors;
}

void CompilerDriver::resetCompileState() {
  codeGen.reset();
  codeList.reset();
  setIntegerRules(IntegerRules());
  symbolTable.clear();
  pragmas.clear();
  configSettings.reset();
  labelCounter = literalCounter = 0;
  currentFunctionName_.clear();
  scanner = Scanner();
  parser = Parser();
  parser.attach(scanner, symbolTable);
}

// One data module per global or static variable and string literal, after all the
// functions; functions, extern declarations, typedefs and enumerators (constants, used
// by value) have none.
void CompilerDriver::writeGlobalVariables() {
  for (const Centity& e : symbolTable.fileScope()) {
    if (e->isFunction() || e->isInterrupt() || e->isExtern() || e->isTypedef() || e->isConstant()) continue;
    codeGen->emitDataModule(e);
  }
}

// One module holding a directive line for each of the names given a pragma, in the
// order of the names; nothing at all when none was given.
void CompilerDriver::writePragmaModule(const std::string& header, const std::string& directive,
                                       const std::vector<std::string>& names) {
  std::vector<std::string> lines;
  for (const std::string& name : names) {
    auto entry = pragmas.find(name);
    if (entry != pragmas.end()) lines.push_back(directive + name + ", " + entry->second);
  }
  writeModule(header, lines);
}

// A module of the lines, each indented by a tab; nothing at all when there is none.
void CompilerDriver::writeModule(const std::string& header, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  codeGen->emitLine(header);
  for (const std::string& line : lines) codeGen->emitLine("\t" + line);
  codeGen->emitLine(";<->");
}

}  // namespace vorn
