// The loops: while, do-while and for. Each pushes its break and continue targets on the
// code generator's label stacks around its body, whose break and continue statements
// were generated before the loop itself and name no label.
#include "amc/abstract_instr.h"
#include "amc/lowering.h"
#include "driver/compiler_driver.h"
#include "semantic/expression_check.h"
#include "statements/instruction.h"

namespace vorn {

namespace {

void emit(int32_t opcode, const std::string& text = std::string(), int32_t k = 0) {
  driver().codeList->append(AbstractInstr::makeText(opcode, text, k));
}

// The condition's code in a list of its own, to be placed where the loop tests it.
CodeList loweredCondition(Expr& condition) {
  CodeList code(driver().codeList->symbols());
  lower(code, condition, Discard);
  return code;
}

// The init or step of a for loop. One with no effect is only warned about and dropped,
// so that the loop and its body are still compiled (for (i; i < n; i++)); any other
// message ends the loop's check.
Message checkForPart(ExprPtr& part) {
  if (!part) return std::nullopt;
  Message m = checkExpression(*part);
  if (m && !m->empty() && m->front() == '\t' && part->sideEffectCount() == 0) {
    driver().parser.report(*m);
    part.reset();
    return std::nullopt;
  }
  return m;
}

}  // namespace

Message WhileInstr::check() {
  const std::string base = driver().newLocalLabel();
  whileLabel = base + "_while";
  exitLabel = base + "_exit";
  condition = Expr::makeUnary(opTest, std::move(condition));
  return checkExpression(*condition);
}

void WhileInstr::generate() {
  const CodeList test = loweredCondition(*condition);
  emit(op::PushBreakLabel, exitLabel);
  emit(op::PushContinueLabel, whileLabel);
  emit(op::PutLabel, whileLabel);
  driver().codeList->appendAll(test);
  emit(op::GotoLabelIf, exitLabel, 0);  // leaves when the condition is zero
  driver().codeList->appendAll(*body);
  emit(op::GotoLabel, whileLabel);
  emit(op::PutLabel, exitLabel);
  emit(op::PopContinueLabel);
  emit(op::PopBreakLabel);
}

Message DoWhileInstr::check() {
  const std::string base = driver().newLocalLabel();
  loopLabel = base + "_loop";
  breakLabel = base + "_break";
  continueLabel = base + "_continue";
  condition = Expr::makeUnary(opTest, std::move(condition));
  return checkExpression(*condition);
}

void DoWhileInstr::generate() {
  emit(op::PushBreakLabel, breakLabel);
  emit(op::PushContinueLabel, continueLabel);
  const CodeList test = loweredCondition(*condition);
  emit(op::PutLabel, loopLabel);
  driver().codeList->appendAll(*body);
  emit(op::PutLabel, continueLabel);
  driver().codeList->appendAll(test);
  emit(op::GotoLabelIf, loopLabel, 1);  // back while the condition is not zero
  emit(op::PutLabel, breakLabel);
  emit(op::PopContinueLabel);
  emit(op::PopBreakLabel);
}

Message ForInstr::check() {
  loopLabel = driver().newLocalLabel();
  breakLabel = driver().newLocalLabel();
  continueLabel = driver().newLocalLabel();
  if (Message m = checkForPart(init)) return m;
  if (condition) {
    condition = Expr::makeUnary(opTest, std::move(condition));
    if (Message m = checkExpression(*condition)) return m;
  }
  return checkForPart(step);
}

void ForInstr::generate() {
  CodeList& code = *driver().codeList;
  emit(op::PushBreakLabel, breakLabel);
  emit(op::PushContinueLabel, continueLabel);
  if (init) lower(code, *init, Discard);
  emit(op::PutLabel, loopLabel);
  if (condition) {
    lower(code, *condition, Discard);
    emit(op::GotoLabelIf, breakLabel, 0);
  }
  code.appendAll(*body);
  emit(op::PutLabel, continueLabel);
  if (step) lower(code, *step, Discard);
  emit(op::GotoLabel, loopLabel);
  emit(op::PutLabel, breakLabel);
  emit(op::PopContinueLabel);
  emit(op::PopBreakLabel);
}

}  // namespace vorn
