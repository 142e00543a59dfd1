// Parses one translation unit; carries the error counter and the reporting of errors
// and warnings about the program being compiled.
#pragma once

#include <string>

#include "codegen/function_context.h"

namespace vorn {

class Scanner;
class SourceReader;

class Parser {
 public:
  // Reads the whole translation unit from the scanner; returns the number of errors.
  int parseTranslationUnit(Scanner& scanner);

  // Diagnostics: one line "file:line: error: message" (or ": warning: ") on standard
  // error, at the reader's current place. Only errors are counted.
  void reportError(const std::string& message);
  void reportWarning(const std::string& message);
  // A message that begins with a tab is a warning, any other an error.
  void report(const std::string& message);
  int errorCount() const { return errorCount_; }

  // The labels, label stacks and frame of the function being compiled.
  FunctionContext functionContext;

 private:
  void printDiagnostic(const char* kind, const std::string& message) const;
  const SourceReader& reader() const;

  int errorCount_ = 0;
  Scanner* scanner_ = nullptr;
};

}  // namespace vorn
