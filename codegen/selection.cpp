/*
 * Classifies operands and reads their properties from the entity, cuts constants into bytes, and
 * writes table-driven sequences while keeping the generator's record of W and the stack depth in
 * step.
 */
#include "codegen/selection.h"

#include "amc/abstract_instr.h"
#include "amc/local_pool.h"
#include "codegen/code_gen.h"

namespace vorn {

Place placeOf(const Centity& e) {
  if (e.isNull()) return Place::None;
  switch (e->entityKind) {
    case entityGlobal: return Place::Global;
    case entityLiteral: return Place::Literal;
    case entityAuto:
    case entityParameter: return Place::Stack;
    case entityConstant: return Place::Constant;
    default: return Place::Other;
  }
}

// This and the accessors below dereference without a null test, so callers must rule out a null
// operand first.
const std::string& nameOf(const Centity& e) { return e->name; }
bool isPoolName(const std::string& name) { return name.compare(0, sizeof kLocalPoolPrefix - 1, kLocalPoolPrefix) == 0; }
long valueOf(const Centity& e) { return e->value; }
long typeSizeOf(const Centity& e) { return e->sizeInBytes(); }
bool hasFunctionType(const Centity& e) { return e->isFunction(); }
bool hasInterruptType(const Centity& e) { return e->isInterrupt(); }
bool hasArrayType(const Centity& e) { return e->isArray(); }

long byteOf(long value, int k) {
  // Cutting to 32 bits first makes 0xFFFFFFFF count as -1, so its byte 4 is 0xFF, not 0.
  const long v = static_cast<int32_t>(value);
  if (k >= 4) return v < 0 ? 0xFF : 0;
  return (v >> (8 * k)) & 0xFF;
}

bool constantOperand(const AbstractInstr& instr, long& constant) {
  int32_t result = 0;
  // On failure the caller's constant keeps its old value.
  if (!instr.constantValue(result)) return false;
  constant = result;
  return true;
}

bool emitFixedSequence(CodeGen& g, const FixedSequence* rows, std::size_t count,
                       const AbstractInstr& instr) {
  for (std::size_t i = 0; i < count; ++i) {
    // The first match wins: a row of size 0 hides later rows of its opcode.
    if (rows[i].opcode != instr.opcode || (rows[i].size != 0 && rows[i].size != instr.size))
      continue;
    g.emitInstructions(rows[i].lines);
    if (rows[i].clearsW) g.wKnown = false;
    g.stackDepth += rows[i].depthChange;
    return true;
  }
  return false;
}

}  // namespace vorn
