// The one driver object: the command line, the three runs and the services every
// other part of vorn reaches through driver().
#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "amc/code_list.h"
#include "asmdriver/jump_optimizer.h"
#include "codegen/code_gen.h"
#include "driver/config_settings.h"
#include "driver/message.h"
#include "frontend/parser.h"
#include "frontend/scanner.h"
#include "linker/linker.h"
#include "semantic/integer_rules.h"
#include "semantic/symbol_table.h"

namespace vorn {

// Bits of the -d option.
enum DebugFlag : int {
  DEBUG_CODE_BEFORE = 0x01,   // abstract code before optimisation; jump statistics
  DEBUG_CODE_AFTER = 0x02,    // abstract code after optimisation; assembler commands
  DEBUG_LOCALS = 0x04,        // local symbols of each function
  DEBUG_EXPR_BEFORE = 0x08,   // expressions before checking
  DEBUG_EXPR_BEFORE_T = 0x10, // the same with types
  DEBUG_EXPR_AFTER = 0x20,    // expressions after checking
  DEBUG_EXPR_AFTER_T = 0x40,  // the same with types
};

class CompilerDriver {
 public:
  CompilerDriver();
  ~CompilerDriver();
  CompilerDriver(const CompilerDriver&) = delete;
  CompilerDriver& operator=(const CompilerDriver&) = delete;

  Message parseArguments(int argc, const char* const* argv);
  Message run();
  Message compile();
  // The compile run after cpp: the preprocessed text read from source, the library
  // written to library; returns the number of errors reported.
  int compilePreprocessed(std::istream& source, std::ostream& library);
  // Empties what a compile run leaves behind (symbol table, pragmas, counters, code
  // list, code generator, reader and parser), so that another run starts as the first.
  void resetCompileState();

  void writeGlobalVariables();

  void printVersion() const;
  void printUsage() const;

  std::string versionText(const std::string& newValue = std::string());
  std::string newLocalLabel();
  std::string escapedModuleName() const;
  std::string newLiteralName();
  std::string pragmaValue(const std::string& name) const;
  // The reader's pragmas (driver/pragma_filing.cpp): a pragma is filed by name, the last
  // value winning; the settings of #pragma config are checked at once, each error
  // reported at the pragma's line.
  void filePragma(const std::string& name, const std::string& value);
  void fileConfigPragma(const std::string& settings);

  // The function the parser is in, for local label names.
  void setCurrentFunctionName(const std::string& name) { currentFunctionName_ = name; }

  int programMemorySize = 0;
  long dataMemorySize = 0;  // bytes of RAM of the device given with -p; 0: not known
  std::string inputFile;
  std::string outputFile;
  std::string moduleBaseName;
  bool compileMode = false;
  bool versionOnly = false;
  bool assembleMode = false;
  Scanner scanner;
  Parser parser;
  std::unique_ptr<CodeList> codeList;
  std::unique_ptr<CodeGen> codeGen;
  Linker linker;
  std::unique_ptr<JumpOptimizer> jumpOptimizer;
  SymbolTable symbolTable;
  std::ofstream output;
  std::ifstream intermediate;
  int labelCounter = 0;
  std::map<std::string, std::string> pragmas;
  // The #pragma config settings, from the first such pragma of the compile run on.
  std::optional<ConfigSettings> configSettings;
  std::vector<std::string> includePaths;
  int debugFlags = 0;
  // -std=c99 or -std=c89 (C's integer model) and -funsigned-char, set in the semantic
  // rules at the start of each compile run.
  IntegerRules integerModel;
  std::string version = "0.5.3";
  int literalCounter = 0;

 private:
  void writePragmaModule(const std::string& header, const std::string& directive,
                         const std::vector<std::string>& names);
  void writeModule(const std::string& header, const std::vector<std::string>& lines);

  std::string currentFunctionName_;
};

// The driver of this process.
CompilerDriver& driver();

}  // namespace vorn
