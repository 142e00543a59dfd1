// One unsigned division for a quotient and a remainder of the same operands: of
//   q = v / d; r = v % d;      (or % first, or the second as v /= d, v %= d)
// the second statement reads what the first division left in R (the runtime's
// division routines leave both: see runtime/rtl/50_div.slb) instead of dividing again.
#pragma once

#include "amc/code_list.h"

namespace vorn {

// Rewrites each such pair in the list; returns how many.
int divModPass(CodeList& list);

}  // namespace vorn
