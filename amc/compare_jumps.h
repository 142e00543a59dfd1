// Comparisons whose truth value only decides a jump become one compare-and-branch
// operation, GotoLabelIfCompare, with the operands it can reach where they are.
#pragma once

#include <cstdint>

#include "amc/code_list.h"

namespace vorn {

// The condition true exactly when the given one is false (True and False swap too).
int32_t invertedCondition(int32_t condition);

// CompareN, PopTestN 1, (CleanStack,) GotoLabelIf becomes GotoLabelIfCompare: jump when
// the condition, inverted for a jump on zero, holds. A variable or constant loaded
// into R just before the comparison becomes its E2 (E1 of a zero test); a variable or
// constant pushed just before that becomes its E1, unless both operands are volatile
// (then the left one is pushed first, so the two are still read in source order).
// Returns the number of comparisons rewritten.
int compareJumpPass(CodeList& list);

// && and || whose truth byte only decides a jump jump there directly: the byte pushed
// first (0 for &&, 1 for ||), the Inc8TOS or Dec8TOS that changes it where both tests
// fall through, and the test of it at the end label go; the jumps to that label go to
// the final target when the byte they leave makes the final jump jump, and the fall
// through jumps there otherwise. Only where the first test sits right after the pushed
// byte and reaches nothing on the stack (a test of a variable, a comparison of
// variables and constants, a bit test), so that byte is known to be the one.
// Returns the number of conditions rewritten.
int logicalJumpPass(CodeList& list);

}  // namespace vorn
