// The return statement: the value converted to the function's return type and kept
// where the exit code expects it, then the jump to the function's exit label.
#include "amc/abstract_instr.h"
#include "amc/lowering.h"
#include "codegen/function_context.h"
#include "driver/compiler_driver.h"
#include "semantic/constant_folding.h"
#include "semantic/expression_check.h"
#include "statements/instruction.h"

namespace vorn {

namespace {

bool isVoid(const Ctype& t) { return t && t->isVoid(); }

// The conversions a return makes by itself: between integers of another size or
// signedness, from an array to a pointer to its element, from the null constant to a
// pointer (return 0 from a function returning a pointer, as a pointer may be assigned
// 0), between a void pointer and any other pointer or array, either way, and from a
// function's name to a pointer to such a function (the conversions make the name the
// function's address; the CAST gives the kept value the pointer's size).
bool needsCast(const Ctype& to, const Ctype& from, const Expr& value) {
  if (!to || !from) return false;
  if (to->isInteger() && from->isInteger())
    return to->sizeInBytes() != from->sizeInBytes() || to->isUnsigned() != from->isUnsigned();
  int32_t constant = 0;
  if (to->isPointer() && value.integerConstant(constant) && constant == 0) return true;
  if (to->isPointer() && from->isFunction()) return sameType(to->subtype, from);
  if (!to->isPointer() || !from->isPointerLike() || to->sameAs(from)) return false;
  return sameType(from->subtype, to->subtype) || isVoid(from->subtype) || isVoid(to->subtype);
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
  if (returnType->isInteger()) {
    int32_t constant = 0;
    Ctype constantType;
    if (foldedConstant(*result, constant, constantType))
      if (std::optional<std::string> warning = lostConstantWarning(constant, constantType, returnType))
        driver().parser.report(*warning);
  }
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
