/*
 * Builds, classifies and prints single instructions of the abstract machine. The factories start
 * from a default instruction and fill in only what they are given, so the remaining fields keep
 * their null, zero or empty defaults; the queries read the opcode and operands without changing
 * them.
 */
#include "amc/abstract_instr.h"

namespace vorn {

AbstractInstr AbstractInstr::makeSized(int32_t n, int32_t opcode, const Centity& e1, int32_t k) {
  AbstractInstr instr;
  instr.size = n;
  instr.opcode = opcode;
  instr.operand1 = e1;
  instr.value = k;
  return instr;
}

AbstractInstr AbstractInstr::makeText(int32_t opcode, const std::string& text, int32_t k) {
  AbstractInstr instr;
  instr.opcode = opcode;
  instr.text = text;
  instr.value = k;
  return instr;
}

AbstractInstr AbstractInstr::makeFull(int32_t opcode, const Centity& e1, const Centity& e2,
                                      int32_t k, const std::string& text) {
  AbstractInstr instr;
  instr.opcode = opcode;
  instr.operand1 = e1;
  instr.operand2 = e2;
  instr.value = k;
  instr.text = text;
  return instr;
}

void AbstractInstr::setImmediate(int32_t k) {
  value = k;
  immediate = true;
}

bool AbstractInstr::isLive() const {
  return opcode != op::PutComment && opcode != op::TouchStack && opcode != op::Deleted;
}

bool AbstractInstr::isJump() const {
  return opcode == op::GotoLabel || opcode == op::GotoBreakLabel ||
         opcode == op::GotoContinueLabel || opcode == op::GotoCaseLabel;
}

// A first operand takes precedence over value: with a constant entity of value 7 the result is 7,
// whatever K holds. On false, result is left untouched.
bool AbstractInstr::constantValue(int32_t& result) const {
  if (operand1 == 0) {
    result = value;
    return true;
  }
  if (!operand1->isConstant()) return false;
  result = operand1->value;
  return true;
}

void AbstractInstr::dump(std::ostream& out) const {
  const char* name = opcodeName(opcode);
  if (!name) {
    out << "BAD CODE";
  } else {
    out << name << ' ';
  }
  if (operand1 != 0) out << operand1->declarationText() << ' ';
  if (operand2 != 0) out << operand2->declarationText() << ' ';
  // A comparison shows its condition by name, or as a number, even zero, when the condition has no
  // name; other operations omit a zero K.
  if (opcode == op::CompareN && conditionName(value)) {
    out << conditionName(value) << ' ';
  } else if (opcode == op::CompareN || value != 0) {
    out << "K = " << value << ' ';
  }
  if (size != 0) out << "SZ = " << size << ' ';
  if (!text.empty()) {
    // A ";" after each line feed keeps the continued lines comments in the output.
    out << "STR = [";
    for (char c : text) {
      out << c;
      if (c == '\n') out << ';';
    }
    out << "] ";
  }
}

}  // namespace vorn
