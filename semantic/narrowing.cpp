#include "semantic/narrowing.h"

#include <cstdlib>
#include <string>

#include "semantic/constant_folding.h"
#include "semantic/integer_rules.h"

namespace vorn {

namespace {

bool isByte(const Ctype& t) { return t && t->isInteger() && t->sizeInBits() == 8; }
bool isWideInteger(const Ctype& t) { return t && t->isInteger() && t->sizeInBits() > 8; }

bool isConstant(const Expr& e) {
  int32_t ignored = 0;
  return e.integerConstant(ignored);
}

// How a wide value is made of a byte the narrowed code computes: its zero extension,
// its sign extension, either (a constant from 0 to 127), or neither.
enum Extension { kNone = 0, kZero = 1, kSign = 2, kBoth = 3 };

bool hasZero(int e) { return (e & kZero) != 0; }
bool hasSign(int e) { return (e & kSign) != 0; }

// The operators whose low byte depends only on the low bytes of their operands.
bool keepsLowByte(int32_t op) {
  switch (op) {
    case opAdd:
    case opSubtract:
    case opMultiply:
    case opBitAnd:
    case opBitOr:
    case opBitXor:
    case opShiftLeft:
      return true;
    default:
      return false;
  }
}

// The operators whose byte result equals their promoted one when their operands are
// zero-extended bytes (the quotient, remainder and right shift of two values from 0 to
// 255 are from 0 to 255 too).
bool keepsUnsignedByte(int32_t op) { return op == opDivide || op == opModulo || op == opShiftRight; }

bool isComparison(int32_t op) { return op >= opLess && op <= opNotEqual; }

int extension(const Expr& e);

// Whether narrowLowByte can give the tree a byte type with the same low byte.
bool lowByteNarrowable(const Expr& e) {
  if (!e.valueType || !e.valueType->isInteger()) return false;
  if (isByte(e.valueType) || isConstant(e)) return true;
  if (e.op == opCast) return e.operands[0]->valueType && e.operands[0]->valueType->isInteger() &&
                             lowByteNarrowable(*e.operands[0]);
  if (keepsLowByte(e.op))
    return lowByteNarrowable(*e.operands[0]) && (e.op == opShiftLeft || lowByteNarrowable(*e.operands[1]));
  if (e.op == opBitNot || e.op == opNegate || e.op == opUnaryPlus) return lowByteNarrowable(*e.operands[0]);
  if (e.op == opConditional && e.operands.size() == 3)
    return lowByteNarrowable(*e.operands[1]) && lowByteNarrowable(*e.operands[2]);
  if (keepsUnsignedByte(e.op)) return extension(e) != kNone;
  return false;
}

// How the (wide) value of the tree extends the byte narrowLowByte makes of it.
int extension(const Expr& e) {
  const Ctype t = e.valueType;
  if (!t || !t->isInteger()) return kNone;
  int32_t value = 0;
  if (e.integerConstant(value)) {
    const int64_t v = writtenValue(value, t);
    if (v >= 0 && v <= 127) return kBoth;
    if (v >= 128 && v <= 255) return kZero;
    if (v >= -128 && v < 0) return kSign;
    return kNone;
  }
  if (isByte(t)) return t->isUnsigned() ? kZero : kSign;
  switch (e.op) {
    case opCast: {
      const Ctype from = e.operands[0]->valueType;
      if (!from || !from->isInteger() || from->sizeInBits() > t->sizeInBits()) return kNone;
      return extension(*e.operands[0]);
    }
    case opBitAnd: {
      const int a = extension(*e.operands[0]), b = extension(*e.operands[1]);
      if (a == kNone || b == kNone) return kNone;
      if (hasZero(a) || hasZero(b)) return a == kBoth && b == kBoth ? kBoth : kZero;
      return kSign;
    }
    case opBitOr:
    case opBitXor:
    case opConditional: {
      const size_t first = e.op == opConditional ? 1 : 0;
      if (e.operands.size() < first + 2) return kNone;
      return extension(*e.operands[first]) & extension(*e.operands[first + 1]);
    }
    case opBitNot:
      return hasSign(extension(*e.operands[0])) ? kSign : kNone;
    case opShiftRight:
      return hasZero(extension(*e.operands[0])) ? kZero : kNone;
    case opDivide:
    case opModulo:
      return hasZero(extension(*e.operands[0])) && hasZero(extension(*e.operands[1])) ? kZero : kNone;
    default:
      return kNone;
  }
}

// The type the dialect gives an operation on two bytes: the first when it is unsigned,
// else the second.
Ctype dialectType(const Ctype& a, const Ctype& b) { return a->isUnsigned() ? a : b; }

// The constant in the slot made one of type t, folded later.
void retypeConstant(ExprPtr& slot, const Ctype& t) { Expr::wrapInCast(slot, t); }

// The slot's value made t when it is a byte of the other signedness.
void castTo(ExprPtr& slot, const Ctype& t) {
  if (slot->valueType->isUnsigned() != t->isUnsigned()) Expr::wrapInCast(slot, t);
}

// Rewrites the tree in the slot, which lowByteNarrowable accepted, into one of a byte
// type with the same low byte; a constant operand takes the type of the other operand.
void narrowLowByte(ExprPtr& slot) {
  Expr& e = *slot;
  if (isByte(e.valueType)) return;
  if (isConstant(e)) {
    retypeConstant(slot, Ctype::make(kindUnsignedChar));
    return;
  }
  if (e.op == opCast) {
    ExprPtr operand = std::move(e.operands[0]);
    narrowLowByte(operand);
    slot = std::move(operand);
    return;
  }
  if (e.op == opBitNot || e.op == opNegate || e.op == opUnaryPlus) {
    narrowLowByte(e.operands[0]);
    e.valueType = e.operands[0]->valueType;
    return;
  }
  const size_t first = e.op == opConditional ? 1 : 0;
  ExprPtr& left = e.operands[first];
  ExprPtr& right = e.operands[first + 1];
  const bool shift = e.op == opShiftLeft || e.op == opShiftRight;
  const bool leftConstant = isConstant(*left), rightConstant = !shift && isConstant(*right);
  if (!leftConstant) narrowLowByte(left);
  if (!shift && !rightConstant) narrowLowByte(right);
  Ctype t = shift ? (leftConstant ? Ctype::make(kindUnsignedChar) : left->valueType)
            : leftConstant && rightConstant ? Ctype::make(kindUnsignedChar)
            : leftConstant                  ? right->valueType
            : rightConstant                 ? left->valueType
                                            : dialectType(left->valueType, right->valueType);
  // A quotient, a remainder and a right shift of zero-extended bytes are unsigned ones.
  if (keepsUnsignedByte(e.op) && !t->isUnsigned()) t = Ctype::make(kindUnsignedChar);
  if (leftConstant) retypeConstant(left, t);
  else if (keepsUnsignedByte(e.op)) castTo(left, t);
  if (!shift) {
    if (rightConstant) retypeConstant(right, t);
    else if (keepsUnsignedByte(e.op)) castTo(right, t);
  }
  e.valueType = t;
}

// A value of which only zero or not zero is used, in the slot: a wide one whose byte is
// zero exactly when it is, tested as the byte.
void narrowTest(ExprPtr& slot) {
  if (isWideInteger(slot->valueType) && extension(*slot) != kNone && lowByteNarrowable(*slot)) narrowLowByte(slot);
}

// A comparison of two values that extend bytes the same way compares the bytes, with
// that signedness; a constant takes the type of the other side.
void narrowComparison(Expr& node) {
  ExprPtr& left = node.operands[0];
  ExprPtr& right = node.operands[1];
  if (!isWideInteger(left->valueType) || !isWideInteger(right->valueType)) return;
  if (!lowByteNarrowable(*left) || !lowByteNarrowable(*right)) return;
  const int both = extension(*left) & extension(*right);
  const bool signedCompare = !left->valueType->isUnsigned();
  Ctype t;
  if (hasZero(both)) t = Ctype::make(kindUnsignedChar);
  else if (hasSign(both) && signedCompare) t = Ctype::make(kindChar);
  else return;
  const bool leftConstant = isConstant(*left), rightConstant = isConstant(*right);
  if (leftConstant && rightConstant) return;  // the folding's
  if (!leftConstant) {
    narrowLowByte(left);
    castTo(left, t);
  }
  if (!rightConstant) {
    narrowLowByte(right);
    castTo(right, t);
  }
  if (leftConstant) retypeConstant(left, right->valueType);
  if (rightConstant) retypeConstant(right, left->valueType);
}

// The slot's tree and its operands, bottom-up: every place that uses a byte of a
// promoted computation, tests it, or compares two promoted bytes.
void narrowSlot(ExprPtr& slot) {
  Expr& node = *slot;
  for (ExprPtr& operand : node.operands) narrowSlot(operand);
  if (node.op == opCast && isByte(node.valueType) && isWideInteger(node.operands[0]->valueType) &&
      lowByteNarrowable(*node.operands[0])) {
    narrowLowByte(node.operands[0]);
    // A conversion to the type the byte already has is no conversion.
    if (node.operands[0]->valueType->kind == node.valueType->kind) slot = std::move(node.operands[0]);
    return;
  }
  if (isComparison(node.op)) {
    narrowComparison(node);
  } else if (node.op == opTest || node.op == opLogicalAnd || node.op == opLogicalOr) {
    for (ExprPtr& operand : node.operands) narrowTest(operand);
  } else if (node.op == opConditional && !node.operands.empty()) {
    narrowTest(node.operands[0]);
  } else if (node.op == opNot && isWideInteger(node.valueType)) {
    // !x is the value 0 or 1 in x's type: computed on the byte, then widened.
    const Ctype wide = node.valueType;
    narrowTest(node.operands[0]);
    if (isByte(node.operands[0]->valueType)) {
      node.valueType = node.operands[0]->valueType;
      Expr::wrapInCast(slot, wide);
    }
  }
}

bool narrowingOff() {
  static const bool off = [] {
    const char* setting = std::getenv("VORN_NO_OPTIMIZE");
    return setting != nullptr && std::string(setting) == "1";
  }();
  return off;
}

}  // namespace

void narrowPromotions(Expr& root) {
  if (!cIntegerModel() || narrowingOff()) return;
  // The root is not in a slot of its own: its operands are narrowed, and a TEST root
  // tests its operand.
  for (ExprPtr& operand : root.operands) narrowSlot(operand);
  if (root.op == opTest && root.operands.size() == 1) {
    narrowTest(root.operands[0]);
    root.valueType = root.operands[0]->valueType;  // a TEST has its operand's type
  }
  else if (isComparison(root.op))
    narrowComparison(root);
  while (simplifyTree(root) != 0) {
  }
}

}  // namespace vorn
