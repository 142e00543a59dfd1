#include "amc/jump_threading.h"

#include <map>
#include <string>

#include "amc/compare_jumps.h"

namespace vorn {

namespace {

using Position = CodeList::Position;

// Jumps followed to their final target before giving up (a loop of jumps has none).
constexpr int kJumpsFollowed = 8;

bool isConditional(const AbstractInstr& in) {
  return in.is(op::GotoLabelIf) || in.is(op::GotoLabelIfCompare) || in.is(op::GotoLabelIfBitSet) ||
         in.is(op::GotoLabelIfBitClear);
}

// The conditional jump taken exactly when it was not.
void invert(AbstractInstr& in) {
  if (in.is(op::GotoLabelIf)) in.value = in.value != 0 ? 0 : 1;
  else if (in.is(op::GotoLabelIfCompare)) in.value = invertedCondition(in.value);
  else if (in.is(op::GotoLabelIfBitSet)) in.opcode = op::GotoLabelIfBitClear;
  else if (in.is(op::GotoLabelIfBitClear)) in.opcode = op::GotoLabelIfBitSet;
}

// The label's own position, for each label of the list.
std::map<std::string, Position> labelsOf(CodeList& list) {
  std::map<std::string, Position> labels;
  for (Position p = list.begin(); p != list.end(); ++p)
    if (p->is(op::PutLabel)) labels[p->text] = p;
  return labels;
}

// The first instruction that writes code at or after the position, past labels.
Position codeAt(CodeList& list, Position p) {
  while (p != list.end() && (!p->isLive() || p->is(op::PutLabel))) ++p;
  return p;
}

// The label control finally reaches from a jump to `label`.
std::string finalTarget(CodeList& list, const std::map<std::string, Position>& labels, std::string label) {
  for (int k = 0; k < kJumpsFollowed; ++k) {
    const auto found = labels.find(label);
    if (found == labels.end()) break;
    const Position next = codeAt(list, found->second);
    if (next == list.end() || !next->is(op::GotoLabel) || next->text == label) break;
    label = next->text;
  }
  return label;
}

// The label lies between the jump and the next instruction that writes code.
bool labelRightAfter(CodeList& list, Position jump, const std::string& label) {
  for (Position p = std::next(jump); p != list.end() && (!p->isLive() || p->is(op::PutLabel)); ++p)
    if (p->is(op::PutLabel) && p->text == label) return true;
  return false;
}

}  // namespace

bool isLabelJump(const AbstractInstr& in) { return in.is(op::GotoLabel) || isConditional(in); }

int jumpThreadingPass(CodeList& list) {
  int count = 0;
  const std::map<std::string, Position> labels = labelsOf(list);
  for (Position p = list.begin(); p != list.end(); ++p) {
    if (!isLabelJump(*p)) continue;
    const std::string target = finalTarget(list, labels, p->text);
    if (target != p->text) {
      p->text = target;
      ++count;
    }
    if (isConditional(*p)) {
      Position over = p;
      if (list.nextLive(over) && over->is(op::GotoLabel) && labelRightAfter(list, over, p->text)) {
        invert(*p);
        p->text = over->text;
        over->opcode = op::Deleted;
        ++count;
      }
    }
    if ((p->is(op::GotoLabel) || p->is(op::GotoLabelIf)) && labelRightAfter(list, p, p->text)) {
      p->opcode = op::Deleted;
      ++count;
    }
  }
  return count;
}

}  // namespace vorn
