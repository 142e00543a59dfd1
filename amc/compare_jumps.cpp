#include "amc/compare_jumps.h"

#include <iterator>

namespace vorn {

namespace {

using Position = CodeList::Position;

// condition -> the one true exactly when it is false
constexpr int32_t kInverse[][2] = {
    {cond::Ueq, cond::Une},       {cond::Ule, cond::Ugt},    {cond::Uge, cond::Ult},
    {cond::Eq, cond::Ne},         {cond::Le, cond::Gt},      {cond::Ge, cond::Lt},
    {cond::EqZero, cond::NeZero}, {cond::LeZero, cond::GtZero}, {cond::LtZero, cond::GeZero},
    {cond::True, cond::False},
};

bool isZeroTest(int32_t c) {
  return c == cond::EqZero || c == cond::NeZero || c == cond::LeZero || c == cond::GtZero || c == cond::LtZero ||
         c == cond::GeZero;
}
bool isTwoOperand(int32_t c) { return c >= cond::Ueq && c <= cond::Gt; }

bool isVolatile(const Centity& e) { return e && e->type && e->type->isVolatile; }

// An operand the compare-and-branch reaches where it is: a scalar variable in RAM or
// in the frame, or a constant.
bool reachable(const Centity& e) {
  if (!e) return false;
  if (e->isConstant()) return true;
  return (e->isGlobal() || e->isOnStack()) && !e->isFunction() && !e->isArray();
}

// The live instruction before the position, if it is one of the same block.
bool previousLive(CodeList& list, Position& p) {
  while (p != list.begin()) {
    --p;
    if (p->isLive()) return true;
  }
  return false;
}

// The position of the operation loading R with a reachable operand of n bytes just
// before `at`, or end().
Position loadOfR(CodeList& list, Position at, int32_t n) {
  Position p = at;
  if (!previousLive(list, p)) return list.end();
  if (!p->is(op::MovNtoR, n) || !reachable(p->operand1)) return list.end();
  return p;
}

// The position of the push of a reachable operand of n bytes just before `at`, or end().
Position pushOf(CodeList& list, Position at, int32_t n) {
  Position p = at;
  if (!previousLive(list, p)) return list.end();
  if (!p->is(op::PushN, n) || !reachable(p->operand1)) return list.end();
  return p;
}

}  // namespace

int32_t invertedCondition(int32_t condition) {
  for (const auto& pair : kInverse) {
    if (pair[0] == condition) return pair[1];
    if (pair[1] == condition) return pair[0];
  }
  return condition;
}

int compareJumpPass(CodeList& list) {
  int count = 0;
  for (Position compare = list.begin(); compare != list.end(); ++compare) {
    if (!compare->is(op::CompareN)) continue;
    const int32_t c = compare->value;
    if (!isZeroTest(c) && !isTwoOperand(c)) continue;
    Position test = compare;
    if (!list.nextLive(test) || !test->is(op::PopTestN, 1)) continue;
    Position jump = test;
    if (!list.nextLive(jump)) continue;
    while (jump->is(op::CleanStack))
      if (!list.nextLive(jump)) break;
    if (jump == list.end() || !jump->is(op::GotoLabelIf)) continue;

    const int32_t n = compare->size;
    AbstractInstr& in = *compare;
    in.opcode = op::GotoLabelIfCompare;
    in.value = jump->value != 0 ? c : invertedCondition(c);
    in.text = jump->text;
    const Position load = loadOfR(list, compare, n);
    if (load != list.end() && isZeroTest(c)) {
      in.operand1 = load->operand1;
      load->opcode = op::Deleted;
    } else if (load != list.end()) {
      in.operand2 = load->operand1;
      const Position push = pushOf(list, load, n);
      if (push != list.end() && !(isVolatile(push->operand1) && isVolatile(in.operand2))) {
        in.operand1 = push->operand1;
        push->opcode = op::Deleted;
      }
      load->opcode = op::Deleted;
    }
    test->opcode = op::Deleted;
    jump->opcode = op::Deleted;
    ++count;
  }
  return count;
}

}  // namespace vorn
