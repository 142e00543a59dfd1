// The constant expressions of declarations: array dimensions, enumerator values and case
// labels. Each is an assignment expression read as one item (a "," ends it), typed,
// and folded until the rewriting passes change nothing more.
#include <string>
#include <vector>

#include "frontend/parser.h"
#include "semantic/constant_folding.h"
#include "semantic/expression_check.h"

namespace vorn {

namespace {

struct Constant {
  ExprPtr tree;         // typed and folded; null when not read or not typed
  bool parsed = false;  // an expression stood here
};

// A typing message is reported as an error.
Constant constantExpression(Parser& parser) {
  Constant result;
  parser.commaDepths.push_back(0);
  result.tree = parser.parseAssignment();
  parser.commaDepths.pop_back();
  result.parsed = result.tree != nullptr;
  if (!result.tree) return result;
  if (Message m = computeTypes(*result.tree)) {
    parser.reportError(*m);
    result.tree.reset();
    return result;
  }
  while (foldConstants(*result.tree) + simplify(*result.tree) + rewriteAssignments(*result.tree) != 0) {
  }
  return result;
}

}  // namespace

bool Parser::parseConstantInteger(int32_t& value) {
  Constant c = constantExpression(*this);
  if (c.tree && c.tree->constantValue(value)) return true;
  if (!c.parsed || c.tree) reportError("Constant integer expression expected");
  return false;
}

bool Parser::parseInitializerValue(Initializer& record) {
  record.clear();
  Constant c = constantExpression(*this);
  if (!c.tree) return c.parsed;
  int32_t value = 0;
  std::string text;
  std::vector<std::string> symbols;
  if (c.tree->integerConstant(value)) {
    record = Initializer::makeNumber(value, 4);
  } else if (addressConstantText(*c.tree, text, symbols)) {
    record = Initializer::makeAddress(text, symbols, 2);
  } else {
    reportError("Initializers for global of static entities must be constant expressions");
  }
  record.type = c.tree->valueType;
  return true;
}

}  // namespace vorn
