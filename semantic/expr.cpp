/*
 * Builds, copies, reshapes, queries and prints expression trees. The factories move operands into
 * new nodes through appendOperand, so a node holds its operands in source order and owns them.
 * Classification works by numeric ranges over the operator kinds, which ties it to the order of
 * ExprOp. Several queries also read valueType, so their answers depend on whether typing has run.
 * Rewrites change a node in place by moving pieces between nodes, and a parent's pointer to that
 * node stays valid.
 */
#include "semantic/expr.h"

#include <cstdio>

namespace vorn {

namespace {

// The printed names, indexed by ExprOp.
constexpr const char* kOpNames[kExprOpCount] = {
    "TERMINAL", "FUNC",  "SUBSCR", "->",  ".",   "!",   "~",   "PRE++", "PRE--", "POST++", "POST--",
    "U+",       "U-",    "U*",     "U&",  "CAST", "SIZEOF", "*", "/",    "%",     "+",      "-",
    "<<",       ">>",    "<",      "<=",  ">",   ">=",  "==",  "!=",    "&",     "^",      "|",
    "&&",       "||",    "?:",     "=",   "+=",  "-=",  "*=",  "/=",    "%=",    "&=",     "^=",
    "|=",       "<<=",   ">>=",    ",",   "ZU*", "Keep", "Test", "Z->",   "BITS.",
};

// Both ends are included.
bool inRange(int32_t op, int32_t first, int32_t last) { return op >= first && op <= last; }

// A constant as the dumps show it: its value with the suffix or prefix of its type.
std::string constantText(const entity& e) {
  // A constant without a type is treated as void, which has no case of its own and so ends in the
  // hexadecimal default.
  const Ctype& t = e.type;
  const uint32_t kind = t ? t->kind : kindVoid;
  const std::string value = std::to_string(e.value);
  // Going through uint32_t makes a negative stored value print as its 32-bit pattern: -1 of
  // kindUnsignedInt gives "4294967295U".
  const std::string unsignedValue = std::to_string(static_cast<uint32_t>(e.value));
  switch (kind) {
    case kindInt: return value;
    case kindUnsignedInt: return unsignedValue + "U";
    case kindLong: return value + "L";
    case kindUnsignedLong: return unsignedValue + "UL";
    case kindLong32: return value + "LL";
    case kindUnsignedLong32: return unsignedValue + "ULL";
    case kindChar: return "(char)" + value;
    case kindUnsignedChar: return "(uchar)" + unsignedValue;
    default: {
      // Eight hexadecimal digits and the terminator are the most a 32-bit value needs.
      char hex[16];
      std::snprintf(hex, sizeof hex, "%x", static_cast<uint32_t>(e.value));
      return "(" + spell(t, "", "") + ")0x" + hex;
    }
  }
}

}  // namespace

ExprPtr Expr::makeLeaf(const Centity& e) {
  // A new node starts as opTerminal without a valueType; computeTypes later copies the type from
  // the entity.
  ExprPtr node = std::make_unique<Expr>();
  node->terminal = e;
  return node;
}

ExprPtr Expr::makeUnary(int32_t op, ExprPtr operand) {
  ExprPtr node = std::make_unique<Expr>();
  node->op = op;
  node->appendOperand(std::move(operand));
  return node;
}

ExprPtr Expr::makeMember(int32_t op, ExprPtr operand, const std::string& member) {
  ExprPtr node = makeUnary(op, std::move(operand));
  node->member = member;
  return node;
}

ExprPtr Expr::makeBinary(int32_t op, ExprPtr left, ExprPtr right) {
  ExprPtr node = makeUnary(op, std::move(left));
  node->appendOperand(std::move(right));
  return node;
}

ExprPtr Expr::makeCall(ExprPtr callee, std::vector<ExprPtr> arguments) {
  ExprPtr node = makeUnary(opCall, std::move(callee));
  for (ExprPtr& argument : arguments) node->appendOperand(std::move(argument));
  return node;
}

// Operands stay in place. Where dropOperands is used too, it must come first, because it also
// clears the entity set here.
void Expr::setTerminal(const Centity& e) {
  terminal = e;
  op = opTerminal;
}

void Expr::dropOperands() {
  for (ExprPtr& operand : operands) operand.release();  // owned elsewhere by now
  operands.clear();
  terminal = Centity();
}

// Copies the subtree recursively, with its types and bit-field placement, so the copy can be
// rewritten without touching the original.
ExprPtr Expr::clone() const {
  ExprPtr copy = std::make_unique<Expr>();
  copy->terminal = terminal;
  copy->valueType = valueType;
  copy->op = op;
  copy->member = member;
  copy->bitOffset = bitOffset;
  copy->bitWidth = bitWidth;
  copy->isPromotion = isPromotion;
  for (const ExprPtr& operand : operands) copy->appendOperand(operand->clone());
  return copy;
}

void Expr::assignFrom(Expr& other) {
  terminal = other.terminal;
  valueType = other.valueType;
  op = other.op;
  member = other.member;
  bitOffset = other.bitOffset;
  bitWidth = other.bitWidth;
  isPromotion = other.isPromotion;
  // A moved-from vector has no guaranteed content, so other's is cleared explicitly. Assigning to
  // operands then destroys the operands this node had before.
  std::vector<ExprPtr> taken = std::move(other.operands);
  other.operands.clear();
  operands = std::move(taken);
}

void Expr::replaceByOperand(size_t k) {
  // The operand must leave the vector first: assignFrom destroys the old operands, and would
  // otherwise destroy the node it has just read from. The siblings of operand k go with them. k
  // must be a valid index.
  ExprPtr kept = std::move(operands[k]);
  assignFrom(*kept);
}

void Expr::wrapInCast(ExprPtr& slot, const Ctype& t) {
  ExprPtr cast = makeUnary(opCast, std::move(slot));
  // The type is set here because the typing pass leaves a CAST's valueType as it finds it.
  cast->valueType = t;
  slot = std::move(cast);
}

int Expr::balanceOperands(ExprPtr& first, ExprPtr& second) {
  // -1 stands for a missing type, so two untyped operands count as equal and neither is wrapped.
  const int32_t a = first->valueType ? first->valueType->rank() : -1;
  const int32_t b = second->valueType ? second->valueType->rank() : -1;
  // Types of equal rank may still differ; no CAST is added for that.
  if (a == b) return 0;
  if (a < b) {
    wrapInCast(first, second->valueType);
    return 1;
  }
  wrapInCast(second, first->valueType);
  return 2;
}

// The second range also takes in opKeep, opTest and opTargetArrow. Calls and opSubscript are in
// neither this test nor isBinary.
bool Expr::isUnary() const { return inRange(op, opArrow, opSizeof) || inRange(op, opTargetDereference, opBitField); }

// opConditional lies between the two ranges and is left out, as it has three operands.
bool Expr::isBinary() const { return inRange(op, opMultiply, opLogicalOr) || inRange(op, opAssign, opComma); }

// opKeep and opTest count although they store nothing: their value is used by the enclosing
// statement, and checkExpression would otherwise report that statement as having no effect.
bool Expr::hasSideEffect() const {
  return op == opCall || inRange(op, opPreIncrement, opPostDecrement) || inRange(op, opAssign, opShiftRightAssign) ||
         op == opKeep || op == opTest;
}

// Counts nodes, not just whether there is an effect: a = b++ gives 2, one for the assignment and
// one for the increment.
int Expr::sideEffectCount() const {
  int count = hasSideEffect() ? 1 : 0;
  for (const ExprPtr& operand : operands) count += operand->sideEffectCount();
  return count;
}

Centity Expr::leafEntity() const { return isTerminal() ? terminal : Centity(); }

// Works on an untyped tree, as it looks at the entity alone; value is left untouched on failure.
bool Expr::constantValue(int32_t& value) const {
  if (!isTerminal() || terminal.isNull() || !terminal->isConstant()) return false;
  value = terminal->value;
  return true;
}

// Needs a typed tree: before computeTypes even a literal 0 gives false, because valueType is still
// null.
bool Expr::integerConstant(int32_t& value) const {
  return valueType && valueType->isInteger() && constantValue(value);
}

// Tests the entity's own type, not valueType. insertConversions relies on it to turn a function
// used as a value into its address.
bool Expr::isFunctionName() const {
  return isTerminal() && !terminal.isNull() && terminal->type && terminal->type->isFunction();
}

bool Expr::literalText(std::string& name) const {
  if (!isTerminal() || terminal.isNull() || !terminal->isLiteral()) return false;
  name = terminal->name;
  return true;
}

bool Expr::isLvalue() const {
  switch (op) {
    case opTerminal: return !terminal.isNull() && terminal->isLvalue();
    // Depends on the operand's type, so typing must come first.
    case opDereference:
      return !operands.empty() && operands[0]->valueType && operands[0]->valueType->isPointerLike();
    case opArrow:
    case opDot:
    case opBitField: return true;
    // The target forms opTargetDereference and opTargetArrow end here too, so an assignment whose
    // target checkLvalues has already marked would fail a second run of it.
    default: return false;
  }
}

int32_t Expr::byteSize() const { return valueType ? valueType->sizeInBytes() : 0; }

bool Expr::isSignedValue() const { return valueType && valueType->isSigned(); }

std::string Expr::opName(int32_t op) {
  return op >= 0 && op < kExprOpCount ? kOpNames[op] : "Unknown op.";
}

std::string Expr::dumpTree(bool withTypes) const {
  // Leaves print no type even when withTypes is set, and a leaf without an entity prints as
  // nothing.
  if (isTerminal()) {
    if (terminal.isNull()) return "";
    if (terminal->isConstant()) return constantText(*terminal);
    if (terminal->isLiteral()) return "\"" + terminal->name + "\"";
    return terminal->name;
  }
  std::string text = "[" + opName();
  if (op == opDot || op == opArrow || op == opTargetArrow || op == opBitField) text += member;
  if (withTypes) text += "<" + (valueType ? spell(valueType, "", "") : std::string("?")) + ">";
  for (const ExprPtr& operand : operands) text += " " + operand->dumpTree(withTypes);
  return text + "]";
}

}  // namespace vorn
