// The expressions of the parser: one operation per precedence level, loosest first,
// reading characters through the scanner and building trees whose leaves name the
// entities of the symbol table, or new constants and string literals. Nothing is typed
// here; the checks type the whole tree afterwards.
//
// An operator that has been matched stays consumed. When what must follow it is
// missing, the level fails with a message, unless the part that failed has reported an
// error of its own already: one fault gives one message, however deep it sits, and a
// failure travels up to the statement instead of leaving a smaller tree behind.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "driver/compiler_driver.h"
#include "frontend/parser.h"
#include "frontend/scanner.h"
#include "semantic/integer_rules.h"
#include "semantic/symbol_table.h"

namespace vorn {

namespace {

using Level = ExprPtr (Parser::*)();

// How an operator's text is recognised (blanks before it are skipped in every case).
enum class Match {
  Token,     // matchToken: blanks after it are skipped too
  Operator,  // matchOperator: refused when one of `excluded` follows ("&" of "&=")
  Text,      // matchText
};

struct OperatorRow {
  const char* text;
  int32_t op;
  Match how;
  const char* excluded;
};

// The binary levels, tightest last. Within a level the operators are tried in order.
//   text    kind               match            excluded after it
constexpr OperatorRow kLogicalOr[] = {
    {"||",   opLogicalOr,       Match::Token,    ""},
};
constexpr OperatorRow kLogicalAnd[] = {
    {"&&",   opLogicalAnd,      Match::Token,    ""},
};
constexpr OperatorRow kBitOr[] = {
    {"|",    opBitOr,           Match::Operator, "|="},
};
constexpr OperatorRow kBitXor[] = {
    {"^",    opBitXor,          Match::Operator, "="},
};
constexpr OperatorRow kBitAnd[] = {
    {"&",    opBitAnd,          Match::Operator, "&="},
};
constexpr OperatorRow kEquality[] = {
    {"==",   opEqual,           Match::Text,     ""},
    {"!=",   opNotEqual,        Match::Text,     ""},
};
constexpr OperatorRow kRelational[] = {
    {"<",    opLess,            Match::Operator, "<="},
    {"<=",   opLessEqual,       Match::Text,     ""},
    {">",    opGreater,         Match::Operator, ">="},
    {">=",   opGreaterEqual,    Match::Text,     ""},
};
constexpr OperatorRow kShift[] = {
    {"<<",   opShiftLeft,       Match::Operator, "="},
    {">>",   opShiftRight,      Match::Operator, "="},
};
// An "=" after the operator makes it a compound assignment, left to that level.
constexpr OperatorRow kAdditive[] = {
    {"+",    opAdd,             Match::Operator, "="},
    {"-",    opSubtract,        Match::Operator, "="},
};
constexpr OperatorRow kMultiplicative[] = {
    {"*",    opMultiply,        Match::Operator, "="},
    {"/",    opDivide,          Match::Operator, "="},
    {"%",    opModulo,          Match::Operator, "="},
};
// The assignments group to the right; "=" is not the first half of "==".
constexpr OperatorRow kAssignments[] = {
    {"=",    opAssign,          Match::Operator, "="},
    {"+=",   opAddAssign,       Match::Token,    ""},
    {"-=",   opSubtractAssign,  Match::Token,    ""},
    {"*=",   opMultiplyAssign,  Match::Token,    ""},
    {"/=",   opDivideAssign,    Match::Token,    ""},
    {"%=",   opModuloAssign,    Match::Token,    ""},
    {"&=",   opAndAssign,       Match::Token,    ""},
    {"^=",   opXorAssign,       Match::Token,    ""},
    {"|=",   opOrAssign,        Match::Token,    ""},
    {"<<=",  opShiftLeftAssign, Match::Token,    ""},
    {">>=",  opShiftRightAssign, Match::Token,   ""},
};

// The prefix operators that take a unary expression, in the order they are tried:
// "++" before "+", "--" before "-". "*" and "&" followed by "=" are not prefixes.
//   text    kind               match            excluded after it
constexpr OperatorRow kPrefixOperators[] = {
    {"!",    opNot,             Match::Text,     ""},
    {"~",    opBitNot,          Match::Text,     ""},
    {"++",   opPreIncrement,    Match::Text,     ""},
    {"--",   opPreDecrement,    Match::Text,     ""},
    {"-",    opNegate,          Match::Text,     ""},
    {"+",    opUnaryPlus,       Match::Text,     ""},
};
constexpr OperatorRow kPointerPrefixes[] = {
    {"*",    opDereference,     Match::Operator, "="},
    {"&",    opAddressOf,       Match::Operator, "="},
};

bool matches(Scanner& s, const OperatorRow& o) {
  switch (o.how) {
    case Match::Token: return s.matchToken(o.text);
    case Match::Operator: return s.matchOperator(o.text, o.excluded);
    case Match::Text: s.skipBlanks(); return s.matchText(o.text);
  }
  return false;
}

template <size_t N>
const OperatorRow* firstMatch(Scanner& s, const OperatorRow (&operators)[N]) {
  for (const OperatorRow& o : operators)
    if (matches(s, o)) return &o;
  return nullptr;
}

std::string quoted(const char* text) { return std::string("'") + text + "'"; }

// One level further down, counted as one more level of nesting: every way an expression
// can hold another goes through here, so no input can exhaust the compiler's stack.
ExprPtr nested(Parser& p, Level level) {
  if (!p.enterExpression()) return nullptr;
  ExprPtr e = (p.*level)();
  p.leaveExpression();
  return e;
}

// The operand that must follow `after`. Null when none stands there, reported unless
// the operand's own failure was reported already.
ExprPtr operandAfter(Parser& p, Level level, const std::string& after) {
  const int errors = p.errorCount();
  ExprPtr operand = nested(p, level);
  if (!operand && p.errorCount() == errors) p.reportError("Expected an expression after " + after + ".");
  return operand;
}

// Past this depth a tree is refused. Trees deeper than the nesting the parser counts
// come from chains (a+b+...+z, s.m.m..., p[0][0]...), which the parser reads in loops;
// the passes that walk a tree afterwards, and its destruction, recurse once per level.
constexpr int kMaxTreeDepth = 2000;

// The depth of a tree, measured without recursion.
int depthOf(const Expr& root) {
  int deepest = 0;
  std::vector<std::pair<const Expr*, int>> pending{{&root, 1}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    for (const ExprPtr& operand : node->operands) pending.emplace_back(operand.get(), depth + 1);
  }
  return deepest;
}

// The depth of a tree that a loop grows at its root, each new root holding the previous
// one as its operand 0: only the new operands are measured.
class GrowingTree {
 public:
  // False, with the message reported, once the new root makes the tree too deep.
  bool grew(Parser& p, const Expr& root) {
    int deepest = depth_ >= 0 ? depth_ : depthOf(*root.operands[0]);
    for (size_t k = 1; k < root.operands.size(); ++k) deepest = std::max(deepest, depthOf(*root.operands[k]));
    depth_ = deepest + 1;
    if (depth_ <= kMaxTreeDepth) return true;
    p.reportError("Expression nested too deeply.");
    return false;
  }

