// Bit-field lowering. A field of w bits at bit b of a unit of n bytes (the size of its
// declared type) is worked on with the unit's own n-byte operations:
//
//   read        push U; unsigned: U >> b, & mask; signed: U << (8n-b-w), >> (8n-w)
//   test        push U; & (mask << b)                    (no shift: zero when the field is)
//   x.f = v     push v; & mask, << b; push U; & ~(mask << b); pop R; | R; pop into U
//   x.f = k     (w = 1, k constant) SetBit8 or ClearBit8 of bit b: one bsf or bcf
//   x.f ^= k    (w = 1, k odd, value unused) ToggleBit8 of bit b: one btg
//   x.f op= v   R := U; push R three times; the field read from the top copy; op v;
//               & mask, << b; pop R; ^ R; & (mask << b); pop R; ^ R: the lowest copy
//               with the bits that changed flipped; written
//
// (The immediate forms of & and | load W, which is R for one byte: what R holds must
// be used before them, so a compound assignment merges its new bits by two exclusive
// ors instead of an and and an or.)
//
// U is read once and written once, so a volatile register sees one access of each. A
// unit reached through P has its address saved on the stack while the operand of a
// compound assignment is computed, and P set from it again for the write. The value of
// an assignment is the field's new value, read back from the unit written, so that it
// is truncated (and sign-extended) as the field holds it.
#include "amc/bit_fields.h"

#include <cstdint>

#include "amc/code_list.h"
#include "semantic/internal_check.h"

namespace vorn {

struct BitFieldLowering::Field {
  explicit Field(Expr& field)
      : unit(*field.operands[0]),
        named(unit.isTerminal() ? unit.terminal : Centity()),
        type(field.valueType),
        n(field.byteSize()),
        bit(field.bitOffset),
        width(field.bitWidth),
        isSigned(field.isSignedValue()) {}

  int32_t unitBits() const { return 8 * n; }
  // The field's bits at bit 0, and in their place in the unit.
  int32_t mask() const { return static_cast<int32_t>(width >= 32 ? ~uint32_t{0} : (uint32_t{1} << width) - 1); }
  int32_t placed() const { return static_cast<int32_t>(static_cast<uint32_t>(mask()) << bit); }
  bool fillsUnit() const { return width == unitBits(); }

