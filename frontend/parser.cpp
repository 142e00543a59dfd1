#include "frontend/parser.h"

#include "frontend/scanner.h"

namespace vorn {

int Parser::parseTranslationUnit(Scanner& scanner) {
  errorCount_ = 0;
  scanner_ = &scanner;
  // The C grammar is not read yet: the translation unit is consumed to its end through
  // the reader, so its markers, pragmas and source comments still take effect.
  while (scanner.get() != SourceReader::EndOfInput) {
  }
  return errorCount_;
}

}  // namespace vorn
