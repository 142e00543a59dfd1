// The translation of MovDivResultNto: the remainder or the quotient that the last
// unsigned division routine left in the R0 bytes from R0+K on, stored into a variable.
#pragma once

namespace vorn {

struct AbstractInstr;
class CodeGen;

// Writes MovDivResultNto; false for any other operation.
bool translateDivisionResult(CodeGen& g, const AbstractInstr& instr);

}  // namespace vorn
