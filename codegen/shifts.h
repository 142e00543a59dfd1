// The translation of the inline shifts by a constant: LshiftConstNU, RshiftConstNU and
// RshiftConstN on the top of the stack, IPLshiftConstNU, IPRshiftConstNU and
// IPRshiftConstN in place (on a variable, or on the bytes at P when the operand is
// null), for 1, 2 and 4 bytes and counts from 1 to 8N - 1. The optimiser chooses them
// for the shifts that otherwise call a runtime routine.
#pragma once

namespace vorn {

struct AbstractInstr;
class CodeGen;

// Writes one of the six operations; false for any other operation.
bool translateShift(CodeGen& g, const AbstractInstr& instr);

}  // namespace vorn
