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
// 255 are from 0 to 255 too), or a sign-extended byte and a constant (a quotient or a
// remainder by one from -128 to 127 other than 0 and -1, whose only wide result is
// -128 / -1; an arithmetic shift by 0 to 7).
bool keepsExtendedByte(int32_t op) { return op == opDivide || op == opModulo || op == opShiftRight; }

// The constant the tree is, in -128..127, or none.
bool smallConstant(const Expr& e, int64_t& value) {
  int32_t v = 0;
  if (!e.integerConstant(v)) return false;
  value = writtenValue(v, e.valueType);
  return value >= -128 && value <= 127;
}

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
  if (keepsExtendedByte(e.op)) return extension(e) != kNone;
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
    case opShiftRight: {
      const int left = extension(*e.operands[0]);
      int64_t count = 0;
      if (hasZero(left)) return kZero;
      return hasSign(left) && smallConstant(*e.operands[1], count) && count >= 0 && count <= 7 ? kSign : kNone;
    }
    case opDivide:
    case opModulo: {
      const int left = extension(*e.operands[0]), right = extension(*e.operands[1]);
      int64_t divisor = 0;
      if (hasZero(left) && hasZero(right)) return kZero;
      return hasSign(left) && smallConstant(*e.operands[1], divisor) && divisor != 0 && divisor != -1 ? kSign
                                                                                                      : kNone;
    }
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
  // A quotient, a remainder and a right shift compute with the signedness of the
  // extension their operands share.
  const bool extended = keepsExtendedByte(e.op);
  const bool unsignedOp = extended && hasZero(extension(e));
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
  if (extended && t->isUnsigned() != unsignedOp) t = Ctype::make(unsignedOp ? kindUnsignedChar : kindChar);
  if (leftConstant) retypeConstant(left, t);
  else if (extended) castTo(left, t);
  if (!shift) {
    if (rightConstant) retypeConstant(right, t);
    else if (extended) castTo(right, t);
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
  // An unsigned byte below 0 (u < 0, u >= 0, 0 > u, 0 <= u) is decided, and warned of as
  // such in the dialect; C's promoted comparison is not, and stays.
  int32_t zero = 1;
  if (t->isUnsigned() &&
      ((rightConstant && right->integerConstant(zero) && zero == 0 && (node.op == opLess || node.op == opGreaterEqual)) ||
       (leftConstant && left->integerConstant(zero) && zero == 0 && (node.op == opGreater || node.op == opLessEqual))))
    return;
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

// v = v / x and v = v % x of a byte variable, as the checks write v /= x and v %= x in
// C's model, are made the compound assignment again once the division is a byte one:
// the dialect's code, which reads v once. Not for a volatile v, read as often as written.
void reformCompound(Expr& node) {
  Expr& target = *node.operands[0];
  Expr& value = *node.operands[1];
  if (!target.isTerminal() || !isByte(target.valueType) || target.valueType->isVolatile) return;
  if ((value.op != opDivide && value.op != opModulo) || !value.valueType ||
      value.valueType->kind != target.valueType->kind)
    return;
  if (!value.operands[0]->isTerminal() || value.operands[0]->terminal != target.terminal) return;
  node.op = value.op == opDivide ? opDivideAssign : opModuloAssign;
  ExprPtr divisor = std::move(value.operands[1]);
  node.operands[1] = std::move(divisor);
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
  } else if (node.op == opAssign) {
    reformCompound(node);
  } else if (node.op == opTest && node.operands.size() == 1) {
    narrowTest(node.operands[0]);
    node.valueType = node.operands[0]->valueType;  // a TEST has its operand's type
  } else if (node.op == opLogicalAnd || node.op == opLogicalOr) {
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
  // The root, which its statement owns, is narrowed in a slot of its own.
  ExprPtr slot = std::make_unique<Expr>();
  slot->assignFrom(root);
  narrowSlot(slot);
  root.assignFrom(*slot);
  while (simplifyTree(root) != 0) {
  }
}

bool narrowSelector(Expr& keep, const std::vector<int64_t>& caseValues) {
  if (!cIntegerModel() || narrowingOff() || keep.op != opKeep || keep.operands.size() != 1) return false;
  Expr& promoted = *keep.operands[0];
  if (promoted.op != opCast || !promoted.isPromotion || !isByte(promoted.operands[0]->valueType)) return false;
  const Ctype byte = promoted.operands[0]->valueType;
  const int64_t greatest = byte->isUnsigned() ? 255 : 127;
  for (int64_t value : caseValues)
    if (value <= 0xFFFFFFFFLL && (value < 0 || value > greatest)) return false;
  keep.operands[0] = std::move(promoted.operands[0]);
  keep.valueType = byte;
  return true;
}

}  // namespace vorn
