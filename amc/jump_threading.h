// Jumps that go where another jump sends them on, or over a jump, or nowhere.
#pragma once

#include "amc/code_list.h"

namespace vorn {

// A jump to a label the code leaves at once by an unconditional jump goes to that
// jump's target; a conditional jump over an unconditional one becomes the inverted
// conditional jump to its target; a GotoLabel or GotoLabelIf to the label right after
// it goes (a compare-and-branch or a bit test stays: it reads its operands). Returns
// the number of jumps changed.
int jumpThreadingPass(CodeList& list);

// A jump to the label of its text: GotoLabel, GotoLabelIf, GotoLabelIfCompare and the
// bit tests' jumps.
bool isLabelJump(const AbstractInstr& in);

}  // namespace vorn
