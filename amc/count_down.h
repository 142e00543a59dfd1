// Counted loops over a byte counter run as decfsz on the counter:
//   for (i = c0; i < K; i++) body      and      for (i = T; i > 0; i--) body
// with constants, when the body never names i: i is set to the number of passes and
// counted down to 0 by CountDown8 at the loop's end (decfsz; a jump back), the test at
// the top goes.
#pragma once

#include "amc/code_list.h"

namespace vorn {

// Rewrites each such loop in the list; returns how many.
int countDownPass(CodeList& list);

}  // namespace vorn
