// The rewriting passes over typed trees and the assembler text of address constants.
//
// Folded values and the widths of their types. A constant holds a signed 32-bit value
// that need not fit its type: a literal is an 8-bit int whatever its value, and
// 200 + 100 of type unsigned char folds to 300, because the lowering uses only as many
// low-order bytes as the type has. Such a value stands for:
//   - a signed type (enumerations included): its full value, as in C's constant
//     expressions (the int literal 1000 assigned to a long is 1000);
//   - an unsigned type or a pointer: its value modulo 2 to the width, which is what the
//     machine holds (-1 of type unsigned char is 255).
// "+", "-", "*", "<<", "~", "U-" and the bitwise operators give the same low-order bytes
// whatever the high bits of their operands, so they work on the values as they are.
// Every other fold reads its operands as the values they stand for, converted to the
// type the operation works in, except a CAST, which keeps the low bytes of the value
// as written for its target type and extends them by its signedness; "/", "%" and ">>"
// work in the node's type, the
// comparisons in the operands' usual arithmetic type, and "!", "&&", "||" and the
// condition of "?:" test the value the operand stands for. Division by zero, the
// smallest 32-bit value divided by -1 and shift counts outside 0..31 give what the
// runtime routines give for the same operands; all host arithmetic is done on 64-bit
// or unsigned values, so no fold can trap or be undefined on the host. In C's integer
// model every folded value is reduced to its type's width, as the machine holds it.
#include "semantic/constant_folding.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "semantic/integer_rules.h"

