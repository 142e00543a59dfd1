// The translation of CountDown8: the end of a count-down loop, decfsz on the counter
// byte and a jump back to the top while it is not 0.
#pragma once

namespace vorn {

struct AbstractInstr;
class CodeGen;

// Writes CountDown8; false for any other operation.
bool translateCountDown(CodeGen& g, const AbstractInstr& instr);

}  // namespace vorn
