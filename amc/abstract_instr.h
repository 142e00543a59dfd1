// One instruction of the abstract stack machine.
//
// A plain value: copying it copies the two entity handles (adding references) and the
// text. What each field means depends on the operation (see amc/opcodes.h).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "amc/opcodes.h"
#include "semantic/entity.h"

namespace vorn {

struct AbstractInstr {
  int32_t opcode = op::None;
  Centity operand1 = 0;    // E1, null when the operation has none
  Centity operand2 = 0;    // E2
  int32_t value = 0;       // K: constant, offset, count, condition, register, sense
  std::string text;        // T: label, comment, assembly text or case values
  int32_t size = 0;        // N: byte count, cast target size, or a 16-bit constant
  bool immediate = false;  // I: value is an immediate operand instead of R

  // The common form of data operations: size, opcode, first operand and value.
  static AbstractInstr makeSized(int32_t n, int32_t opcode, const Centity& e1, int32_t k = 0);
  // Labels, jumps, comments and the label stacks.
  static AbstractInstr makeText(int32_t opcode, const std::string& text, int32_t k = 0);
  // Everything but the size.
  static AbstractInstr makeFull(int32_t opcode, const Centity& e1, const Centity& e2, int32_t k,
                                const std::string& text);
  // value := k as an immediate operand.
  void setImmediate(int32_t k);

  // False for PutComment, TouchStack and Deleted: they produce no code.
  bool isLive() const;
  // The unconditional jumps: GotoLabel, GotoBreakLabel, GotoContinueLabel, GotoCaseLabel.
  bool isJump() const;
  bool is(int32_t op) const { return opcode == op; }
  bool is(int32_t op, int32_t n) const { return opcode == op && size == n; }
  // The constant the instruction carries: its value when it has no first operand, the
  // entity's value when that operand is a constant; false for any other operand.
  bool constantValue(int32_t& result) const;

  // "Name E1 E2 K = 5 SZ = 2 STR = [text] ", each part only when present.
  void dump(std::ostream& out) const;
};

}  // namespace vorn
