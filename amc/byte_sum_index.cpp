#include "amc/byte_sum_index.h"

#include <array>

namespace vorn {

namespace {

using Position = CodeList::Position;

// A byte variable the index is read from: a global or a frame byte.
bool byteVariable(const AbstractInstr& in) {
  const Centity& e = in.operand1;
  return in.is(op::PushN, 1) && e && (e->isGlobal() || e->isOnStack()) && !e->isFunction() && !e->isArray();
}

// The base the sum is added to: a pointer variable's value, or an array's address.
bool base(const AbstractInstr& in) {
  const Centity& e = in.operand1;
  if (in.is(op::PushAddr)) return e && !e->isFunction();
  return in.is(op::PushN, 2) && e && !e->isConstant() && !e->isFunction() && !e->isArray();
}

}  // namespace

int byteSumIndexPass(CodeList& list) {
  int count = 0;
  for (Position start = list.begin(); start != list.end(); ++start) {
    if (!start->isLive()) continue;
    std::array<Position, 7> w;
    w[0] = start;
    bool complete = true;
    for (std::size_t k = 1; k < w.size() && complete; ++k) {
      w[k] = w[k - 1];
      complete = list.nextLive(w[k]);
    }
    if (!complete) continue;
    int32_t constant = 0;
    if (!base(*w[0]) || !byteVariable(*w[1]) || !w[2]->is(op::MovNtoR, 1) || !w[2]->constantValue(constant) ||
        !w[3]->is(op::AddN, 1) || !w[4]->is(op::Pop8RL) || !w[5]->is(op::ExtendRL) || w[5]->value != 0 ||
        !w[6]->is(op::PopAddRToP) || w[6]->value != 1)
      continue;
    w[0]->opcode = w[0]->is(op::PushAddr) ? op::MovAddrToP : op::MovToP;
    w[0]->size = 0;
    if (w[0]->is(op::MovToP)) w[0]->value = 0;
    w[1]->opcode = op::AddByteSumToP;
    w[1]->size = 0;
    w[1]->value = constant;
    for (std::size_t k = 2; k < w.size(); ++k) w[k]->opcode = op::Deleted;
    ++count;
  }
  return count;
}

}  // namespace vorn
