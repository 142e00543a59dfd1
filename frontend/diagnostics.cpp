// The reporting half of the parser: errors and warnings about the compiled program.
#include <iostream>

#include "driver/compiler_driver.h"
#include "frontend/parser.h"
#include "frontend/scanner.h"

namespace vorn {

// Before a translation unit has started, reports name the driver's reader.
const SourceReader& Parser::reader() const {
  if (scanner_) return *scanner_;
  return driver().scanner;
}

void Parser::printDiagnostic(const char* kind, const std::string& message) const {
  SourceReader::Place place = reader().currentPlace();
  std::cerr << place.fileName << ':' << place.lineNumber << ": " << kind << ": " << message
            << '\n';
  std::cerr.flush();
}

void Parser::reportError(const std::string& message) {
  printDiagnostic("error", message);
  ++errorCount_;
}

void Parser::reportWarning(const std::string& message) { printDiagnostic("warning", message); }

void Parser::report(const std::string& message) {
  if (!message.empty() && message[0] == '\t')
    reportWarning(message);
  else
    reportError(message);
}

}  // namespace vorn
