// The arguments of a delay built-in: "(count)" for __delay, "(frequency, count)" for the
// time delays. Each is an assignment expression, checked when the statement is. Where
// <xc.h> passed _XTAL_FREQ and no definition replaced it, the name itself stands first:
// it is taken as the undefined frequency, which the statement's check names, rather
// than read as an undefined symbol.
#include "frontend/parser.h"
#include "frontend/scanner.h"

namespace vorn {

std::unique_ptr<DelayInstr> Parser::parseDelayArguments(const DelayBuiltin& builtin) {
  Scanner& s = scanner();
  const std::string name = builtin.shownAs;
  if (!s.matchToken("(")) {
    reportError("Missing '(' after " + name + ".");
    return nullptr;
  }
  auto argument = [&]() {
    commaDepths.push_back(0);
    ExprPtr tree = parseAssignment();
    commaDepths.pop_back();
    return tree;
  };
  const int errors = errorCount();
  // An argument that is missing and has not said why.
  auto missing = [&](const char* what) -> std::unique_ptr<DelayInstr> {
    if (errorCount() == errors) reportError(name + " needs " + what + ".");
    return nullptr;
  };
  ExprPtr frequency;
  bool frequencyUndefined = false;
  if (builtin.perSecond != 0) {
    frequencyUndefined = s.matchKeyword("_XTAL_FREQ");
    if (!frequencyUndefined && !(frequency = argument())) return missing("the oscillator frequency");
    if (!s.matchToken(",")) return missing("a count after the frequency");
  }
  ExprPtr count = argument();
  if (!count) return missing(builtin.perSecond != 0 ? "a count" : "a count of instruction cycles");
  if (!s.matchToken(")")) {
    reportError("Missing ')' after the count of " + name + ".");
    return nullptr;
  }
  return std::make_unique<DelayInstr>(builtin, std::move(frequency), std::move(count), frequencyUndefined);
}

}  // namespace vorn
