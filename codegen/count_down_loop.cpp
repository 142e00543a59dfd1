// CountDown8 E1 T: decfsz on the counter byte (a global after its bank selection, or a
// frame byte through INDF0 or PLUSW0) and IBRA T, which the skip passes over when the
// counter reaches 0. Neither changes W but the distance load, which the W cache keeps.
#include "codegen/count_down_loop.h"

#include <string>

#include "amc/abstract_instr.h"
#include "codegen/byte_operand.h"
#include "codegen/code_gen.h"

namespace vorn {

bool translateCountDown(CodeGen& g, const AbstractInstr& in) {
  if (!in.is(op::CountDown8)) return false;
  const CodeGen::Banked counter = byteOperand(g, in.operand1, 0, false);
  g.emitInstruction("decfsz " + counter.symbol + ",F," + counter.access);
  g.emitInstruction("IBRA " + in.text);
  return true;
}

}  // namespace vorn
