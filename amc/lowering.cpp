// Expression lowering: one recursive walk over a checked tree that appends abstract
// machine code and delivers each node's value where its parent asked for it.
//
// Every node goes through `lower`, the entry: the node's own code first, then the
// caller's mode applied to where the value ended. A value on the stack is popped into R
// when R was asked for, and a discarded expression ends with CleanStack, which pops
// whatever it left. The one exception is an assignment or increment target ("ZU*",
// "Z->"): its address must stay in P for the in-place operation that follows, so
// targets are lowered by `address`, which skips the entry.
//
// Sizes: the size of a value is that of its type, except that an array stands for its
// address and counts 2 bytes wherever a pushed value's size is taken.
#include "amc/lowering.h"

#include "amc/bit_fields.h"
#include "amc/code_list.h"
#include "driver/compiler_driver.h"
#include "semantic/internal_check.h"

namespace vorn {

namespace {

int32_t valueSize(const Expr& e) {
  return e.valueType && e.valueType->isArray() ? 2 : e.byteSize();
}

// The pointer step of a type: its pointee's or element's size, a structure's own size,
// 0 for anything else.
int32_t scaleOf(const Ctype& t) { return t ? t->elementSize() : 0; }

bool isArrayTerminal(const Expr& e) { return e.isTerminal() && !e.terminal.isNull() && e.terminal->isArray(); }

// A structure a call returns arrives in R, which starts at R0, address 0 of the access
// bank (the prologue's RAM map): the structure's address is that constant, and a member
// is at R0 plus its offset until the next use of R. The checks let only members be
// taken of it, and only members that are read at once (no array).
constexpr int32_t kResultAddress = 0;

// "U&" over a call: the address of the structure the call returns.
bool isResultAddress(const Expr& e) {
  return e.op == opAddressOf && e.operands.size() == 1 && e.operands[0]->isCall();
}

// The conditions of the comparisons: with a constant 0 on the left, on the right, or
// neither, each for a signed and an unsigned left operand. An unsigned value is never
// below 0, so four cells are constant; choosing one of those warns.
struct ComparisonRow {
  int32_t op;
  int32_t leftZeroSigned, leftZeroUnsigned;
  int32_t rightZeroSigned, rightZeroUnsigned;
  int32_t bothSigned, bothUnsigned;
};
// operator        0 op R, s     0 op R, u      L op 0, s     L op 0, u      s          u
constexpr ComparisonRow kComparisons[] = {
    {opLess,         cond::GtZero, cond::NeZero,  cond::LtZero, cond::False,   cond::Lt,  cond::Ult},
    {opLessEqual,    cond::GeZero, cond::True,    cond::LeZero, cond::EqZero,  cond::Le,  cond::Ule},
    {opGreater,      cond::LtZero, cond::False,   cond::GtZero, cond::NeZero,  cond::Gt,  cond::Ugt},
    {opGreaterEqual, cond::LeZero, cond::EqZero,  cond::GeZero, cond::True,    cond::Ge,  cond::Uge},
    {opEqual,        cond::EqZero, cond::EqZero,  cond::EqZero, cond::EqZero,  cond::Eq,  cond::Ueq},
    {opNotEqual,     cond::NeZero, cond::NeZero,  cond::NeZero, cond::NeZero,  cond::Ne,  cond::Une},
};

// The in-place operation of each compound assignment, for a signed and an unsigned
// target where the two differ.
struct CompoundRow {
  int32_t op;
  int32_t onSigned, onUnsigned;
};
// operator           signed (or other)   unsigned
constexpr CompoundRow kCompounds[] = {
    {opAddAssign,        op::IPAddN,      op::IPAddN},
    {opSubtractAssign,   op::IPSubN,      op::IPSubN},
    {opMultiplyAssign,   op::IPMulN,      op::IPMulN},
    {opDivideAssign,     op::IPDivN,      op::IPDivNU},
    {opModuloAssign,     op::IPModN,      op::IPModNU},
    {opAndAssign,        op::IPBAndN,     op::IPBAndN},
    {opXorAssign,        op::IPBXorN,     op::IPBXorN},
    {opOrAssign,         op::IPBOrN,      op::IPBOrN},
    {opShiftLeftAssign,  op::IPLshiftNU,  op::IPLshiftNU},
    {opShiftRightAssign, op::IPRshiftN,   op::IPRshiftNU},
};

// The operations on the top of the stack that take the right operand in R (or, for the
// bitwise ones, as an immediate constant), for a signed and an unsigned result.
struct StackRow {
  int32_t op;
  int32_t onSigned, onUnsigned;
};
// operator      signed      unsigned
constexpr StackRow kStackOperations[] = {
    {opMultiply, op::MulN,  op::MulN},
    {opDivide,   op::DivN,  op::DivNU},
    {opModulo,   op::ModN,  op::ModNU},
    {opBitAnd,   op::BAndN, op::BAndN},
    {opBitOr,    op::BOrN,  op::BOrN},
    {opBitXor,   op::BXorN, op::BXorN},
};

class Lowering : private ExpressionWalk {
 public:
  explicit Lowering(CodeList& list) : list_(list), bitFields_(list, *this) {}

