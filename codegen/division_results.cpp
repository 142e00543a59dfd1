// MovDivResultNto: N bytes from R0+K, where a division routine left its quotient or
// remainder, into the variable; one movff a byte.
#include "codegen/division_results.h"

#include <string>

#include "amc/abstract_instr.h"
#include "codegen/code_gen.h"
#include "codegen/selection.h"
#include "driver/helpers.h"

namespace vorn {

bool translateDivisionResult(CodeGen& g, const AbstractInstr& in) {
  if (!in.is(op::MovDivResultNto)) return false;
  const Centity& e = in.operand1;
  for (long k = 0; k < in.size; ++k) {
    const std::string source = "R0+" + decimalText(in.value + k);
    const std::string target = isStack(e) ? g.stackSlot(g.stackOffset(e) + k) : g.symbolText(nameOf(e), k);
    g.emitInstruction("movff " + source + "," + target);
  }
  g.forgetFsr2();
  return true;
}

}  // namespace vorn
