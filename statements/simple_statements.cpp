// The statements that hold no other statement and need no label of their own: the
// expression statement, __asm__, break, continue, and C labels with their gotos.
#include "amc/abstract_instr.h"
#include "amc/lowering.h"
#include "codegen/function_context.h"
#include "driver/compiler_driver.h"
#include "semantic/expression_check.h"
#include "statements/instruction.h"

namespace vorn {

namespace {

void emit(int32_t opcode, const std::string& text = std::string()) {
  driver().codeList->append(AbstractInstr::makeText(opcode, text));
}

}  // namespace

Message ExprInstr::check() { return checkExpression(*expression); }

void ExprInstr::generate() { lower(*driver().codeList, *expression, Discard); }

Message AsmInstr::check() {
  if (code.empty()) return "No code found in \"__asm__\" directive.";
  return std::nullopt;
}

void AsmInstr::generate() { emit(op::PutAsm, code); }

// The jumps of break and continue are resolved by the code generator from the label
// stacks, so all a statement needs to know is whether a target exists at all.
Message BreakInstr::check() {
  if (loopDepth < 1) return "'break' statement not within loop or switch.";
  return std::nullopt;
}

void BreakInstr::generate() { emit(op::GotoBreakLabel); }

Message ContinueInstr::check() {
  if (loopDepth < 1) return "'continue' statement not within loop.";
  return std::nullopt;
}

void ContinueInstr::generate() { emit(op::GotoContinueLabel); }

// Whether every goto finds its label is checked once, at the end of the function.
Message GotoInstr::check() {
  if (role == 0) return context.defineLabel(label);
  context.useLabel(label);
  return std::nullopt;
}

// The module and function names make a C label unique in the module's assembly, while
// the definition and every goto of one function spell it the same.
void GotoInstr::generate() {
  const std::string assemblyLabel =
      "L18_" + driver().escapedModuleName() + "_" + context.functionName() + "_" + label;
  emit(role == 0 ? op::PutLabel : op::GotoLabel, assemblyLabel);
}

}  // namespace vorn