  LowerResult lower(Expr& e, int mode);

 private:
  LowerResult operand(Expr& e, int mode) override { return lower(e, mode); }
  void addressInP(Expr& e) override { address(e); }
  void pushTruth(Expr& e);
  LowerResult node(Expr& e, int mode);
  LowerResult address(Expr& target);
  LowerResult terminal(Expr& e, int mode);
  LowerResult assignment(Expr& e, int mode);
  LowerResult unary(Expr& e, int mode);
  LowerResult increment(Expr& e, int mode);
  LowerResult test(Expr& e);
  LowerResult binary(Expr& e, int mode);
  LowerResult comparison(Expr& e);
  LowerResult stackOperation(Expr& e, const StackRow& row);
  LowerResult shift(Expr& e);
  LowerResult logical(Expr& e);
  LowerResult additive(Expr& e);
  LowerResult compound(Expr& e, int mode);
  LowerResult conditional(Expr& e, int mode);
  LowerResult call(Expr& e, int mode);
  void resultAddress(Expr& call, int32_t offset);
  static const Member& member(const Expr& e);
  void cast(int32_t to, int32_t from, bool isSigned);
  static int32_t bytesLeft(const Expr& e, LowerResult result);
  void drop(int32_t n);

  void emit(int32_t opcode, int32_t n = 0, const Centity& e = 0, int32_t k = 0) {
    list_.append(AbstractInstr::makeSized(n, opcode, e, k));
  }
  void emitImmediate(int32_t opcode, int32_t n, const Centity& e, int32_t k) {
    AbstractInstr instr = AbstractInstr::makeSized(n, opcode, e);
    instr.setImmediate(k);
    list_.append(instr);
  }
  void emitText(int32_t opcode, const std::string& text, int32_t k = 0) {
    list_.append(AbstractInstr::makeText(opcode, text, k));
  }

