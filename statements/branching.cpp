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
#include "semantic/integer_rules.h"
#include "semantic/narrowing.h"
#include "statements/instruction.h"

namespace vorn {

namespace {

void emit(int32_t opcode, const std::string& text = std::string(), int32_t k = 0) {
  driver().codeList->append(AbstractInstr::makeText(opcode, text, k));
}

// The values of the dispatch, as GotoCaseLabel reads them. A byte switch writes its
// default as 1000000000: "1 1000000000 2"; a wider one, whose values may be any 32-bit
// number, as the word of its label: "1 default 65536".
std::string caseText(const std::vector<int64_t>& values, int32_t width) {
  std::string text;
  for (int64_t value : values) {
    if (!text.empty()) text += ' ';
    if (value != kDefaultCase)
      text += std::to_string(value);
    else
      text += width == 1 ? "1000000000" : "default";
  }
  return text;
}

// The text of a case's label, as PutCaseLabel names it: the value, or "default".
std::string labelText(int64_t value) { return value == kDefaultCase ? std::string("default") : std::to_string(value); }

// Whether the body begins with the label of this case: control that enters the body at
// its start is then at the case, and the dispatch falls into the body when it matches.
bool beginsWith(const CodeList& body, int64_t value) {
  for (const AbstractInstr& in : body)
    if (in.isLive()) return in.is(op::PutCaseLabel) && in.text == labelText(value);
  return false;
}

// A case constant as the selector's type holds it: its low `width` bytes.
int64_t cutToWidth(int64_t value, int32_t width) {
  return value & ((int64_t{1} << (8 * width)) - 1);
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

int32_t SwitchInstr::selectorWidth(const Expr& selector) {
  // Typed on a copy: the selector itself is checked as a whole with the statement.
  ExprPtr typed = selector.clone();
  if (computeTypes(*typed) || !typed->valueType) return 1;
  // C's model dispatches on the promoted value: on a signed char, 200 is no case of -56.
  const int32_t size = promotedType(typed->valueType)->sizeInBytes();
  return size == 2 || size == 4 ? size : 1;
}

Message SwitchInstr::check() {
  const std::string base = driver().newLocalLabel();
  caseLabel = base + "_case";
  exitLabel = base + "_exit";
  selector = Expr::makeUnary(opKeep, std::move(selector));
  if (Message m = checkExpression(*selector)) return m;
  promoteInPlace(selector->operands[0]);
  selector->valueType = selector->operands[0]->valueType;
  return std::nullopt;
}

void SwitchInstr::generate() {
  CodeList& code = *driver().codeList;
  // The parser pushed this body's list, with the selector's width, when the body began;
  // the cases filled it.
  const CaseList cases = context.caseValueStack.empty() ? CaseList() : context.caseValueStack.back();
  context.caseValues = cases.values;
  const int32_t width = narrowSelector(*selector, cases.values) ? 1 : cases.width;
  emit(op::PushBreakLabel, exitLabel);
  emit(op::PushCaseLabel, caseLabel);
  lower(code, *selector, Discard);
  // The dispatch falls into the body when the first case matches, if the body begins
  // with that case; otherwise (K = 1) every case is reached by a jump, and a switch
  // without cases jumps past its body.
  const int32_t jumpsOnly = cases.values.empty() || !beginsWith(*body, cases.values.front()) ? 1 : 0;
  if (width == 1) {
    emit(op::Mov8RLtoR);  // a byte is dispatched on in W
    emit(op::GotoCaseLabel, caseText(cases.values, 1), jumpsOnly);
  } else {
    // A wider value is dispatched on where the Keep left it, in R; the size says how wide.
    AbstractInstr dispatch =
        AbstractInstr::makeText(op::GotoCaseLabel, caseText(cases.values, cases.width), jumpsOnly);
    dispatch.size = cases.width;
    code.append(dispatch);
  }
  code.appendAll(*body);
  emit(op::PutLabel, exitLabel);
  // Without a default label of its own the dispatch's default target is the exit.
  const std::vector<int64_t>& values = context.caseValues;
  if (std::find(values.begin(), values.end(), kDefaultCase) == values.end())
    emit(op::PutCaseLabel, "default");
  emit(op::PopCaseLabel);
  emit(op::PopBreakLabel);
  if (!context.caseValueStack.empty()) context.caseValueStack.pop_back();
}

// A case value is what the selector's type makes of the constant, so on a byte selector
// 256 and 0 are the same case, and on a 2-byte one 0x10000L and 0.
CaseInstr::CaseInstr(int32_t inSwitchBody, int64_t value, FunctionContext& context)
    : inSwitchBody(inSwitchBody), caseValue(value), context(context) {
  const int32_t width = context.caseValueStack.empty() ? 1 : context.caseValueStack.back().width;
  if (value != kDefaultCase) caseValue = cutToWidth(value, width);
}

Message CaseInstr::check() {
  // The parser counts the switch bodies around the label; it belongs to the innermost.
  if (inSwitchBody == 0 || context.caseValueStack.empty()) return "'case' statement not within switch.";
  std::vector<int64_t>& values = context.caseValueStack.back().values;
  if (std::find(values.begin(), values.end(), caseValue) != values.end()) return "Duplicate case.";
  values.push_back(caseValue);
  return std::nullopt;
}

void CaseInstr::generate() { emit(op::PutCaseLabel, labelText(caseValue)); }

}  // namespace vorn
