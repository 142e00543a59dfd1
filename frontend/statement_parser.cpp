#include "driver/compiler_driver.h"
#include "frontend/parser.h"
#include "frontend/scanner.h"

namespace vorn {

void Parser::parseFunctionBody(const Centity& function) {
  Scanner& s = scanner();
  reportError("The body of function '" + function->name + "' cannot be compiled yet.");
  int depth = 0;
  for (int c = s.get(); c != SourceReader::EndOfInput; c = s.get()) {
    if (c == '{') ++depth;
    if (c == '}' && --depth == 0) break;
  }
  s.pushBack(';');
}

}  // namespace vorn
