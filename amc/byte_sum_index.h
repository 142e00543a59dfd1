// An element indexed by a byte sum, a[j + 1] of a byte j: the index is added to P from
// the variable and the constant, without the sum going through the stack and R.
#pragma once

#include "amc/code_list.h"

namespace vorn {

// The lowering's sequence for base[j + k], with j a byte variable and k a constant,
// whose byte sum wraps at 256 and is widened without a sign:
//   PushN 2 p | PushAddr a;  PushN 1 j;  MovNtoR 1 k;  AddN 1;  Pop8RL;  ExtendRL 0;
//   PopAddRToP 1
// becomes MovToP p | MovAddrToP a, then AddByteSumToP j k. Returns the rewrites made.
int byteSumIndexPass(CodeList& list);

}  // namespace vorn