namespace vorn {

namespace {

// How the machine holds a value of a type.
struct Width {
  int bits;
  bool isSigned;
};

std::optional<Width> widthOf(const Ctype& t) {
  if (!t) return std::nullopt;
  if (t->isPointer()) return Width{16, false};
  const int bits = t->sizeInBits();
  if (!t->isInteger() || (bits != 8 && bits != 16 && bits != 32)) return std::nullopt;
  return Width{bits, t->isSigned()};
}

// The low `w.bits` bits of v, sign- or zero-extended.
int64_t reduce(int64_t v, Width w) {
  const uint64_t span = uint64_t{1} << w.bits;
  const uint64_t low = static_cast<uint64_t>(v) & (span - 1);
  if (w.isSigned && (low & (span >> 1))) return static_cast<int64_t>(low) - static_cast<int64_t>(span);
  return static_cast<int64_t>(low);
}

// The 32-bit pattern of a result (modular, never undefined).
int32_t wrap(uint64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The type an operand is seen with: its node's type, or its entity's while untyped.
Ctype typeOf(const Expr& e) {
  if (e.valueType) return e.valueType;
  return e.terminal ? e.terminal->type : Ctype();
}

// The value a constant of type t stands for (see the head of this file).
int64_t standsFor(int32_t v, const Ctype& t) {
  std::optional<Width> w = widthOf(t);
  return w && !w->isSigned ? reduce(v, *w) : v;
}

// The value a CAST to `to` makes of v: its low bytes of the target's width, extended by
// the target's signedness. The source's own width takes nothing away first, so that a
// constant keeps the value it was written with (700u cast to unsigned long is 700, as
// a C compiler of the host computes it).
int32_t castValue(int32_t v, const Ctype& to) {
  std::optional<Width> w = widthOf(to);
  return w ? wrap(reduce(v, *w)) : v;
}

// An operand of type `from` converted to the width an operation works in. A signed
// value read in a signed width keeps its full value, as the operations on the
// constants of a signed type do.
int64_t readIn(int32_t v, const Ctype& from, Width work) {
  std::optional<Width> w = widthOf(from);
  if (work.isSigned && (!w || w->isSigned)) return v;
  return reduce(standsFor(v, from), work);
}

bool truth(int32_t v, const Ctype& t) { return standsFor(v, t) != 0; }

// Shift counts: the runtime shifts bit by bit, so a count of the operand's width or
// more leaves zeros (or copies of the sign bit), and so does a negative count (a count
// byte of 128 or more).
bool countTooLarge(int64_t count) { return count < 0 || count > 31; }

int64_t shiftRight(int64_t x, Width w, int64_t count) {
  if (w.isSigned) {
    if (countTooLarge(count)) return x < 0 ? -1 : 0;
    return x < 0 ? ~(~x >> count) : x >> count;
  }
  return countTooLarge(count) ? 0 : static_cast<int64_t>(static_cast<uint64_t>(x) >> count);
}

// Division and remainder as the runtime computes them: truncated towards zero; by zero
// the quotient is all ones (unsigned) or the all-ones magnitude with the dividend's sign
// (signed: -1, or 1 for a negative dividend) and the remainder is the dividend. Done in
// 64 bits, the smallest 32-bit value divided by -1 wraps to itself.
int64_t divide(int64_t a, int64_t b, Width w) {
  if (b == 0) return w.isSigned ? (a < 0 ? 1 : -1) : reduce(-1, w);
  return a / b;
}

int64_t remainderOf(int64_t a, int64_t b) { return b == 0 ? a : a % b; }

// The difference of two pointer constants, scaled as the lowering scales it: by 2
// rounding towards zero, by any other element size as an unsigned 16-bit division.
int64_t pointerDifference(int32_t a, int32_t b, int32_t scale) {
  const int64_t bytes = reduce(int64_t{a} - b, Width{16, scale == 2});
  if (scale <= 1) return bytes;
  return scale == 2 ? bytes / 2 : reduce(bytes, Width{16, false}) / scale;
}

bool compare(int32_t op, int64_t a, int64_t b) {
  switch (op) {
    case opLess: return a < b;
    case opLessEqual: return a <= b;
    case opGreater: return a > b;
    case opGreaterEqual: return a >= b;
    case opEqual: return a == b;
    default: return a != b;
  }
}

// A comparison of two constants: both read in their usual arithmetic type (pointers
// as 16-bit addresses). Operands without an integer or pointer type compare as
// 32-bit values, signed when the left one's type is signed.
bool compareConstants(int32_t op, int32_t a, const Ctype& l, int32_t b, const Ctype& r) {
  std::optional<Width> work;
  if (l && r && l->isInteger() && r->isInteger()) work = widthOf(usualArithmeticType(l, r));
  else if (l && r && l->isPointer() && r->isPointer()) work = Width{16, false};
  if (work) return compare(op, readIn(a, l, *work), readIn(b, r, *work));
  if (l && l->isSigned()) return compare(op, a, b);
  return compare(op, static_cast<uint32_t>(a), static_cast<uint32_t>(b));
}

// The value of a binary operator over two constants; nothing for a kind not folded.
std::optional<int32_t> foldBinary(const Expr& node, const Expr& left, const Expr& right) {
  int32_t a = 0, b = 0;
  left.constantValue(a);
  right.constantValue(b);
  const Ctype l = typeOf(left), r = typeOf(right);
  const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  const std::optional<Width> work = widthOf(node.valueType);
  switch (node.op) {
    case opMultiply: return wrap(uint64_t{ua} * ub);
    case opAdd: return wrap(uint64_t{ua} + ub);
    case opSubtract:
      if (l && r && l->isPointerLike() && r->isPointerLike())
        return wrap(pointerDifference(a, b, l->elementSize()));
      return wrap(uint64_t{ua} - ub);
    case opDivide:
    case opModulo: {
      if (!work) return std::nullopt;
      const int64_t x = readIn(a, l, *work), y = readIn(b, r, *work);
      return wrap(node.op == opDivide ? divide(x, y, *work) : remainderOf(x, y));
    }
    case opShiftLeft: {
      const int64_t count = standsFor(b, r);
      return countTooLarge(count) ? 0 : wrap(uint64_t{ua} << count);
    }
    case opShiftRight:
      if (!work) return std::nullopt;
      return wrap(shiftRight(readIn(a, l, *work), *work, standsFor(b, r)));
    case opLess:
    case opLessEqual:
    case opGreater:
    case opGreaterEqual:
    case opEqual:
    case opNotEqual: return compareConstants(node.op, a, l, b, r) ? 1 : 0;
    case opBitAnd: return wrap(ua & ub);
    case opBitXor: return wrap(ua ^ ub);
    case opBitOr: return wrap(ua | ub);
    case opLogicalAnd: return truth(a, l) && truth(b, r) ? 1 : 0;
    case opLogicalOr: return truth(a, l) || truth(b, r) ? 1 : 0;
    case opComma: return b;
    default: return std::nullopt;
  }
}

// The value of "!", "~", "U+", "U-" or "CAST" over a constant; nothing for other kinds.
std::optional<int32_t> foldUnary(const Expr& node, const Expr& operand) {
  int32_t v = 0;
  operand.constantValue(v);
  const uint32_t u = static_cast<uint32_t>(v);
  switch (node.op) {
    case opNot: return truth(v, typeOf(operand)) ? 0 : 1;
    case opBitNot: return wrap(~u);
    case opUnaryPlus: return v;
    case opNegate: return wrap(uint64_t{0} - u);
    case opCast: return castValue(v, node.valueType);
    default: return std::nullopt;
  }
}

// A folded value as the model keeps it: the dialect keeps a signed type's full value;
// C's model keeps what the machine holds, the value reduced to its type's width
// (30000 + 30000 of type int is -5536, as GCC folds it).
int32_t inModelWidth(int32_t v, const Ctype& t) { return cIntegerModel() ? castValue(v, t) : v; }

bool isConstantLeaf(const Expr& e) {
  int32_t ignored = 0;
  return e.constantValue(ignored);
}

// The node becomes a leaf naming a new (nameless) constant; its operands are destroyed.
void becomeConstant(Expr& node, int32_t value, Ctype t) {
  node.operands.clear();
  node.member.clear();
  node.setTerminal(Centity::make("", entityConstant, value, t));
}

// The node is replaced by the grandchild X = operands[0]->operands[0], X's type
// included; the child between them is released.
void replaceByGrandchild(Expr& node) {
  ExprPtr child = std::move(node.operands[0]);
  ExprPtr x = std::move(child->operands[0]);
  node.assignFrom(*x);
}

// The member of a structure variable resolved to a variable of its own: a local or
// parameter at the member's frame offset; a global named "s+k", whose fixed address
// (when it has one) moves by the member's offset, so that the member's own address
// decides where it is reached from.
Centity memberEntity(const entity& s, const Member& m) {
  std::string name = s.name;
  int32_t value = s.value;
  if (s.isOnStack()) {
    value = s.value + m.offset;
  } else if (s.isGlobal()) {
    name += "+" + std::to_string(m.offset);
    if (s.value != -1) value = s.value + m.offset;
  }
  // A member of a volatile structure is a volatile object itself.
  const bool isVolatile = s.type && s.type->isVolatile && m.memberType && !m.memberType->isVolatile;
  Centity e = Centity::make(name, s.entityKind, value, isVolatile ? madeVolatile(m.memberType) : m.memberType);
  e->storage = s.storage;
  return e;
}

int simplifyNode(Expr& node) {
  const Expr* operand = node.operands.empty() ? nullptr : node.operands[0].get();
  switch (node.op) {
    case opDot: {
      if (!operand->isTerminal()) {
        const Ctype structType = operand->valueType;
        ExprPtr address = Expr::makeUnary(opAddressOf, std::move(node.operands[0]));
        address->valueType = Ctype::derive(kindPointer, structType);
        node.operands[0] = std::move(address);
        node.op = opArrow;
        return 1;
      }
      const Ctype structType = typeOf(*operand);
      if (!operand->terminal || !structType) return 0;
      const Member* m = structType->findMember(node.member);
      if (!m) return 0;
      Centity e = memberEntity(*operand->terminal, *m);
      node.operands.clear();
      node.member.clear();
      node.setTerminal(e);
      return 1;
    }
    case opDereference:
      if (operand->op == opAddressOf && !operand->operands.empty()) {
        replaceByGrandchild(node);
        return 1;
      }
      if (operand->isTerminal() && operand->terminal && operand->terminal->isPointerToFunction()) {
        node.replaceByOperand(0);
        return 1;
      }
      return 0;
    case opAddressOf:
      if (operand->op == opDereference && !operand->operands.empty()) {
        replaceByGrandchild(node);
        return 1;
      }
      if (operand->op == opArrow && !operand->operands.empty()) {
        ExprPtr arrow = std::move(node.operands[0]);
        node.operands[0] = std::move(arrow->operands[0]);
        node.member = arrow->member;
        node.op = opTargetArrow;
        return 1;
      }
      return 0;
    case opAdd:
    case opSubtract: {
      int32_t c = 0;
      if (!node.operands[1]->integerConstant(c) || c != 0) return 0;
      node.replaceByOperand(0);
      return 1;
    }
    default: return 0;
  }
}

bool isCommutative(int32_t op) {
  return op == opMultiply || op == opAdd || op == opBitAnd || op == opBitXor || op == opBitOr;
}

// A constant added to a variable, as the variable's width sees it (the CAST the
// checks put on a wider or narrower addend keeps just as many low bytes): 255 of type
// unsigned char added to a long is 255, -1 of type int added to a long is -1.
bool addend(const Expr& target, const Expr& value, int64_t& c) {
  int32_t v = 0;
  if (!value.integerConstant(v)) return false;
  std::optional<Width> w = widthOf(target.valueType);
  c = w ? reduce(standsFor(v, typeOf(value)), Width{w->bits, true}) : v;
  return true;
}

// "+=" or "-=" of a small constant on a variable: one or (on one byte) two increments.
int rewriteStep(Expr& node) {
  Expr& target = *node.operands[0];
  int64_t c = 0;
  if (!target.isTerminal() || !addend(target, *node.operands[1], c)) return 0;
  if (node.op == opSubtractAssign) c = -c;
  const int32_t step = c > 0 ? opPreIncrement : opPreDecrement;
  if (c == 1 || c == -1) {
    node.operands.pop_back();
    node.op = step;
    node.valueType = target.valueType;
    return 1;
  }
  if ((c == 2 || c == -2) && target.byteSize() == 1) {
    const Ctype t = target.valueType;
    ExprPtr second = Expr::makeUnary(step, target.clone());
    second->valueType = t;
    ExprPtr first = Expr::makeUnary(step, std::move(node.operands[0]));
    first->valueType = t;
    node.operands.clear();
    node.appendOperand(std::move(first));
    node.appendOperand(std::move(second));
    node.op = opComma;
    node.valueType = t;
    return 1;
  }
  return 0;
}

// The assembler name of a global ("C18_" + its name); false for any other entity.
bool assemblerName(const Expr& leaf, std::string& text, std::vector<std::string>& symbols) {
  if (!leaf.isTerminal() || !leaf.terminal || !leaf.terminal->isGlobal()) return false;
  text = "C18_" + leaf.terminal->name;
  symbols.push_back(text.substr(0, text.find('+')));
  return true;
}

// The byte size of the sub-type of t (0 when it has none).
int32_t subtypeSize(const Ctype& t) { return t && t->subtype ? t->subtype->sizeInBytes() : 0; }

}  // namespace

int foldConstants(Expr& tree) {
  int changes = 0;
  for (ExprPtr& operand : tree.operands) changes += foldConstants(*operand);
  if (tree.isTerminal()) return changes;

  if (tree.op == opSizeof) {
    if (tree.operands.empty()) return changes;
    const Ctype measured = typeOf(*tree.operands[0]);
    const Ctype unsignedLong = Ctype::make(kindUnsignedLong);
    becomeConstant(tree, measured ? measured->sizeInBytes() : 0, unsignedLong);
    tree.valueType = unsignedLong;
    return changes + 1;
  }
  if (tree.op == opConditional) {
    int32_t v = 0;
    if (tree.operands.size() != 3 || !tree.operands[0]->constantValue(v)) return changes;
    tree.replaceByOperand(truth(v, typeOf(*tree.operands[0])) ? 1 : 2);
    return changes + 1;
  }
  if (tree.isUnary() && tree.operands.size() == 1 && isConstantLeaf(*tree.operands[0])) {
    const Expr& operand = *tree.operands[0];
    std::optional<int32_t> v = foldUnary(tree, operand);
    if (!v) return changes;
    // The operand's entity may be an enumerator of the symbol table: it is not touched.
    // A CAST gives its own type, and so does "!" of a pointer (an int).
    // In C's model every one of them gives its own type (the promoted one, or int).
    const bool ownType = tree.op == opCast || (cIntegerModel() && tree.valueType) ||
                         (tree.op == opNot && tree.valueType && tree.valueType->isInteger() &&
                          operand.terminal->type && !operand.terminal->type->isInteger());
    const Ctype t = ownType ? tree.valueType : operand.terminal->type;
    becomeConstant(tree, inModelWidth(*v, t), t);
    return changes + 1;
  }
  if (tree.isBinary() && tree.operands.size() == 2 && tree.valueType && tree.valueType->isInteger() &&
      isConstantLeaf(*tree.operands[0]) && isConstantLeaf(*tree.operands[1])) {
    std::optional<int32_t> v = foldBinary(tree, *tree.operands[0], *tree.operands[1]);
    if (!v) return changes;
    becomeConstant(tree, inModelWidth(*v, tree.valueType), tree.valueType);
    return changes + 1;
  }
  return changes;
}

int simplify(Expr& tree) {
  int changes = 0;
  for (ExprPtr& operand : tree.operands) changes += simplify(*operand);
  if (tree.isTerminal() || tree.operands.empty()) return changes;
  if ((tree.op == opAdd || tree.op == opSubtract) && tree.operands.size() != 2) return changes;
  return changes + simplifyNode(tree);
}

int rewriteAssignments(Expr& tree) {
  int changes = 0;
  for (ExprPtr& operand : tree.operands) changes += rewriteAssignments(*operand);
  if (tree.operands.size() != 2) return changes;
  int32_t c = 0;
  // Two constants stay as they are: swapping them would never end.
  if (isCommutative(tree.op) && tree.operands[0]->integerConstant(c) &&
      !tree.operands[1]->integerConstant(c)) {
    std::swap(tree.operands[0], tree.operands[1]);
    return changes + 1;
  }
  if (tree.op == opAddAssign || tree.op == opSubtractAssign) changes += rewriteStep(tree);
  return changes;
}

int simplifyTree(Expr& tree) {
  const int folded = foldConstants(tree);
  const int simplified = simplify(tree);
  return folded + simplified + rewriteAssignments(tree);
}

bool foldedConstant(const Expr& tree, int32_t& value, Ctype& t) {
  if (tree.integerConstant(value)) {
    t = tree.valueType;
    return true;
  }
  ExprPtr copy = tree.clone();
  while (simplifyTree(*copy) != 0) {
  }
  if (!copy->integerConstant(value)) return false;
  t = copy->valueType;
  return true;
}

int64_t writtenValue(int32_t value, const Ctype& from) {
  std::optional<Width> w = widthOf(from);
  if (value < 0 && w && !w->isSigned) return reduce(value, *w);
  return value;
}

std::optional<std::string> lostConstantWarning(int32_t value, const Ctype& from, const Ctype& to,
                                               int32_t fieldBits) {
  if (!from || !to || !from->isInteger() || !to->isInteger()) return std::nullopt;
  std::optional<Width> w = widthOf(to);
  if (w && fieldBits > 0) w->bits = fieldBits;
  if (!w || w->bits >= 32) return std::nullopt;  // every 32-bit pattern survives
  const int64_t was = writtenValue(value, from);
  const int64_t lowest = -(int64_t{1} << (w->bits - 1));
  const int64_t highest = (int64_t{1} << w->bits) - 1;
  if (was >= lowest && was <= highest) return std::nullopt;
  auto name = [](const Ctype& t) {
    std::string text = spell(t, "", "");
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  };
  // A constant of the target's own type (70000L for a long) lost its value on the way in.
  const std::string source = name(from) == name(to) ? "" : "from '" + name(from) + "' ";
  const std::string target = name(to) + (fieldBits > 0 ? ":" + std::to_string(fieldBits) : "");
  return "\tOverflow in conversion " + source + "to '" + target + "' changes value from " + std::to_string(was) +
         " to " + std::to_string(reduce(was, *w)) + ".";
}

bool addressConstantText(const Expr& tree, std::string& text, std::vector<std::string>& symbols) {
  if (tree.isUnary() && tree.operands.size() != 1) return false;
  if (tree.isBinary() && tree.operands.size() != 2) return false;
  switch (tree.op) {
    case opTerminal: {
      const Ctype t = typeOf(tree);
      return t && (t->isArray() || t->isFunction()) && assemblerName(tree, text, symbols);
    }
    case opAddressOf: return assemblerName(*tree.operands[0], text, symbols);
    case opCast: return addressConstantText(*tree.operands[0], text, symbols);
    case opAdd:
    case opSubtract: {
      const Expr& left = *tree.operands[0];
      const Expr& right = *tree.operands[1];
      std::string base;
      std::vector<std::string> baseSymbols;
      if (!addressConstantText(left, base, baseSymbols)) return false;
      int32_t n = 0;
      if (right.integerConstant(n)) {
        if (!tree.valueType || !tree.valueType->isPointerLike()) return false;
        const int64_t k = standsFor(n, typeOf(right)) * subtypeSize(tree.valueType);
        text = "(" + base + (tree.op == opAdd ? "+" : "-") + std::to_string(k) + ")";
      } else {
        // Only a difference of two addresses is a constant besides an address and a
        // number of elements; it counts elements of the right operand's type.
        std::string other;
        const int32_t size = subtypeSize(typeOf(right));
        if (tree.op != opSubtract || size <= 0) return false;
        if (!addressConstantText(right, other, baseSymbols)) return false;
        text = "((" + base + "-" + other + ")/" + std::to_string(size) + ")";
      }
      symbols.insert(symbols.end(), baseSymbols.begin(), baseSymbols.end());
      return true;
    }
    case opTargetArrow: {
      const Expr& pointer = *tree.operands[0];
      const Ctype t = typeOf(pointer);
      // An array's name stands for its first element's address: tab->m is tab[0].m.
      const Ctype aggregate = t && t->isPointerLike() ? t->subtype : Ctype();
      if (!aggregate || !(aggregate->isStruct() || aggregate->isUnion())) return false;
      const Member* m = aggregate->findMember(tree.member);
      std::string base;
      std::vector<std::string> baseSymbols;
      if (!m || !addressConstantText(pointer, base, baseSymbols)) return false;
      text = "(" + base + "+" + std::to_string(m->offset) + ")";
      symbols.insert(symbols.end(), baseSymbols.begin(), baseSymbols.end());
      return true;
    }
    default: return false;
  }
}

}  // namespace vorn
