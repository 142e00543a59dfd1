// The checks of an expression tree. Typing sets every node's valueType bottom-up and
// enforces the operator rules of this dialect (8-bit int literals, no ordering between
// signed and unsigned but against a constant that means the same either way, no integer
// stored in a pointer but the null pointer constant); the void, lvalue and conversion
// passes then work on the typed tree. Every pass stops at the first message it finds
// and hands it back. A constant whose value a conversion loses is warned of on the way,
// without stopping anything. In C's integer model (semantic/integer_rules.h) the typing
// follows C instead: operands narrower than int are promoted (CASTs marked as
// promotions), operands meet in their usual arithmetic type, and a signed operand
// compared with an unsigned one is converted and warned of.
#include "semantic/expression_check.h"

#include <iostream>
#include <string>
#include <utility>

#include "driver/compiler_driver.h"
#include "semantic/constant_folding.h"
#include "semantic/integer_rules.h"
#include "semantic/narrowing.h"

namespace vorn {

namespace {

// The fixed messages of the checks; the ones built from types and names are made below.
constexpr char kNotAFunction[] = "Called object is not a function.";
constexpr char kNotAPointer[] = "Subscripted value is neither array nor pointer.";
constexpr char kBadArrow[] = "Invalid type argument of '->'";
constexpr char kBadUnary[] = "Invalid type argument to !,~,unary + or unary -";
constexpr char kBadIncrement[] = "Invalid argument to ++ or --";
constexpr char kBadArithmetic[] = "Invalid argument to *, /, %, &, | or ^";
constexpr char kBadAdd[] = "Invalid argument to +";
constexpr char kBadSubtract[] = "Invalid argument to -";
constexpr char kBadShift[] = "Invalid argument to << or >>";
constexpr char kSignedUnsigned[] = "Comparison of signed and unsigned integer expressions";
constexpr char kDistinctPointers[] = "Comparison of distinct pointer types lacks a cast";
constexpr char kBadComparison[] = "Invalid argument to <, >, <=, >=, == or !=";
constexpr char kBadLogical[] = "Invalid argument to && or ||";
constexpr char kMissingConditionalArgument[] = "Missing argument to ?:";
constexpr char kBadCondition[] = "1st argument of ?: must be evaluable as bool.";
constexpr char kIncompatiblePointer[] = "Assignment from incompatible pointer type.";
constexpr char kAssignedArray[] = "Incompatible types in assignment.";
constexpr char kPointerFromInteger[] = "Assignment makes pointer from integer without a cast.";
constexpr char kIntegerFromPointer[] = "Assignment makes integer from pointer without a cast.";
constexpr char kBadAddAssign[] = "Incompatible types for += or -=";
constexpr char kBadCompoundAssign[] = "Invalid operand to *=, /=, %=, &=, ^=, |=, <<= or >>=";
constexpr char kVoidValue[] = "void value is not ignored as it ought to be.";
constexpr char kBadPointerArithmetic[] = "Invalid argument type to + or -";
constexpr char kNoEffect[] = "\tStatement has no effect.";

// What an assignment, increment or "&" requires of its operand 0, in the lvalue pass.
enum Requirement { anLvalue, notAConstant };

struct LvalueRule {
  int32_t op;
  Requirement requirement;  // an lvalue target is also marked as a target
  const char* message;
};

// kind                requirement   message when operand 0 fails it
constexpr LvalueRule kLvalueRules[] = {
    {opPreIncrement,     anLvalue,     "Invalid lvalue in increment."},
    {opPostIncrement,    anLvalue,     "Invalid lvalue in increment."},
    {opPreDecrement,     anLvalue,     "Invalid lvalue in decrement."},
    {opPostDecrement,    anLvalue,     "Invalid lvalue in decrement."},
    {opAssign,           anLvalue,     "Invalid lvalue in assignment."},
    {opAddAssign,        anLvalue,     "Invalid lvalue in assignment."},
    {opSubtractAssign,   anLvalue,     "Invalid lvalue in assignment."},
    {opMultiplyAssign,   anLvalue,     "Invalid lvalue in assignment."},
    {opDivideAssign,     anLvalue,     "Invalid lvalue in assignment."},
    {opModuloAssign,     anLvalue,     "Invalid lvalue in assignment."},
    {opAndAssign,        anLvalue,     "Invalid lvalue in assignment."},
    {opXorAssign,        anLvalue,     "Invalid lvalue in assignment."},
    {opOrAssign,         anLvalue,     "Invalid lvalue in assignment."},
    {opShiftLeftAssign,  anLvalue,     "Invalid lvalue in assignment."},
    {opShiftRightAssign, anLvalue,     "Invalid lvalue in assignment."},
    {opAddressOf,        notAConstant, "Invalid lvalue in unary &"},
};

// Kind tests that hold for no null handle: an operand the typing could not type (a
// leaf without an entity) satisfies no rule.
bool integer(const Ctype& t) { return t && t->isInteger(); }
bool pointer(const Ctype& t) { return t && t->isPointer(); }
bool array(const Ctype& t) { return t && t->isArray(); }
bool pointerLike(const Ctype& t) { return t && t->isPointerLike(); }
bool scalar(const Ctype& t) { return t && t->isScalar(); }
bool function(const Ctype& t) { return t && t->isFunction(); }
bool voidType(const Ctype& t) { return t && t->isVoid(); }
bool aggregate(const Ctype& t) { return t && (t->isStruct() || t->isUnion()); }
Ctype subtypeOf(const Ctype& t) { return t ? t->subtype : Ctype(); }
int32_t bytes(const Ctype& t) { return t ? t->sizeInBytes() : 0; }

bool isOrdering(int32_t op) { return op >= opLess && op <= opGreaterEqual; }

// p == 0 and 0 != p: a pointer tested against the null constant, as a pointer may be
// assigned the constant 0.
bool isNullConstant(const Expr& e) {
  int32_t value = 0;
  return e.integerConstant(value) && value == 0;
}
bool comparesWithNull(const Expr& node, const Ctype& L, const Ctype& R) {
  if (node.op != opEqual && node.op != opNotEqual) return false;
  return (L && L->isPointerLike() && isNullConstant(*node.operands[1])) ||
         (R && R->isPointerLike() && isNullConstant(*node.operands[0]));
}

// A null pointer constant: the integer constant 0, or 0 cast to a void pointer (NULL),
// as written or folded.
bool isVoidPointer(const Ctype& t) { return t && t->isPointer() && t->subtype && t->subtype->isVoid(); }
bool isNullPointerConstant(const Expr& e) {
  int32_t value = 0;
  if (isNullConstant(e)) return true;
  if (isVoidPointer(e.valueType) && e.constantValue(value)) return value == 0;
  return e.op == opCast && isVoidPointer(e.valueType) && e.operands.size() == 1 &&
         isNullConstant(*e.operands[0]);
}

// A function designator used as a value stands for the function's address (the
// conversion pass makes it one): the rules see a pointer to the function.
Ctype decayed(const Ctype& t) { return function(t) ? Ctype::derive(kindPointer, t) : t; }
// The pointer an array stands for.
Ctype asPointer(const Ctype& t) { return array(t) ? Ctype::derive(kindPointer, t->subtype) : t; }

Ctype operandType(const Expr& node, size_t k) {
  return k < node.operands.size() ? node.operands[k]->valueType : Ctype();
}

bool isEnumeration(const Ctype& t) { return t && (t->isEnum() || t->isEnumConstant()); }

// An ordering between an unsigned operand and a signed one is accepted when the signed
// one is a constant from 0 up to what the unsigned one holds: C's signed and unsigned
// readings of it give the same result (i < 16 for an unsigned char i). An enumeration
// is ordered against any unsigned operand, converted to the unsigned operand's type.
bool orderingAccepted(const Expr& node) {
  const Expr& left = *node.operands[0];
  const Expr& right = *node.operands[1];
  const Ctype L = left.valueType, R = right.valueType;
  if (L->isSigned() == R->isSigned()) return true;
  const Expr& signedSide = L->isSigned() ? left : right;
  const Ctype& unsignedType = L->isSigned() ? R : L;
  if (isEnumeration(signedSide.valueType) && unsignedType->isUnsigned()) return true;
  int32_t value = 0;
  Ctype t;
  if (!foldedConstant(signedSide, value, t) || !t || !t->isSigned() || value < 0) return false;
  const int32_t bits = unsignedType->sizeInBits();
  return bits >= 32 || int64_t{value} < (int64_t{1} << bits);
}

// The type of an arithmetic operation on integers: the wider one; of two of the same
// width the second, unless the first is unsigned; in C's model, of the promoted types.
Ctype arithmeticType(const Ctype& a, const Ctype& b) { return usualArithmeticType(a, b); }

// The promoted type of an operand: in C's model a bit-field narrower than int is an int
// whatever its declared type, as int holds all its values.
Ctype promotedOf(const Expr& e) {
  if (cIntegerModel() && e.op == opBitField && e.bitWidth < 16 && integer(e.valueType)) return Ctype::make(kindLong);
  return promotedType(e.valueType);
}
// The type an arithmetic operation on the two operands works in.
Ctype commonOf(const Expr& a, const Expr& b) { return arithmeticType(promotedOf(a), promotedOf(b)); }
// The same of a node's operands 0 and 1, or operand 0's promoted type: null when missing.
Ctype commonOfOperands(const Expr& node) {
  return node.operands.size() >= 2 ? commonOf(*node.operands[0], *node.operands[1]) : Ctype();
}
Ctype promotedOperand(const Expr& node) { return node.operands.empty() ? Ctype() : promotedOf(*node.operands[0]); }

// The type of a comparison's value and of "&&" and "||": one signed byte in both
// models (in C's model int, as the value is promoted wherever it is computed with; only
// sizeof sees the byte).
Ctype truthType() { return Ctype::make(kindInt); }

// The function type a callee stands for: its own, or the pointee of a function pointer.
Ctype calledFunction(const Ctype& callee) { return pointer(callee) ? callee->subtype : callee; }

// A pointer to a volatile object stored as a pointer to one that is not: accesses
// through the copy are no longer known to be volatile.
bool discardsVolatile(const Ctype& to, const Ctype& from) {
  return pointerLike(to) && pointerLike(from) && to->subtype && from->subtype && from->subtype->isVolatile &&
         !to->subtype->isVolatile;
}
constexpr char kDiscardsVolatile[] = " discards 'volatile' qualifier from pointer target type.";

// The messages "=" gives once its operands are typed; the first rule that applies wins.
Message assignmentMessage(const Expr& node, const Ctype& L, const Ctype& R) {
  if (pointerLike(L) && pointerLike(R) && !sameType(L->subtype, R->subtype) &&
      !voidType(L->subtype) && !voidType(R->subtype))
    return kIncompatiblePointer;
  if (pointerLike(L) && function(R) && !sameType(L->subtype, R) && !voidType(L->subtype))
    return kIncompatiblePointer;
  if (array(L)) return kAssignedArray;
  // A structure or union takes only a value of its own type, and gives none to a scalar.
  // (Every object of one structure or union type shares that one type.)
  if ((aggregate(L) || aggregate(R)) && !(aggregate(L) && L == R)) return kAssignedArray;
  int32_t value = 0;
  const bool nullConstant = node.operands[1]->integerConstant(value) && value == 0;
  if (pointer(L) && integer(R) && !nullConstant) return kPointerFromInteger;
  if (integer(L) && pointerLike(R)) return kIntegerFromPointer;
  return std::nullopt;
}

std::string conditionalMismatch(const Ctype& thenType, const Ctype& elseType) {
  return "Pointer/array type mismatch in conditionnal expression.\n<" + spell(thenType, "arg2", "") +
         "> doesn't match <" + spell(elseType, "arg3", "") + ">\n";
}

// A member (of a member ...) of the structure a call returns: a value in R, not an object.
bool memberOfCallResult(const Expr& e) {
  const Expr* x = &e;
  while ((x->op == opDot || x->op == opBitField) && !x->operands.empty()) x = x->operands[0].get();
  return x != &e && x->isCall();
}

// The rule of one node whose operands are typed: its type, or the message.
Message typeNode(Expr& node) {
  const Ctype L = operandType(node, 0);
  const Ctype R = node.isBinary() ? operandType(node, 1) : Ctype();
  Ctype& result = node.valueType;
  // Nothing is stored into a member of a call's result, and no address is taken of it.
  if (!node.operands.empty() && memberOfCallResult(*node.operands[0]))
    for (const LvalueRule& rule : kLvalueRules)
      if (rule.op == node.op) return rule.message;
  switch (node.op) {
    case opCall:
      if (!(L && L->isFunctionOrPointerToFunction())) return kNotAFunction;
      result = calledFunction(L)->subtype;
      return std::nullopt;
    case opSubscript:
    case opDereference:
    case opTargetDereference:
      if (!pointerLike(L)) return kNotAPointer;
      result = L->subtype;
      return std::nullopt;
    case opArrow:
    case opTargetArrow: {
      const Ctype structure = subtypeOf(L);
      if (!pointerLike(L) || !aggregate(structure)) return kBadArrow;
      const Member* m = structure->findMember(node.member);
      if (!m) return "'struct " + structure->tagName + "' has no member named '" + node.member + "'";
      // Z-> designates the member's place: its value is the member's address.
      result = node.op == opArrow ? m->memberType : Ctype::derive(kindPointer, m->memberType);
      return std::nullopt;
    }
    case opDot: {
      if (!aggregate(L)) return "Request for member '" + node.member + "' in something not a structure or union.";
      const Member* m = L->findMember(node.member);
      if (!m) return "Struct '" + L->tagName + "' has no member named '" + node.member + "'.";
      // A structure a call returns is read from R at once; an array member would be
      // reached through its address after other code may have used R.
      if (array(m->memberType) && memberOfCallResult(node))
        return "Member '" + node.member + "' of a structure returned by a call: store the structure in a variable first.";
      // The value of an assignment or a comma is no object, and its members have no
      // address to be read from.
      if (node.operands[0]->op == opAssign || node.operands[0]->op == opComma)
        return "Member '" + node.member + "' of a structure value that is not an object: store the structure in a "
               "variable first.";
      result = m->memberType;
      return std::nullopt;
    }
    case opNot: {
      // !p of a pointer (or a function) is an int, as in C; the conversions make it p == 0.
      const Ctype value = decayed(L);
      if (!integer(value) && !pointer(value)) return kBadUnary;
      result = integer(value) ? value : truthType();
      return std::nullopt;
    }
    case opBitNot:
    case opUnaryPlus:
    case opNegate:
      if (!integer(L)) return kBadUnary;
      result = promotedOperand(node);
      return std::nullopt;
    case opPreIncrement:
    case opPreDecrement:
    case opPostIncrement:
    case opPostDecrement:
      if (!integer(L) && !pointer(L)) return kBadIncrement;
      result = L;
      return std::nullopt;
    case opKeep:
    case opTest:
      result = L;
      return std::nullopt;
    case opAddressOf:
      if (node.operands[0]->op == opBitField) return "Cannot take address of bit-field '" + node.operands[0]->member + "'.";
      result = Ctype::derive(kindPointer, L);
      return std::nullopt;
    case opSizeof:
      if (node.operands[0]->op == opBitField) return "'sizeof' applied to bit-field '" + node.operands[0]->member + "'.";
      result = Ctype::make(kindUnsignedLong);
      return std::nullopt;
    case opBitField:
      result = L;
      return std::nullopt;
    case opCast:
      return std::nullopt;  // the conversion's target, given when it was built
    case opMultiply:
    case opDivide:
    case opModulo:
    case opBitAnd:
    case opBitXor:
    case opBitOr: {
      const Ctype t = commonOfOperands(node);
      if (!t) return kBadArithmetic;
      result = t;
      return std::nullopt;
    }
    case opAdd:
      if (Ctype t = commonOfOperands(node)) result = t;
      else if (pointer(L) && integer(R)) result = L;
      else if (integer(L) && pointer(R)) result = R;
      else if (array(L) && integer(R)) result = Ctype::derive(kindPointer, L->subtype);
      else if (integer(L) && array(R)) result = Ctype::derive(kindPointer, R->subtype);
      else return kBadAdd;
      return std::nullopt;
    case opSubtract:
      if (Ctype t = commonOfOperands(node)) result = t;
      else if (pointer(L) && integer(R)) result = L;
      else if (array(L) && integer(R)) result = Ctype::derive(kindPointer, L->subtype);
      else if (pointerLike(L) && pointerLike(R) && sameType(L->subtype, R->subtype))
        result = Ctype::make(kindLong);  // signed, as q - p may be negative; an array of the element type too
      else return kBadSubtract;
      return std::nullopt;
    case opShiftLeft:
    case opShiftRight:
      if (!integer(L) || !integer(R)) return kBadShift;
      result = promotedOperand(node);  // the left operand alone decides
      return std::nullopt;
    case opLess:
    case opLessEqual:
    case opGreater:
    case opGreaterEqual:
    case opEqual:
    case opNotEqual: {
      const Ctype left = decayed(L), right = decayed(R);
      if (integer(left) && integer(right)) {
        // C's model converts as C does, warned of by the conversion pass.
        if (isOrdering(node.op) && !cIntegerModel() && !orderingAccepted(node)) return kSignedUnsigned;
      } else if (pointerLike(left) && pointerLike(right)) {
        if (!sameType(left->subtype, right->subtype) && !voidType(left->subtype) && !voidType(right->subtype))
          return kDistinctPointers;
      } else if (!comparesWithNull(node, left, right)) {
        return kBadComparison;
      }
      result = truthType();
      return std::nullopt;
    }
    case opLogicalAnd:
    case opLogicalOr:
      if (!scalar(decayed(L)) || !scalar(decayed(R))) return kBadLogical;
      result = truthType();
      return std::nullopt;
    case opConditional: {
      if (node.operands.size() != 3) return kMissingConditionalArgument;
      if (!scalar(decayed(L))) return kBadCondition;
      const Ctype thenType = decayed(operandType(node, 1));
      const Ctype elseType = decayed(operandType(node, 2));
      const Expr& thenValue = *node.operands[1];
      const Expr& elseValue = *node.operands[2];
      if (Ctype t = integer(thenType) && integer(elseType) ? commonOf(thenValue, elseValue) : Ctype()) result = t;
      else if (pointerLike(thenType) && pointerLike(elseType) && sameType(thenType->subtype, elseType->subtype))
        result = thenType;
      // A null pointer constant takes the other side's pointer type (c ? p : 0, c ? NULL : p).
      else if (pointerLike(thenType) && isNullPointerConstant(elseValue)) result = asPointer(thenType);
      else if (pointerLike(elseType) && isNullPointerConstant(thenValue)) result = asPointer(elseType);
      // Any other pointer meets a void pointer as a void pointer.
      else if (pointerLike(thenType) && pointerLike(elseType) && voidType(thenType->subtype)) result = thenType;
      else if (pointerLike(thenType) && pointerLike(elseType) && voidType(elseType->subtype)) result = elseType;
      else return conditionalMismatch(operandType(node, 1), operandType(node, 2));
      return std::nullopt;
    }
    case opAssign:
      result = L;
      return assignmentMessage(node, L, R);
    case opAddAssign:
    case opSubtractAssign:
      if (!L || L->isArray() || (L->isPointer() && !integer(R))) return kBadAddAssign;
      result = L;
      return std::nullopt;
    case opMultiplyAssign:
    case opDivideAssign:
    case opModuloAssign:
    case opAndAssign:
    case opXorAssign:
    case opOrAssign:
    case opShiftLeftAssign:
    case opShiftRightAssign:
      if (!integer(L) || !integer(R)) return kBadCompoundAssign;
      result = L;
      return std::nullopt;
    case opComma:
      result = decayed(R);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// The arguments of a call against the parameters of the function called: each must be
// accepted, and an integer argument of another type is cast to its parameter's type. An
// interrupt function is not called.
// Pointer parameters take their arguments as they are. Arguments past the parameters
// are the caller's business and stay untouched.
Message convertArguments(Expr& call) {
  const Expr& callee = *call.operands[0];
  const Ctype f = calledFunction(callee.valueType);
  if (!function(f)) return std::nullopt;  // refused by the typing already
  const std::string name = callee.isTerminal() && callee.terminal ? callee.terminal->name : "function_name";
  // A handler ends with retfie, which sets the global interrupt enables again.
  if (f->isInterrupt()) return "Interrupt function '" + name + "' called: only its interrupt vector runs it.";
  const size_t parameters = f->parameters.size();
  if (call.operands.size() - 1 < parameters)
    return "Missing parameter in function call.\n(function signature is : <" + spell(f, name, "") + ">).";
  for (size_t i = 1; i <= parameters; ++i) {
    const Ctype formal = f->parameters[i - 1]->type;
    ExprPtr& argument = call.operands[i];
    // The null pointer constant 0 becomes a pointer of the parameter's type.
    if (pointerLike(formal) && isNullConstant(*argument)) {
      Expr::wrapInCast(argument, formal);
      continue;
    }
    if (!formal || !formal->acceptsValueOf(argument->valueType))
      return "Incompatible parameter type in function call.\n(expected <" + spell(formal, "formal", "") +
             "> but found <" + spell(argument->valueType, "actual", "") + ">).";
    if (discardsVolatile(formal, argument->valueType))
      driver().parser.reportWarning("Passing argument " + std::to_string(i) + " of '" + name + "'" + kDiscardsVolatile);
    warnOfLostConstant(*argument, formal);
    if (!formal->sameAs(argument->valueType) && !formal->isPointerLike()) Expr::wrapInCast(argument, formal);
  }
  return std::nullopt;
}

// C's model: the operand in the slot promoted to int when it is narrower (a CAST
// marked as a promotion), then converted to `common` when that is another type.
void convertToCommon(ExprPtr& slot, const Ctype& common) {
  promoteInPlace(slot);
  if (common && common->kind != slot->valueType->kind) Expr::wrapInCast(slot, common);
}

// The two integer operands made the type the operation works in: balanced by rank in
// the dialect, converted to their usual arithmetic type in C's model.
void balance(ExprPtr& first, ExprPtr& second) {
  if (!cIntegerModel()) {
    Expr::balanceOperands(first, second);
    return;
  }
  const Ctype common = commonOf(*first, *second);
  convertToCommon(first, common);
  convertToCommon(second, common);
}

// The words of a type as messages quote them ("unsigned int").
std::string typeWord(const Ctype& t) {
  std::string text = spell(t, "", "");
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A signed operand compared with an unsigned one is converted to unsigned, so a
// negative value compares as a large one; warned of as GCC's -Wsign-compare does,
// unless the signed operand is a constant from 0 or a promoted unsigned type.
void warnOfSignCompare(const Expr& node) {
  const Ctype L = promotedOf(*node.operands[0]), R = promotedOf(*node.operands[1]);
  const Ctype common = arithmeticType(L, R);
  if (!common || !common->isUnsigned()) return;
  for (size_t k = 0; k < 2; ++k) {
    const Expr& side = *node.operands[k];
    const Ctype promoted = k == 0 ? L : R;
    if (!promoted->isSigned() || side.valueType->isUnsigned()) continue;
    int32_t value = 0;
    Ctype t;
    if (foldedConstant(side, value, t) && t && writtenValue(value, t) >= 0) continue;
    driver().parser.reportWarning("comparison of integer expressions of different signedness: '" +
                                  typeWord(L) + "' and '" + typeWord(R) + "'");
    return;
  }
}

// "+" and "-": integers are balanced; a pointer's offset is made 16 bits wide; an
// integer on the left of a pointer is moved to the right.
Message convertAdditive(Expr& node) {
  for (;;) {
    const Ctype L = node.operands[0]->valueType;
    const Ctype R = node.operands[1]->valueType;
    if (integer(L) && integer(R)) {
      balance(node.operands[0], node.operands[1]);
      return std::nullopt;
    }
    if (integer(R) && pointerLike(L)) {
      if (R->kind != kindLong && R->kind != kindUnsignedLong) Expr::wrapInCast(node.operands[1], Ctype::make(kindLong));
      return std::nullopt;
    }
    if (node.op == opAdd && integer(L) && pointerLike(R)) {
      std::swap(node.operands[0], node.operands[1]);
      continue;  // now a pointer plus an integer
    }
    if (node.op == opSubtract && pointerLike(L) && pointerLike(R) && sameType(L->subtype, R->subtype))
      return std::nullopt;
    return kBadPointerArithmetic;
  }
}

// The value of an assignment made the size of its target.
void castValueToTarget(Expr& node) {
  const Ctype L = node.operands[0]->valueType;
  if (bytes(L) != node.operands[1]->byteSize()) Expr::wrapInCast(node.operands[1], L);
}

// C's model: "v /= x" and "v %= x" divide in the usual arithmetic type of v and x, as
// "v = v / x" does, where that type is not v's own (a byte is promoted, or x is wider or
// unsigned): the quotient of x's value, not of x taken to v's width. The target is
// rewritten so wherever computing it twice changes nothing (a variable, *p, p->m, a[i]:
// still one read and one write of the object); one with side effects (*p++ /= x) or a
// bit-field keeps the compound form. The lowerings of the other compound assignments
// keep as many low bits as C's result.
void computeInCommonType(Expr& node) {
  Expr& target = *node.operands[0];
  const Ctype L = target.valueType;
  const Ctype common = arithmeticType(L, promotedOf(*node.operands[1]));
  if (target.sideEffectCount() != 0 || target.op == opBitField || !common || common->kind == L->kind) return;
  ExprPtr read = target.clone();
  // The target was marked as the object written; its copy is a value read.
  if (read->op == opTargetDereference) read->op = opDereference;
  if (read->op == opTargetArrow) read->op = opArrow;
  ExprPtr operation = Expr::makeBinary(node.op == opDivideAssign ? opDivide : opModulo, std::move(read),
                                       std::move(node.operands[1]));
  operation->valueType = common;
  balance(operation->operands[0], operation->operands[1]);
  node.operands[1] = std::move(operation);
  node.op = opAssign;
}

// The conversions of one node whose operands have had theirs.
Message convertNode(Expr& node) {
  if (node.isBinary() && node.operands.size() < 2) return std::nullopt;
  switch (node.op) {
    case opCall:
      return convertArguments(node);
    case opMultiply:
    case opDivide:
    case opModulo:
    case opBitAnd:
    case opBitXor:
    case opBitOr:
      balance(node.operands[0], node.operands[1]);
      return std::nullopt;
    case opAdd:
    case opSubtract:
      return convertAdditive(node);
    case opShiftLeft:
    case opShiftRight:
    case opShiftLeftAssign:
    case opShiftRightAssign: {
      if (node.op == opShiftLeft || node.op == opShiftRight) convertToCommon(node.operands[0], Ctype());
      // The shift count is always one byte.
      const Ctype count = node.operands[1]->valueType;
      if (!count || count->sizeInBits() != 8) Expr::wrapInCast(node.operands[1], Ctype::make(kindInt));
      return std::nullopt;
    }
    case opLess:
    case opLessEqual:
    case opGreater:
    case opGreaterEqual:
    case opEqual:
    case opNotEqual:
      // Only two integers are balanced: the null constant compared with a pointer stays
      // as it is, and the comparison tests the pointer against zero.
      if (integer(node.operands[0]->valueType) && integer(node.operands[1]->valueType)) {
        if (cIntegerModel()) warnOfSignCompare(node);
        balance(node.operands[0], node.operands[1]);
      }
      return std::nullopt;
    case opConditional:
      if (node.operands.size() != 3) return std::nullopt;
      if (integer(node.valueType)) {
        balance(node.operands[1], node.operands[2]);
      } else if (pointerLike(node.valueType)) {
        // The null pointer constant of c ? p : 0 becomes a pointer like the other side.
        for (size_t k = 1; k <= 2; ++k)
          if (integer(node.operands[k]->valueType)) Expr::wrapInCast(node.operands[k], node.valueType);
      }
      return std::nullopt;
    case opBitNot:
    case opUnaryPlus:
    case opNegate:
      convertToCommon(node.operands[0], Ctype());
      return std::nullopt;
    case opNot:
      // !p of a pointer is p == 0, an int.
      if (!pointerLike(node.operands[0]->valueType)) return std::nullopt;
      node.op = opEqual;
      node.appendOperand(Expr::makeLeaf(Centity::make("0", entityConstant, 0, Ctype::make(kindInt))));
      node.operands[1]->valueType = node.operands[1]->terminal->type;
      return std::nullopt;
    case opAddAssign:
    case opSubtractAssign:
      if (pointer(node.operands[0]->valueType)) {
        if (node.operands[1]->byteSize() != 2) Expr::wrapInCast(node.operands[1], Ctype::make(kindLong));
      } else {
        castValueToTarget(node);
      }
      return std::nullopt;
    case opAssign:
      if (discardsVolatile(node.operands[0]->valueType, node.operands[1]->valueType))
        driver().parser.reportWarning(std::string("Assignment") + kDiscardsVolatile);
      if (integer(node.operands[0]->valueType))
        warnOfLostConstant(*node.operands[1], node.operands[0]->valueType, node.operands[0]->bitWidth);
      castValueToTarget(node);
      return std::nullopt;
    case opDivideAssign:
    case opModuloAssign:
      if (cIntegerModel()) computeInCommonType(node);
      castValueToTarget(node);
      return std::nullopt;
    case opMultiplyAssign:
    case opAndAssign:
    case opXorAssign:
    case opOrAssign:
      castValueToTarget(node);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// The member a typed "." or "->" names, or nullptr.
const Member* namedMember(const Expr& node) {
  const Ctype L = operandType(node, 0);
  const Ctype structure = node.op == opDot ? L : node.op == opArrow ? subtypeOf(L) : Ctype();
  return aggregate(structure) ? structure->findMember(node.member) : nullptr;
}

// A typed "." or "->" that names a bit-field becomes the unit the field is in (the
// member access as it was, which reads and writes the whole unit) under a BITS node
// with the field's place in it.
void wrapBitField(Expr& node) {
  const Member* m = namedMember(node);
  if (!m || !m->isBitField()) return;
  auto unit = std::make_unique<Expr>();
  unit->assignFrom(node);
  node.op = opBitField;
  node.terminal = Centity();
  node.bitOffset = m->bitOffset;
  node.bitWidth = m->bitWidth;
  node.appendOperand(std::move(unit));
}

// The typing of a tree; `isUnit`: the tree is the unit under a BITS node, already wrapped.
Message typeTree(Expr& tree, bool isUnit) {
  if (tree.isTerminal()) {
    tree.valueType = tree.terminal ? tree.terminal->type : Ctype();
    return std::nullopt;
  }
  for (ExprPtr& operand : tree.operands)
    if (Message m = typeTree(*operand, tree.op == opBitField)) return m;
  if (Message m = typeNode(tree)) return m;
  if (!isUnit) wrapBitField(tree);
  return std::nullopt;
}

// Whether evaluating the tree reads a volatile object, which is an effect of its own:
// a variable, an element or member, or a pointee of a volatile type, whose address is
// not all that is taken.
bool readsVolatile(const Expr& tree) {
  if (tree.op == opAddressOf) return false;
  const bool object = tree.isTerminal() ? tree.terminal && !tree.terminal->isConstant()
                                        : tree.op == opDereference || tree.op == opSubscript ||
                                              tree.op == opArrow || tree.op == opDot;
  if (object && tree.valueType && tree.valueType->isVolatile) return true;
  for (const ExprPtr& operand : tree.operands)
    if (readsVolatile(*operand)) return true;
  return false;
}

void printTree(const Expr& root, int plainFlag, int typedFlag) {
  if (driver().debugFlags & plainFlag) std::cout << root.dumpTree(false) << "\n";
  if (driver().debugFlags & typedFlag) std::cout << root.dumpTree(true) << "\n";
}

}  // namespace

Message checkExpression(Expr& root) {
  printTree(root, DEBUG_EXPR_BEFORE, DEBUG_EXPR_BEFORE_T);
  if (Message m = computeTypes(root)) return m;
  if (Message m = checkVoidUse(root, true)) return m;
  simplifyTree(root);
  // The simplification may have changed shapes (members resolved, "&*" removed).
  if (Message m = computeTypes(root)) return m;
  if (Message m = checkLvalues(root)) return m;
  if (Message m = insertConversions(root)) return m;
  if (root.sideEffectCount() == 0 && !readsVolatile(root)) return kNoEffect;
  while (simplifyTree(root) != 0) {
  }
  narrowPromotions(root);
  printTree(root, DEBUG_EXPR_AFTER, DEBUG_EXPR_AFTER_T);
  return std::nullopt;
}

Message computeTypes(Expr& tree) { return typeTree(tree, false); }

Message checkVoidUse(Expr& tree, bool topLevel) {
  for (size_t k = 0; k < tree.operands.size(); ++k) {
    // The left operand of "," is discarded, and its right one as much as "," itself.
    const bool discarded = tree.op == opComma && (k == 0 || topLevel);
    if (Message m = checkVoidUse(*tree.operands[k], discarded)) return m;
  }
  if (!tree.isCall() || topLevel || tree.operands.empty()) return std::nullopt;
  const Ctype f = calledFunction(tree.operands[0]->valueType);
  if (function(f) && voidType(f->subtype)) return kVoidValue;
  return std::nullopt;
}

Message checkLvalues(Expr& tree) {
  for (ExprPtr& operand : tree.operands)
    if (Message m = checkLvalues(*operand)) return m;
  if (tree.operands.empty()) return std::nullopt;
  Expr& target = *tree.operands[0];
  for (const LvalueRule& rule : kLvalueRules) {
    if (rule.op != tree.op) continue;
    if (rule.requirement == notAConstant) {
      int32_t value = 0;
      return target.integerConstant(value) ? Message(rule.message) : std::nullopt;
    }
    if (!target.isLvalue()) return rule.message;
    // The lowering then computes the target's address rather than its value.
    if (target.op == opDereference) target.op = opTargetDereference;
    else if (target.op == opArrow) target.op = opTargetArrow;
    return std::nullopt;
  }
  return std::nullopt;
}

void warnOfLostConstant(const Expr& value, const Ctype& to, int32_t fieldBits) {
  int32_t constant = 0;
  if (!integer(to) || !value.integerConstant(constant)) return;
  if (std::optional<std::string> warning = lostConstantWarning(constant, value.valueType, to, fieldBits))
    driver().parser.report(*warning);
}

void promoteInPlace(ExprPtr& slot) {
  const Ctype t = slot->valueType;
  const Ctype promoted = promotedOf(*slot);
  if (!t || !promoted || promoted->kind == t->kind) return;
  Expr::wrapInCast(slot, promoted);
  slot->isPromotion = true;
}

Message insertConversions(Expr& tree) {
  if (tree.isTerminal()) {
    if (!tree.isFunctionName()) return std::nullopt;
    // A function used as a value stands for its address.
    ExprPtr name = tree.clone();
    tree.terminal = Centity();
    tree.op = opAddressOf;
    tree.appendOperand(std::move(name));
    return computeTypes(tree);
  }
  for (size_t k = 0; k < tree.operands.size(); ++k) {
    // A called function's name stays a name. Any other callee (an element of a table
    // of functions, a call that yields a function pointer) is an expression like the
    // rest: its indexes need their widths and its calls their checks.
    if (k == 0 && tree.isCall() && tree.operands[0]->isTerminal()) continue;
    if (Message m = insertConversions(*tree.operands[k])) return m;
  }
  return convertNode(tree);
}

}  // namespace vorn
