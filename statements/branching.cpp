// The statements that choose a way: if, switch, and the case and default labels of a
// switch. A switch's dispatch is written from the case values its case labels collected
// while its body was read; the labels themselves are named by the code generator from
// the innermost case label prefix.
#include <algorithm>

#include "amc/abstract_instr.h"
#include "amc/lowering.h"
#include "codegen/function_context.h"
#include "driver/compiler_driver.h"
#include "semantic/expression_check.h"
#include "statements/instruction.h"

namespace vorn {

namespace {

void emit(int32_t opcode, const std::string& text = std::string(), int32_t k = 0) {
  driver().codeList->append(AbstractInstr::makeText(opcode, text, k));
}

// The values of the dispatch, as GotoCaseLabel reads them: "1 1000000000 2".
std::string caseText(const std::vector<int32_t>& values) {
  std::string text;
  for (int32_t value : values) {
    if (!text.empty()) text += ' ';
    text += std::to_string(value);
  }
  return text;
}

}  // namespace

Message IfInstr::check() {
  const std::string base = driver().newLocalLabel();
  elseLabel = base + "_else";
  endifLabel = base + "_endif";
  condition = Expr::makeUnary(opTest, std::move(condition));
  return checkExpression(*condition);
}

void IfInstr::generate() {
  CodeList& code = *driver().codeList;
  CodeList test(code.symbols());
  lower(test, *condition, Discard);
  code.appendAll(test);
  emit(op::GotoLabelIf, elseCode ? elseLabel : endifLabel, 0);  // skips when zero
  code.appendAll(*thenCode);
  if (elseCode) {
    emit(op::GotoLabel, endifLabel);
    emit(op::PutLabel, elseLabel);
    code.appendAll(*elseCode);
  }
  emit(op::PutLabel, endifLabel);
}

Message SwitchInstr::check() {
  const std::string base = driver().newLocalLabel();
  caseLabel = base + "_case";
  exitLabel = base + "_exit";
  selector = Expr::makeUnary(opKeep, std::move(selector));
  return checkExpression(*selector);
}

void SwitchInstr::generate() {
  CodeList& code = *driver().codeList;
  // The parser pushed this body's list when the body began; the cases filled it.
  context.caseValues =
      context.caseValueStack.empty() ? std::vector<int32_t>() : context.caseValueStack.back();
  emit(op::PushBreakLabel, exitLabel);
  emit(op::PushCaseLabel, caseLabel);
  lower(code, *selector, Discard);
  emit(op::Mov8RLtoR);  // dispatch works on the low byte, in W
  emit(op::GotoCaseLabel, caseText(context.caseValues));
  code.appendAll(*body);
  emit(op::PutLabel, exitLabel);
  // Without a default label of its own the dispatch's default target is the exit.
  const std::vector<int32_t>& values = context.caseValues;
  if (std::find(values.begin(), values.end(), kDefaultCase) == values.end())
    emit(op::PutCaseLabel, "default");
  emit(op::PopCaseLabel);
  emit(op::PopBreakLabel);
  if (!context.caseValueStack.empty()) context.caseValueStack.pop_back();
}

// Case labels and the dispatch work on one byte, so 256 and 0 are the same case.
CaseInstr::CaseInstr(int32_t inSwitchBody, int32_t value, FunctionContext& context)
    : inSwitchBody(inSwitchBody), caseValue(value == kDefaultCase ? value : value & 0xFF), context(context) {}

Message CaseInstr::check() {
  // Only the parser's own reading of a switch body sets inSwitchBody, so a case inside a
  // block or another statement of the body is refused as well.
  if (inSwitchBody == 0 || context.caseValueStack.empty()) return "'case' statement not within switch.";
  std::vector<int32_t>& values = context.caseValueStack.back();
  if (std::find(values.begin(), values.end(), caseValue) != values.end()) return "Duplicate case.";
  values.push_back(caseValue);
  return std::nullopt;
}

void CaseInstr::generate() {
  emit(op::PutCaseLabel, caseValue == kDefaultCase ? std::string("default") : std::to_string(caseValue));
}

}  // namespace vorn
