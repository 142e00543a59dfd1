// The lowering of bit-fields. A BITS node (opBitField) names bits of a unit, the object
// its operand designates: a variable, or the object P reaches. A read loads the unit
// and shifts and masks (or sign-extends) the field out of it; a store, a compound
// assignment and a step read the unit once and write it once, merging the field's new
// bits into the others, and a constant stored into a field of one bit is one
// SetBit8 or ClearBit8, one flipped by an odd constant one ToggleBit8.
#pragma once

#include <cstdint>

#include "amc/lowering.h"

namespace vorn {

class CodeList;

// What the bit-field lowering asks of the walk over the rest of the tree.
class ExpressionWalk {
 public:
  virtual ~ExpressionWalk() = default;
  // The value of e where `mode` asks for it (amc/lowering.h).
  virtual LowerResult operand(Expr& e, int mode) = 0;
  // The address of the object e designates ("Z->", "ZU*") left in P.
  virtual void addressInP(Expr& e) = 0;
};

class BitFieldLowering {
 public:
  BitFieldLowering(CodeList& list, ExpressionWalk& walk) : list_(list), walk_(walk) {}

  // The field's value, pushed.
  LowerResult read(Expr& field);
  // The unit with the bits outside the field cleared, pushed: zero exactly when the
  // field is. Conditions test it, with no shift.
  LowerResult truth(Expr& field);
  // "=" with a BITS target.
  LowerResult assign(Expr& assignment, int mode);
  // A compound assignment, ++ or -- with a BITS target.
  LowerResult modify(Expr& e, int mode);

 private:
  struct Field;
  void unitAddressInP(Expr& unit);
  void extract(const Field& f, int32_t bit);
  void placeValue(const Field& f);
  void mergeIntoUnit(const Field& f);
  void flipIntoUnit(const Field& f);
  LowerResult write(const Field& f, int mode);
  void operation(const Field& f, Expr& e);
  void shift(int32_t opcode, int32_t n, int32_t count);
  void emit(int32_t opcode, int32_t n = 0, const Centity& e = 0, int32_t k = 0);
  void emitImmediate(int32_t opcode, int32_t n, int32_t k);

  CodeList& list_;
  ExpressionWalk& walk_;
};

}  // namespace vorn