  CodeList& list_;
  BitFieldLowering bitFields_;
  // No operand of an enclosing node is on the stack: the walk is at the statement's
  // root, or in what the root discards.
  bool statementLevel_ = true;
};

// The entry. The caller's mode is applied to where the node left its value:
//
// - An address the node computed into P (a "Z->" member address such as &p->m, or a
//   "ZU*") is a value like any other once it is not a target: pushed (PushP) when the
//   stack was asked for, pushed and popped into R (PushP, PopNR(2): the code generator
//   has no direct P-to-R move) when R was. Every operand, condition, branch value and
//   conversion goes through here, so q == &p->m, &p->m + 1 and c ? &p->a : &p->b find
//   the address where they find any other value. Call arguments push it with the
//   equivalent PushPtr of register 1 (see call).
// - A value on the stack is popped into R when R was asked for.
// - Discarding appends CleanStack, which pops everything pushed since the statement
//   began. That is what a discarded statement needs, and also the parts it discards in
//   turn ("," and a discarded "?:" keep nothing on the stack around their parts). But
//   a part discarded inside an operand, as y++ in x + (y++, z), has the operands before
//   it on the stack: it drops exactly the bytes it left itself instead.
LowerResult Lowering::lower(Expr& e, int mode) {
  const bool outermost = statementLevel_;
  if (mode != Discard) statementLevel_ = false;
  LowerResult result = node(e, mode);
  statementLevel_ = outermost;
  if (mode == Discard) {
    if (outermost)
      emit(op::CleanStack);
    else
      drop(bytesLeft(e, result));
    return result;
  }
  if (result == InP) {
    emit(op::PushP);
    if (mode == ToStack) return OnStack;
    emit(op::PopNR, 2);
    return InR;
  }
  if (mode == ToR && result == OnStack) {
    emit(op::PopNR, valueSize(e));
    result = InR;
  }
  return result;
}

// What a node lowered discarding leaves on the stack: the value of an operator that
// pushes it whatever the mode. An assignment has popped its value into the target, and
// the parts of "," and "?:" have dropped theirs.
int32_t Lowering::bytesLeft(const Expr& e, LowerResult result) {
  if (result != OnStack || e.op == opAssign || e.op == opComma || e.op == opConditional) return 0;
  return valueSize(e);
}

// Pops n bytes into R, which holds nothing at this point, four at a time at most (R0
// has room for a block of 32).
void Lowering::drop(int32_t n) {
  for (; n > 0; n -= 4) emit(op::PopNR, n < 4 ? n : 4);
}

// The target of an assignment or increment that is not a variable: its address is left
// in P, where the in-place operation after it works.
LowerResult Lowering::address(Expr& target) { return node(target, ToR); }

LowerResult Lowering::node(Expr& e, int mode) {
  if (e.isTerminal()) return terminal(e, mode);
  if (e.op == opBitField) return bitFields_.read(e);
  if (e.op == opAssign) return assignment(e, mode);
  if (e.op == opConditional) return conditional(e, mode);
  if (e.isBinary()) return binary(e, mode);
  if (e.isUnary()) return unary(e, mode);
  if (e.isCall()) return call(e, mode);
  return OnStack;  // SUBSCR, which the parser never builds
}

LowerResult Lowering::terminal(Expr& e, int mode) {
  const Centity& v = e.terminal;
  if (mode == ToStack) {
    if (v->isArray())
      emit(op::PushAddr, 0, v);
    else
      emit(op::PushN, v->sizeInBytes(), v);
    return OnStack;
  }
  if (v->isArray())
    emit(op::MovAddrToR, 0, v);
  else
    emit(op::MovNtoR, v->sizeInBytes(), v);
  return InR;
}

// The value on top converted from `from` to `to` bytes.
// A cast to void leaves the value where it is, for the statement's CleanStack to drop.
void Lowering::cast(int32_t to, int32_t from, bool isSigned) {
  if (to != from && to != 0) emit(isSigned ? op::CastN_N : op::CastN_NU, to, 0, from);
}

LowerResult Lowering::assignment(Expr& e, int mode) {
  Expr& target = *e.operands[0];
  Expr& value = *e.operands[1];
  if (target.op == opBitField) return bitFields_.assign(e, mode);
  const int32_t n = valueSize(e);
  lower(value, ToStack);
  cast(n, valueSize(value), value.isSignedValue());
  if (target.isTerminal()) {
    if (mode == Discard) {
      emit(op::PopNto, n, target.terminal);
      return OnStack;
    }
    emit(op::MovTosToN, n, target.terminal);
  } else {
    address(target);
    if (mode == Discard) {
      emit(op::PopPtrIndirectN, n);
      return OnStack;
    }
    emit(op::MovTosToPtrIndirectN, n);
  }
  if (mode == ToR) {
    emit(op::PopNR, n);
    return InR;
  }
  return OnStack;
}

// The member a "->" or "Z->" names in the structure its operand points to. The checks
// have made sure it exists.
const Member& Lowering::member(const Expr& e) {
  const Ctype& pointer = e.operands[0]->valueType;
  const Member* sm = pointer && pointer->subtype ? pointer->subtype->findMember(e.member) : nullptr;
  if (sm == nullptr) internalAssertFailed("flatten", "sm != 0");
  return *sm;
}

LowerResult Lowering::unary(Expr& e, int mode) {
  if (e.op == opAddressOf && e.operands[0]->isTerminal()) {
    emit(op::PushAddr, 0, e.operands[0]->terminal);
    return OnStack;
  }
  if (e.op == opPreIncrement || e.op == opPreDecrement || e.op == opPostIncrement || e.op == opPostDecrement)
    return increment(e, mode);
  if (e.op == opTest) return test(e);

  Expr& x = *e.operands[0];
  const int32_t n = valueSize(e);
  const bool isMember = e.op == opArrow || e.op == opTargetArrow;
  const int32_t offset = isMember ? member(e).offset : 0;
  if (isResultAddress(e)) {
    resultAddress(x, 0);
  } else if (isMember && isResultAddress(x)) {
    resultAddress(*x.operands[0], offset);  // the member's own address
  } else if (e.op == opNot) {
    pushTruth(x);
  } else {
    lower(x, ToStack);
    if (offset != 0) emit(op::AddCst8TOS16, 0, 0, offset);
  }
  switch (e.op) {
    case opArrow:
      if (!member(e).memberType->isArray()) emit(op::IndirectN, n);
      break;
    case opNot: emit(op::LNotN, n); break;  // a bit-field's truth was pushed instead of its value
    case opBitNot: emit(op::BNotN, n); break;
    case opNegate: emit(op::NegN, n); break;
    case opDereference:
      // An array stands for its address; so does a function, which is called through
      // the pointer's value: neither is loaded.
      if (!x.valueType->subtype->isArray() && !x.valueType->subtype->isFunction()) emit(op::IndirectN, n);
      break;
    case opCast: cast(n, valueSize(x), x.isSignedValue()); break;
    case opTargetDereference:
    case opTargetArrow:
      emit(op::PopP);
      return InP;
    case opKeep:
      if (n == 1)
        emit(op::Pop8RL);
      else
        emit(op::PopNR, n);
      return InR;
    default: break;  // U+; "." and SIZEOF are gone by now
  }
  return OnStack;
}

// ++ and --. A variable is stepped in place by IncN/DecN, or for a pointer with a step
// above 1 by IPAddN/IPSubN, which leaves P at it; any other target is stepped through P
// after its address has been computed there.
LowerResult Lowering::increment(Expr& e, int mode) {
  Expr& target = *e.operands[0];
  if (target.op == opBitField) return bitFields_.modify(e, mode);
  const bool up = e.op == opPreIncrement || e.op == opPostIncrement;
  const bool prefix = e.op == opPreIncrement || e.op == opPreDecrement;
  const int32_t n = valueSize(e);
  const int32_t step = scaleOf(target.valueType) != 0 ? scaleOf(target.valueType) : 1;

  if (!target.isTerminal()) {
    address(target);
    const auto load = [&]() { emit(mode == ToR ? op::PtrIndirectNtoR : op::PushPtrIndirectN, n); };
    if (!prefix && mode != Discard) load();
    if (step == 1)
      emit(up ? op::IncN : op::DecN, n, 0, 1);
    else
      emit(op::AddCst16PtrIndirect, up ? step : -step, 0, 1);
    if (prefix && mode != Discard) load();
    return Done;
  }

  const Centity& v = target.terminal;
  const auto bump = [&]() {
    if (step == 1)
      emit(up ? op::IncN : op::DecN, n, v);
    else
      emitImmediate(up ? op::IPAddN : op::IPSubN, 2, v, step);
  };
  if (mode == Discard) {
    bump();
    return Done;
  }
  if (prefix) {
    bump();
    if (mode == ToR) {
      if (step == 1)
        emit(op::MovNtoR, n, v);
      else
        emit(op::PtrIndirectNtoR, n);
      return InR;
    }
    if (step == 1)
      emit(op::PushN, n, v);
    else
      emit(op::PushPtrIndirectN, n);
    return OnStack;
  }
  emit(op::PushN, n, v);
  bump();
  if (mode == ToR) {
    emit(op::PopNR, n);
    return InR;
  }
  return OnStack;
}

// "Test": Z is set when the value is zero. A variable or constant is tested where it is;
// an array (whose address is the value) is pushed like any other expression.
LowerResult Lowering::test(Expr& e) {
  Expr& x = *e.operands[0];
  const int32_t n = valueSize(x);
  int32_t c = 0;
  if (!x.isTerminal() || isArrayTerminal(x)) {
    pushTruth(x);
    emit(op::PopTestN, n);
  } else if (x.integerConstant(c)) {
    emit(op::TestN, n, 0, c);
  } else {
    emit(op::TestN, n, x.terminal);
  }
  return InZ;
}

LowerResult Lowering::binary(Expr& e, int mode) {
  switch (e.op) {
    case opAdd:
    case opSubtract: return additive(e);
    case opComma:
      lower(*e.operands[0], Discard);
      return lower(*e.operands[1], mode);
    case opLogicalAnd:
    case opLogicalOr: return logical(e);
    case opShiftLeft:
    case opShiftRight: return shift(e);
    case opLess:
    case opLessEqual:
    case opGreater:
    case opGreaterEqual:
    case opEqual:
    case opNotEqual: return comparison(e);
    default: break;
  }
  for (const StackRow& row : kStackOperations)
    if (row.op == e.op) return stackOperation(e, row);
  return compound(e, mode);
}

LowerResult Lowering::comparison(Expr& e) {
  Expr& left = *e.operands[0];
  Expr& right = *e.operands[1];
  const bool s = left.isSignedValue();
  int32_t c = 0;
  const bool lz = left.integerConstant(c) && c == 0;
  const bool rz = right.integerConstant(c) && c == 0;
  const ComparisonRow* row = nullptr;
  for (const ComparisonRow& r : kComparisons)
    if (r.op == e.op) row = &r;

  int32_t condition;
  if (lz) {
    lower(right, ToR);
    condition = s ? row->leftZeroSigned : row->leftZeroUnsigned;
  } else if (rz) {
    lower(left, ToR);
    condition = s ? row->rightZeroSigned : row->rightZeroUnsigned;
  } else {
    lower(left, ToStack);
    lower(right, ToR);
    condition = s ? row->bothSigned : row->bothUnsigned;
  }
  if (condition == cond::False) driver().parser.reportWarning("The condition is always false");
  if (condition == cond::True) driver().parser.reportWarning("The condition is always true");
  emit(op::CompareN, valueSize(left), 0, condition);
  return OnStack;
}

// *, /, % with R in R; &, |, ^ with R in R or as an immediate constant.
LowerResult Lowering::stackOperation(Expr& e, const StackRow& row) {
  Expr& left = *e.operands[0];
  Expr& right = *e.operands[1];
  const bool bitwise = e.op == opBitAnd || e.op == opBitOr || e.op == opBitXor;
  const int32_t opcode = e.isSignedValue() ? row.onSigned : row.onUnsigned;
  const int32_t n = bitwise ? valueSize(left) : valueSize(e);
  lower(left, ToStack);
  int32_t c = 0;
  if (bitwise && right.integerConstant(c)) {
    emitImmediate(opcode, n, 0, c);
  } else {
    lower(right, ToR);
    emit(opcode, n);
  }
  return OnStack;
}

// Shifts by a constant take the forms that move whole bytes where they can; any other
// count goes to R (W: the checks make it one byte).
LowerResult Lowering::shift(Expr& e) {
  Expr& left = *e.operands[0];
  Expr& right = *e.operands[1];
  const bool toLeft = e.op == opShiftLeft;
  const bool s = left.isSignedValue();
  const int32_t n = valueSize(left);
  lower(left, ToStack);
  int32_t c = 0;
  if (right.integerConstant(c)) {
    if (c == 0) return OnStack;
    if (n == 1) {
      emit(toLeft ? op::LshiftNU : s ? op::RshiftN : op::RshiftNU, 1, 0, c);
      return OnStack;
    }
    if (n == 2 && (c == 8 || c >= 16)) {
      emit(toLeft ? op::LShiftN8U : s ? op::RShiftN8 : op::RShiftN8U, 2, 0, c);
      return OnStack;
    }
    if (n == 4 && (c % 8 == 0 || c > 31) && (toLeft || !s)) {
      emit(toLeft ? op::LShiftN8U : op::RShiftN8U, 4, 0, c);
      return OnStack;
    }
  }
  lower(right, ToR);
  emit(toLeft ? op::LshiftNU : s ? op::RshiftN : op::RshiftNU, n, 0, 0);
  return OnStack;
}

// && and ||: the result byte is pushed first (0 for &&, 1 for ||) and changed only when
// both operands' tests fall through to the end.
LowerResult Lowering::logical(Expr& e) {
  const bool isAnd = e.op == opLogicalAnd;
  const std::string end = driver().newLocalLabel();
  emit(op::PushN, 1, 0, isAnd ? 0 : 1);
  for (int k = 0; k < 2; ++k) {
    Expr& operand = *e.operands[k];
    pushTruth(operand);
    emit(op::PopTestN, valueSize(operand));
    emitText(op::GotoLabelIf, end, isAnd ? 0 : 1);
  }
  emit(isAnd ? op::Inc8TOS : op::Dec8TOS);
  emitText(op::PutLabel, end);
  return OnStack;
}

// + and -, with the pointer forms: the integer operand is scaled by the size of what
// the pointer points to, and the difference of two pointers is divided by it.
LowerResult Lowering::additive(Expr& e) {
  Expr& left = *e.operands[0];
  Expr& right = *e.operands[1];
  const bool plus = e.op == opAdd;
  const int32_t scale = scaleOf(left.valueType);
  const int32_t addOrSub = plus ? op::AddN : op::SubN;
  const bool bothPointers = left.valueType->isPointerLike() && right.valueType && right.valueType->isPointerLike();

  if (scale == 0) {
    lower(left, ToStack);
    lower(right, ToR);
    emit(addOrSub, valueSize(e));
    return OnStack;
  }
  if (!plus && bothPointers) {
    lower(left, ToStack);
    lower(right, ToR);
    if (scale == 1) {
      emit(op::SubN, 2);
    } else if (scale == 2) {
      emit(op::SubPtrScale2);
    } else {
      emit(op::SubN, 2);
      emit(op::MovConst16toR, 0, 0, scale);
      emit(op::DivN, 2);  // the byte difference is signed: q - p < 0 divides as such
    }
    return OnStack;
  }
  int32_t c = 0;
  if (right.integerConstant(c)) {
    const int32_t k = c * scale;
    if (isArrayTerminal(left)) {
      emit(op::PushAddr, 0, left.terminal, plus ? k : -k);
    } else {
      lower(left, ToStack);
      emit(op::MovConst16toR, 0, 0, k);
      emit(addOrSub, 2);
    }
    return OnStack;
  }
  lower(left, ToStack);
  if (scale == 1) {
    lower(right, ToR);
    emit(addOrSub, 2);
  } else if (scale == 2) {
    lower(right, ToR);
    emit(plus ? op::Add16scale2 : op::Sub16scale2);
  } else {
    lower(right, ToStack);
    emit(op::MovConst16toR, 0, 0, scale);
    emit(op::MulN, 2);
    emit(op::PopNR, 2);
    emit(addOrSub, 2);
  }
  return OnStack;
}

// Compound assignments work in place: on the variable, or on the object P points to
// once the target's address is there. R is saved on the stack while that address is
// computed.
LowerResult Lowering::compound(Expr& e, int mode) {
  Expr& target = *e.operands[0];
  Expr& right = *e.operands[1];
  if (target.op == opBitField) return bitFields_.modify(e, mode);
  const int32_t n = valueSize(e);
  const int32_t scale = scaleOf(e.valueType) != 0 ? scaleOf(e.valueType) : 1;
  const bool u = e.valueType->isUnsigned();

  int32_t c = 0;
  const bool constant = right.integerConstant(c);
  if (!constant) {
    lower(right, ToR);
    if (scale == 2) {
      emit(op::Double16R);
    } else if (scale == 4) {
      emit(op::Quad16R);
    } else if (scale > 1) {
      emit(op::PushN, n, 0, scale);
      emit(op::MulN, n);
      emit(op::PopNR, n);
    }
  }

  Centity place = 0;
  if (target.isTerminal()) {
    place = target.terminal;
  } else {
    if (!constant) emit(op::PushNR, valueSize(right));
    address(target);
    if (!constant) emit(op::PopNR, valueSize(right));
  }

  int32_t opcode = op::None;
  for (const CompoundRow& row : kCompounds)
    if (row.op == e.op) opcode = u ? row.onUnsigned : row.onSigned;
  if (constant)
    emitImmediate(opcode, n, place, c * scale);
  else
    emit(opcode, n, place);

  const bool byName = !place.isNull() && n == 1;
  if (mode == ToStack) {
    if (byName)
      emit(op::PushN, 1, place);
    else
      emit(op::PushPtrIndirectN, n);
    return OnStack;
  }
  if (mode == ToR) {
    if (byName)
      emit(op::MovNtoR, 1, place);
    else
      emit(op::PtrIndirectNtoR, n);
    return InR;
  }
  return Done;
}

// A value only tested for zero, pushed: a bit-field's bits in place, unshifted.
void Lowering::pushTruth(Expr& e) {
  if (e.op == opBitField)
    bitFields_.truth(e);
  else
    lower(e, ToStack);
}

// c ? a : b. Both values arrive where the caller asked; on the stack the code generator
// must not count a's bytes on the path that enters at the else label.
LowerResult Lowering::conditional(Expr& e, int mode) {
  Expr& condition = *e.operands[0];
  Expr& thenValue = *e.operands[1];
  Expr& elseValue = *e.operands[2];
  const std::string end = driver().newLocalLabel();
  const std::string otherwise = driver().newLocalLabel();
  pushTruth(condition);
  emit(op::PopTestN, valueSize(condition));
  emitText(op::GotoLabelIf, otherwise, 0);
  lower(thenValue, mode);
  emitText(op::GotoLabel, end);
  if (mode == ToStack) emit(op::TouchStack, 0, 0, -valueSize(thenValue));
  emitText(op::PutLabel, otherwise);
  const LowerResult result = lower(elseValue, mode);
  emitText(op::PutLabel, end);
  return result;
}

// Arguments are pushed last to first; the callee removes none of them, CallFunction and
// CallTos drop them after the call. The result comes back in RL (one byte) or R.
LowerResult Lowering::call(Expr& e, int mode) {
  int32_t argumentBytes = 0;
  for (std::size_t k = e.operands.size() - 1; k >= 1; --k) {
    Expr& argument = *e.operands[k];
    if (node(argument, ToStack) == InP) emit(op::PushPtr, 0, 0, 1);
    argumentBytes += valueSize(argument);
  }
  Expr& callee = *e.operands[0];
  if (callee.isTerminal() && callee.terminal->isFunction()) {
    emit(op::CallFunction, 0, callee.terminal, argumentBytes);
  } else if (callee.isTerminal()) {
    emit(op::PushN, 2, callee.terminal);
    emit(op::CallTos, 0, 0, argumentBytes);
  } else {
    lower(callee, ToStack);
    emit(op::CallTos, 0, 0, argumentBytes);
  }
  const int32_t n = valueSize(e);
  if (mode == ToStack) {
    emit(n == 1 ? op::Push8RL : op::PushNR, n == 1 ? 0 : n);
    return OnStack;
  }
  if (mode == ToR && n == 1) emit(op::Mov8RLtoR);
  return InR;
}

// The call, its structure left in R, then the constant address of the structure's byte
// `offset` pushed.
void Lowering::resultAddress(Expr& callNode, int32_t offset) {
  call(callNode, Discard);
  emit(op::PushN, 2, 0, kResultAddress + offset);
}

}  // namespace

LowerResult lower(CodeList& list, Expr& root, int mode) { return Lowering(list).lower(root, mode); }

}  // namespace vorn