  Expr& unit;
  Centity named;  // the unit's variable; null when the unit is reached through P
  Ctype type;     // the field's declared type, the unit's
  int32_t n, bit, width;
  bool isSigned;
};

namespace {

// The operation on the top of the stack of each compound assignment, for a signed and an
// unsigned field; the shifts take their count in R (or as K when constant).
struct FieldOperationRow {
  int32_t op;
  int32_t onSigned, onUnsigned;
};
// operator            signed         unsigned
constexpr FieldOperationRow kFieldOperations[] = {
    {opAddAssign,        op::AddN,      op::AddN},
    {opSubtractAssign,   op::SubN,      op::SubN},
    {opMultiplyAssign,   op::MulN,      op::MulN},
    {opDivideAssign,     op::DivN,      op::DivNU},
    {opModuloAssign,     op::ModN,      op::ModNU},
    {opAndAssign,        op::BAndN,     op::BAndN},
    {opXorAssign,        op::BXorN,     op::BXorN},
    {opOrAssign,         op::BOrN,      op::BOrN},
    {opShiftLeftAssign,  op::LshiftNU,  op::LshiftNU},
    {opShiftRightAssign, op::RshiftN,   op::RshiftNU},
};

// The shifts by whole bytes that stand for a bit shift.
struct ByteShiftRow {
  int32_t bitShift, byteShift;
};
constexpr ByteShiftRow kByteShifts[] = {
    {op::LshiftNU, op::LShiftN8U},
    {op::RshiftNU, op::RShiftN8U},
    {op::RshiftN,  op::RShiftN8},
};

bool isStep(int32_t exprOp) { return exprOp >= opPreIncrement && exprOp <= opPostDecrement; }
bool isShift(int32_t opcode) { return opcode == op::LshiftNU || opcode == op::RshiftNU || opcode == op::RshiftN; }
bool isBitwise(int32_t opcode) { return opcode == op::BAndN || opcode == op::BOrN || opcode == op::BXorN; }

Centity constantOf(int32_t value, const Ctype& t) { return Centity::make("", entityConstant, value, t); }

}  // namespace

void BitFieldLowering::emit(int32_t opcode, int32_t n, const Centity& e, int32_t k) {
  list_.append(AbstractInstr::makeSized(n, opcode, e, k));
}

void BitFieldLowering::emitImmediate(int32_t opcode, int32_t n, int32_t k) {
  AbstractInstr instr = AbstractInstr::makeSized(n, opcode, 0);
  instr.setImmediate(k);
  list_.append(instr);
}

// The top n bytes shifted by a constant, in the forms the shifts of expressions take: K
// for one byte, whole bytes where they can, else the count in R.
void BitFieldLowering::shift(int32_t opcode, int32_t n, int32_t count) {
  if (count <= 0) return;
  if (n == 1) {
    emit(opcode, 1, 0, count);
    return;
  }
  const bool byBytes = n == 2 ? (count == 8 || count >= 16)
                              : (count % 8 == 0 || count > 31) && opcode != op::RshiftN;
  if (byBytes)
    for (const ByteShiftRow& row : kByteShifts)
      if (row.bitShift == opcode) {
        emit(row.byteShift, n, 0, count);
        return;
      }
  emit(op::MovNtoR, 1, constantOf(count, Ctype::make(kindInt)));
  emit(opcode, n, 0, 0);
}

// The unit, a member reached through a pointer, as a target: its address in P.
void BitFieldLowering::unitAddressInP(Expr& unit) {
  if (unit.op == opArrow) unit.op = opTargetArrow;
  if (unit.op != opTargetArrow) internalAssertFailed("bit-field unit", "unit.op == opTargetArrow");
  walk_.addressInP(unit);
}

// The unit on top becomes the value of the field it holds at `bit`.
void BitFieldLowering::extract(const Field& f, int32_t bit) {
  if (f.isSigned) {
    shift(op::LshiftNU, f.n, f.unitBits() - bit - f.width);
    shift(op::RshiftN, f.n, f.unitBits() - f.width);
    return;
  }
  shift(op::RshiftNU, f.n, bit);
  if (bit + f.width < f.unitBits()) emitImmediate(op::BAndN, f.n, f.mask());
}

// The field's new value on top becomes its bits in their place, the others clear.
void BitFieldLowering::placeValue(const Field& f) {
  if (f.bit + f.width < f.unitBits()) emitImmediate(op::BAndN, f.n, f.mask());
  shift(op::LshiftNU, f.n, f.bit);
}

// The placed bits and the unit on top of them become the unit with the field's bits
// replaced.
void BitFieldLowering::mergeIntoUnit(const Field& f) {
  emitImmediate(op::BAndN, f.n, ~f.placed());
  emit(op::PopNR, f.n);
  emit(op::BOrN, f.n);
}

// Two copies of the unit and the placed bits on top of them become the unit with the
// field's bits replaced: U ^ ((U ^ bits) & mask).
void BitFieldLowering::flipIntoUnit(const Field& f) {
  emit(op::PopNR, f.n);
  emit(op::BXorN, f.n);
  emitImmediate(op::BAndN, f.n, f.placed());
  emit(op::PopNR, f.n);
  emit(op::BXorN, f.n);
}

// The new unit on top written; the field's value left when it is wanted.
LowerResult BitFieldLowering::write(const Field& f, int mode) {
  const bool keep = mode != Discard;
  if (f.named)
    emit(keep ? op::MovTosToN : op::PopNto, f.n, f.named);
  else
    emit(keep ? op::MovTosToPtrIndirectN : op::PopPtrIndirectN, f.n);
  if (!keep) return Done;
  extract(f, f.bit);
  return OnStack;
}

LowerResult BitFieldLowering::read(Expr& field) {
  const Field f(field);
  walk_.operand(f.unit, ToStack);
  extract(f, f.bit);
  return OnStack;
}

LowerResult BitFieldLowering::truth(Expr& field) {
  const Field f(field);
  walk_.operand(f.unit, ToStack);
  if (!f.fillsUnit()) emitImmediate(op::BAndN, f.n, f.placed());
  return OnStack;
}

LowerResult BitFieldLowering::assign(Expr& assignment, int mode) {
  const Field f(*assignment.operands[0]);
  Expr& value = *assignment.operands[1];
  int32_t c = 0;
  if (f.width == 1 && value.integerConstant(c)) {
    if (!f.named) unitAddressInP(f.unit);
    emit(c & 1 ? op::SetBit8 : op::ClearBit8, 0, f.named, f.bit);
    if (mode == Discard) return Done;
    emit(op::PushN, f.n, 0, (c & 1) == 0 ? 0 : f.isSigned ? -1 : 1);
    return OnStack;
  }
  if (value.integerConstant(c)) {
    emit(op::PushN, f.n, 0, static_cast<int32_t>(static_cast<uint32_t>(c & f.mask()) << f.bit));
  } else {
    walk_.operand(value, ToStack);
    const int32_t from = value.valueType && value.valueType->isArray() ? 2 : value.byteSize();
    if (from != f.n) emit(value.isSignedValue() ? op::CastN_N : op::CastN_NU, f.n, 0, from);
    placeValue(f);
  }
  if (!f.named) unitAddressInP(f.unit);
  if (!f.fillsUnit()) {
    if (f.named)
      emit(op::PushN, f.n, f.named);
    else
      emit(op::PushPtrIndirectN, f.n);
    mergeIntoUnit(f);
  }
  return write(f, mode);
}

// The field's value on top combined with the operand of the compound assignment, or
// stepped by 1.
void BitFieldLowering::operation(const Field& f, Expr& e) {
  if (isStep(e.op)) {
    const bool up = e.op == opPreIncrement || e.op == opPostIncrement;
    emit(op::MovNtoR, f.n, constantOf(1, f.type));
    emit(up ? op::AddN : op::SubN, f.n);
    return;
  }
  int32_t opcode = op::None;
  for (const FieldOperationRow& row : kFieldOperations)
    if (row.op == e.op) opcode = f.isSigned ? row.onSigned : row.onUnsigned;
  Expr& value = *e.operands[1];
  int32_t c = 0;
  if (value.integerConstant(c) && isBitwise(opcode)) {
    emitImmediate(opcode, f.n, c);
  } else if (value.integerConstant(c) && isShift(opcode)) {
    shift(opcode, f.n, c);
  } else {
    walk_.operand(value, ToR);
    emit(opcode, f.n);
  }
}

LowerResult BitFieldLowering::modify(Expr& e, int mode) {
  const Field f(*e.operands[0]);
  // A pin flipped as a statement (LATBbits.LATB0 ^= 1) is one btg, which no interrupt
  // splits; an even constant changes nothing but is still a read and a write.
  int32_t c = 0;
  if (f.width == 1 && e.op == opXorAssign && mode == Discard && e.operands[1]->integerConstant(c) && (c & 1)) {
    if (!f.named) unitAddressInP(f.unit);
    emit(op::ToggleBit8, 0, f.named, f.bit);
    return Done;
  }
  if (f.named) {
    emit(op::MovNtoR, f.n, f.named);
  } else {
    unitAddressInP(f.unit);
    emit(op::PushP);
    emit(op::PtrIndirectNtoR, f.n);
  }
  for (int copies = 0; copies < 3; ++copies) emit(op::PushNR, f.n);
  extract(f, f.bit);
  operation(f, e);
  placeValue(f);
  flipIntoUnit(f);
  if (!f.named) {
    emit(op::PopNR, f.n);
    emit(op::PopP);
    emit(op::PushNR, f.n);
  }
  const LowerResult result = write(f, mode);
  // x.f++ is the new value stepped back, as the field holds it.
  const bool postfix = e.op == opPostIncrement || e.op == opPostDecrement;
  if (postfix && mode != Discard) {
    emit(op::MovNtoR, f.n, constantOf(1, f.type));
    emit(e.op == opPostIncrement ? op::SubN : op::AddN, f.n);
    extract(f, 0);
  }
  return result;
}

}  // namespace vorn