 private:
  int depth_ = -1;  // not measured yet
};

// A left-associative level: operands of the next tighter level joined by its operators.
template <size_t N>
ExprPtr leftAssociative(Parser& p, Scanner& s, Level next, const OperatorRow (&operators)[N]) {
  ExprPtr left = (p.*next)();
  GrowingTree tree;
  while (left) {
    const OperatorRow* o = firstMatch(s, operators);
    if (!o) break;
    ExprPtr right = operandAfter(p, next, quoted(o->text));
    if (!right) return nullptr;
    left = Expr::makeBinary(o->op, std::move(left), std::move(right));
    if (!tree.grew(p, *left)) return nullptr;
  }
  return left;
}

}  // namespace

ExprPtr Parser::parseExpression() {
  ExprPtr left = parseAssignment();
  // With one counter this is statement level; otherwise the top counter says whether
  // the current item stands inside parentheses of its own.
  auto commaIsOperator = [this] { return commaDepths.size() <= 1 || commaDepths.back() != 0; };
  GrowingTree tree;
  while (left && commaIsOperator() && scanner().matchToken(",")) {
    ExprPtr right = operandAfter(*this, &Parser::parseAssignment, "','");
    if (!right) return nullptr;
    left = Expr::makeBinary(opComma, std::move(left), std::move(right));
    if (!tree.grew(*this, *left)) return nullptr;
  }
  return left;
}

ExprPtr Parser::parseAssignment() {
  ExprPtr target = parseConditional();
  if (!target) return nullptr;
  const OperatorRow* o = firstMatch(scanner(), kAssignments);
  if (!o) return target;
  ExprPtr value = operandAfter(*this, &Parser::parseAssignment, quoted(o->text));
  if (!value) return nullptr;
  return Expr::makeBinary(o->op, std::move(target), std::move(value));
}

// The middle operand stands between "?" and ":" as between parentheses: it is a whole
// expression, whose commas are operators also where commas separate items (a ? b, c : d
// as an argument is one argument).
ExprPtr Parser::parseConditional() {
  ExprPtr condition = parseLogicalOr();
  if (!condition || !scanner().matchToken("?")) return condition;
  if (!commaDepths.empty()) ++commaDepths.back();
  ExprPtr then = operandAfter(*this, &Parser::parseExpression, "'?'");
  if (!commaDepths.empty()) --commaDepths.back();
  if (!then) return nullptr;
  // Without its else part the operator is reported and the condition stands alone.
  const int errors = errorCount();
  if (!scanner().matchToken(":")) {
    reportError("Missing ':' in conditionnal operator.");
    return condition;
  }
  ExprPtr otherwise = nested(*this, &Parser::parseConditional);
  if (!otherwise && errorCount() != errors) return nullptr;  // the else part has said why
  if (!otherwise) {
    reportError("Missing ':' in conditionnal operator.");
    return condition;
  }
  ExprPtr node = std::make_unique<Expr>();
  node->op = opConditional;
  node->appendOperand(std::move(condition));
  node->appendOperand(std::move(then));
  node->appendOperand(std::move(otherwise));
  return node;
}

ExprPtr Parser::parseLogicalOr() {
  return leftAssociative(*this, scanner(), &Parser::parseLogicalAnd, kLogicalOr);
}

ExprPtr Parser::parseLogicalAnd() { return leftAssociative(*this, scanner(), &Parser::parseBitOr, kLogicalAnd); }

ExprPtr Parser::parseBitOr() { return leftAssociative(*this, scanner(), &Parser::parseBitXor, kBitOr); }

ExprPtr Parser::parseBitXor() { return leftAssociative(*this, scanner(), &Parser::parseBitAnd, kBitXor); }

ExprPtr Parser::parseBitAnd() { return leftAssociative(*this, scanner(), &Parser::parseEquality, kBitAnd); }

ExprPtr Parser::parseEquality() {
  return leftAssociative(*this, scanner(), &Parser::parseRelational, kEquality);
}

ExprPtr Parser::parseRelational() { return leftAssociative(*this, scanner(), &Parser::parseShift, kRelational); }

ExprPtr Parser::parseShift() { return leftAssociative(*this, scanner(), &Parser::parseAdditive, kShift); }

ExprPtr Parser::parseAdditive() {
  return leftAssociative(*this, scanner(), &Parser::parseMultiplicative, kAdditive);
}

ExprPtr Parser::parseMultiplicative() {
  return leftAssociative(*this, scanner(), &Parser::parseUnary, kMultiplicative);
}

ExprPtr Parser::parseUnary() {
  Scanner& s = scanner();
  s.skipBlanks();
  if (const OperatorRow* o = firstMatch(s, kPrefixOperators)) {
    ExprPtr operand = operandAfter(*this, &Parser::parseUnary, quoted(o->text));
    return operand ? Expr::makeUnary(o->op, std::move(operand)) : nullptr;
  }

  if (s.matchKeyword("sizeof")) {
    // The type name may stand after blanks; the cast type does not skip them itself.
    s.skipBlanks();
    const int errors = errorCount();
    Ctype t;
    if (parseCastType(t)) {
      if (!compoundLiteralFollows())
        return Expr::makeUnary(opSizeof, Expr::makeLeaf(Centity::make("", entityConstant, 0, t)));
      ExprPtr operand = parsePostfixOperators(parseCompoundLiteral(t));
      return operand ? Expr::makeUnary(opSizeof, std::move(operand)) : nullptr;
    }
    if (errorCount() != errors) return nullptr;
    ExprPtr operand = operandAfter(*this, &Parser::parseUnary, "'sizeof'");
    return operand ? Expr::makeUnary(opSizeof, std::move(operand)) : nullptr;
  }

  if (const OperatorRow* o = firstMatch(s, kPointerPrefixes)) {
    ExprPtr operand = operandAfter(*this, &Parser::parseUnary, quoted(o->text));
    return operand ? Expr::makeUnary(o->op, std::move(operand)) : nullptr;
  }

  const int errors = errorCount();
  Ctype castType;
  ExprPtr e;
  const bool typeName = parseCastType(castType);
  if (typeName && compoundLiteralFollows()) {
    e = parsePostfixOperators(parseCompoundLiteral(castType));
  } else if (typeName) {
    ExprPtr operand = operandAfter(*this, &Parser::parseUnary, "the cast");
    if (!operand) return nullptr;
    ExprPtr cast = Expr::makeUnary(opCast, std::move(operand));
    cast->valueType = castType;
    return cast;
  } else if (errorCount() != errors) {
    return nullptr;  // a type name without its ")" has been reported: it is no expression either
  } else {
    e = parsePostfix();
  }
  if (!e) return nullptr;
  s.skipBlanks();
  if (s.matchText("++")) return Expr::makeUnary(opPostIncrement, std::move(e));
  if (s.matchText("--")) return Expr::makeUnary(opPostDecrement, std::move(e));
  return e;
}

ExprPtr Parser::parsePostfix() { return parsePostfixOperators(parsePrimary()); }

// "(type){" begins a compound literal, "(type)" alone a cast.
bool Parser::compoundLiteralFollows() {
  scanner().skipBlanks();
  return scanner().peek() == '{';
}

ExprPtr Parser::parsePostfixOperators(ExprPtr e) {
  Scanner& s = scanner();
  GrowingTree tree;
  while (e) {
    s.skipBlanks();
    if (s.matchText("[")) {
      // a[i] is *(a + i). Commas inside the brackets are operators, as inside parentheses.
      const int errors = errorCount();
      if (!commaDepths.empty()) ++commaDepths.back();
      ExprPtr index = nested(*this, &Parser::parseExpression);
      if (!commaDepths.empty()) --commaDepths.back();
      if (!index) {
        if (errorCount() == errors) reportError("Expected an expression after '['.");
        return nullptr;
      }
      if (!s.matchToken("]")) {
        reportError("Missing ']'.");
        return nullptr;
      }
      e = Expr::makeBinary(opAdd, std::move(e), std::move(index));
      if (!tree.grew(*this, *e)) return nullptr;
      e = Expr::makeUnary(opDereference, std::move(e));
      if (!tree.grew(*this, *e)) return nullptr;
      continue;
    }
    const bool dot = s.matchText(".");
    if (dot || s.matchText("->")) {
      std::string member;
      s.skipBlanks();
      if (!s.readIdentifier(member)) {
        reportError(std::string("Expected a member name after '") + (dot ? "." : "->") + "'.");
        return nullptr;
      }
      e = Expr::makeMember(dot ? opDot : opArrow, std::move(e), member);
      if (!tree.grew(*this, *e)) return nullptr;
      continue;
    }
    const int errors = errorCount();
    std::vector<ExprPtr> arguments;
    if (parseCallArguments(arguments)) {
      e = Expr::makeCall(std::move(e), std::move(arguments));
      if (!tree.grew(*this, *e)) return nullptr;
      continue;
    }
    if (errorCount() != errors) return nullptr;
    break;
  }
  return e;
}

bool Parser::parseCallArguments(std::vector<ExprPtr>& arguments) {
  Scanner& s = scanner();
  s.skipBlanks();
  if (!s.matchText("(")) return false;
  if (!enterExpression()) return false;
  // Each argument is an item of its own: its commas separate, unless in parentheses.
  commaDepths.push_back(0);
  std::vector<ExprPtr> read;
  bool failed = false;
  for (;;) {
    const int errors = errorCount();
    ExprPtr argument = parseExpression();
    if (!argument) {
      failed = errorCount() != errors;  // an argument that went wrong has said so
      break;
    }
    read.push_back(std::move(argument));
    s.matchToken(",");
  }
  commaDepths.pop_back();
  leaveExpression();
  if (failed) return false;
  if (!s.matchToken(")")) {
    reportError("Missing ')'");
    return false;
  }
  arguments = std::move(read);
  return true;
}

ExprPtr Parser::parsePrimary() {
  Scanner& s = scanner();
  s.skipBlanks();

  std::string name;
  if (s.readIdentifier(name)) {
    // The static object whose initializer this is comes first, as the latest declaration;
    // then a name declared in the innermost block; then, inside a function, its static
    // local of that name, which is a file-scope object named "function#name" and so
    // would otherwise be hidden by a file-scope name of its own; then every scope.
    Centity found;
    const bool inFunction = !functionContext.function.isNull();
    if (beingInitialized.entity && name == beingInitialized.name) found = beingInitialized.entity;
    if (!found && inFunction && symbols().currentLevel() > 0) found = symbols().lookupInnermost(name);
    if (!found && inFunction) found = symbols().lookupFileScope(functionContext.functionName() + "#" + name);
    if (!found) found = symbols().lookup(name);
    if (!found) {
      reportError("Undefined symbol '" + name + "'.");
      return nullptr;
    }
    return Expr::makeLeaf(found);
  }

  int32_t value = 0;
  const bool decimal = s.peek() != '0';  // 0x.., 0b.. and octal are not
  if (s.readInteger(value)) {
    Ctype t = readIntegerSuffix(value, decimal);
    return Expr::makeLeaf(Centity::make(std::to_string(value), entityConstant, value, t));
  }

  if (s.peek() == '"') {
    std::string text;
    if (!readStringLiteral(text)) return nullptr;  // reported
    // Equal literals share one entity, which lives in the file scope with the globals.
    if (Centity pooled = symbols().findStringLiteral(text)) return Expr::makeLeaf(pooled);
    Ctype t = Ctype::derive(kindArray, Ctype::make(plainCharKind()), static_cast<int32_t>(text.size()) + 1);
    t->isConst = 1;
    Centity literal = Centity::make(driver().newLiteralName(), entityLiteral, -1, t);
    literal->initializer.makeCompound();
    for (char c : text) literal->initializer.append(Initializer::makeNumber(c, 1));
    literal->initializer.append(Initializer::makeNumber(0, 1));
    if (Message m = symbols().insert(literal, true)) reportError(*m);
    return Expr::makeLeaf(literal);
  }

  if (s.peek() == '\'') {
    const int32_t character = readCharConstant();
    return Expr::makeLeaf(Centity::make("", entityConstant, character, Ctype::make(intKind(), 0, true)));
  }

  if (s.matchText("(")) {
    if (!enterExpression()) return nullptr;
    const int errors = errorCount();
    if (!commaDepths.empty()) ++commaDepths.back();
    ExprPtr inner = parseExpression();
    if (!commaDepths.empty()) --commaDepths.back();
    leaveExpression();
    if (!inner && errorCount() != errors) return nullptr;
    if (!s.matchToken(")")) {
      reportError("Missing ')'.");
      return nullptr;
    }
    return inner;
  }
  return nullptr;
}

}  // namespace vorn
