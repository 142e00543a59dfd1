// The return statement: the value converted to the function's return type and kept
// where the exit code expects it, then the jump to the function's exit label.
#include "amc/abstract_instr.h"
#include "amc/lowering.h"
#include "codegen/function_context.h"
#include "driver/compiler_driver.h"
#include "semantic/expression_check.h"
#include "statements/instruction.h"

namespace vorn {

namespace {

// The conversions a return makes by itself: between integers of another size or
// signedness, from an array to a pointer to its element, and from the null constant to
// a pointer (return 0 from a function returning a pointer, as a pointer may be
// assigned 0). Any other pair of different types is refused.
bool needsCast(const Ctype& to, const Ctype& from, const Expr& value) {
  if (!to || !from) return false;
  if (to->isInteger() && from->isInteger())
    return to->sizeInBytes() != from->sizeInBytes() || to->isUnsigned() != from->isUnsigned();
  int32_t constant = 0;
  if (to->isPointer() && value.integerConstant(constant) && constant == 0) return true;
  return to->isPointer() && from->isArray() && from->subtype && from->subtype->sameAs(to->subtype);
}

}  // namespace

Message ReturnInstr::check() {
  // Outside a function there is nothing to return to; treat it as a void one.
  const Ctype returnType = context.function && context.function->type ? context.function->type->subtype : Ctype();
  if (!returnType || returnType->sizeInBytes() == 0) {
    if (result) return "\"return\" with a value, in a function returning void.";
    return std::nullopt;
  }
  if (!result) return "\"return\" with no value, in a function returning non-void.";
  // A returned value travels in R, 32 bytes from R0 on: more would overwrite the RAM
  // after it.
  if (returnType->sizeInBytes() > 32)
    return "A function may return at most 32 bytes: return a pointer to the structure instead.";
  if (Message m = computeTypes(*result)) return m;
  const Ctype valueType = result->valueType;
  if (needsCast(returnType, valueType, *result))
    Expr::wrapInCast(result, returnType);
  else if (!returnType->sameAs(valueType))
    return "Incompatible types in \"return\"";
  // Keep leaves the value in RL (one byte) or R (more): where the caller finds it.
  result = Expr::makeUnary(opKeep, std::move(result));
  return checkExpression(*result);
}

void ReturnInstr::generate() {
  if (result) lower(*driver().codeList, *result, Discard);
  driver().codeList->append(AbstractInstr::makeText(op::Return0, context.exitLabel));
}

}  // namespace vorn
