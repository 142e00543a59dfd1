#include "frontend/parser.h"

#include "frontend/scanner.h"

namespace vorn {

int Parser::parseTranslationUnit(Scanner& scanner) {
  errorCount_ = 0;
  // The C grammar is not read yet: the translation unit is consumed to its end, so
  // the directives it holds still reach the driver.
  while (scanner.readLine()) {
  }
  return errorCount_;
}

}  // namespace vorn
