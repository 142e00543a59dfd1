// Lowers one checked expression tree to abstract machine code appended to a code list:
// a single walk that delivers every node's value where its caller wants it (on the
// stack, in R, or nowhere) and tells where it actually left it.
#pragma once

#include "semantic/expr.h"

namespace vorn {

class CodeList;

// What the caller wants.
enum LowerMode : int { ToStack = -1, Discard = 0, ToR = 1 };
// Where the value was left.
enum LowerResult : int {
  Done = 0,     // delivered as asked, or nothing is left
  OnStack = 1,  // pushed, with the size of the node's type
  InR = 2,      // in R (a one-byte function result in RL)
  InP = 3,      // the address of the object is in P (ZU*, Z->)
  InZ = 7,      // tested: Z is set when the value is zero (Test)
};

LowerResult lower(CodeList& list, Expr& root, int mode);

}  // namespace vorn
