#include "amc/compare_jumps.h"

#include <iterator>

#include "amc/jump_threading.h"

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

// A test and its jump that neither push nor pop: the stack under them is what it was.
bool stackNeutralJump(CodeList& list, Position jump, Position& first) {
  first = jump;
  if (jump->is(op::GotoLabelIfCompare)) {
    const int32_t c = jump->value;
    return isZeroTest(c) ? reachable(jump->operand1) : reachable(jump->operand1) && reachable(jump->operand2);
  }
  if (jump->is(op::GotoLabelIfBitSet) || jump->is(op::GotoLabelIfBitClear)) return true;
  if (!jump->is(op::GotoLabelIf)) return false;
  if (!previousLive(list, first)) return false;
  return (first->is(op::TestN) && (reachable(first->operand1) || !first->operand1)) || first->is(op::IBAndTest8) ||
         first->is(op::IBIorTest8) || first->is(op::IBXorTest8);
}

// The truth byte pushed at `at` is only tested for a jump: PopTestN 1, then past any
// CleanStack (which finds nothing else pushed) GotoLabelIf.
bool testedForJump(CodeList& list, Position at, Position& test, Position& jump) {
  test = at;
  if (!list.nextLive(test) || !test->is(op::PopTestN, 1)) return false;
  jump = test;
  if (!list.nextLive(jump)) return false;
  while (jump->is(op::CleanStack))
    if (!list.nextLive(jump)) return false;
  return jump->is(op::GotoLabelIf);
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
    Position test, jump;
    if (!testedForJump(list, compare, test, jump)) continue;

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

int logicalJumpPass(CodeList& list) {
  int count = 0;
  for (Position change = list.begin(); change != list.end(); ++change) {
    if (!change->is(op::Inc8TOS) && !change->is(op::Dec8TOS)) continue;
    const int32_t truthAtLabel = change->is(op::Inc8TOS) ? 0 : 1;
    Position label = change;
    if (!list.nextLive(label) || !label->is(op::PutLabel)) continue;
    Position test, jump;
    if (!testedForJump(list, label, test, jump)) continue;

    // The first jump to the label and the pushed byte right before its test.
    Position first = list.begin();
    while (first != change && !(isLabelJump(*first) && first->text == label->text)) ++first;
    Position start;
    if (first == change || !stackNeutralJump(list, first, start)) continue;
    Position byte = start;
    if (!previousLive(list, byte) || !byte->is(op::PushN, 1) || byte->operand1 || byte->value != truthAtLabel) continue;

    const bool labelJumpsOn = (truthAtLabel != 0) == (jump->value != 0);
    const std::string target = jump->text;
    if (labelJumpsOn) {
      for (Position p = byte; p != change; ++p)
        if (isLabelJump(*p) && p->text == label->text) p->text = target;
      change->opcode = op::Deleted;
      label->opcode = op::Deleted;  // nothing jumps to it any more
    } else {
      *change = AbstractInstr::makeText(op::GotoLabel, target);
    }
    byte->opcode = op::Deleted;
    test->opcode = op::Deleted;
    jump->opcode = op::Deleted;
    ++count;
  }
  return count;
}

}  // namespace vorn
