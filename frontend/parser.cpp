#include "frontend/parser.h"

#include "driver/compiler_driver.h"
#include "frontend/scanner.h"
#include "semantic/symbol_table.h"

namespace vorn {

int Parser::parseTranslationUnit(Scanner& scanner) {
  errorCount_ = 0;
  attach(scanner, symbols_ ? *symbols_ : driver().symbolTable);
  commaDepths.assign(1, 0);
  nesting_ = expressionNesting_ = statementNesting_ = 0;
  interruptHandlers_.clear();
  for (;;) {
    scanner.skipBlanks();
    if (scanner.peek() == SourceReader::EndOfInput) break;
    if (parseDeclaration(declFile)) continue;
    // Recovery by lines: whatever the failed declaration left of its line is dropped.
    reportError("Parse error before \"" + scanner.preview(10) + "\".");
    scanner.skipPast('\n');
  }
  return errorCount_;
}

}  // namespace vorn
