// The widening multiplications: a product of two values each widened from half its
// size (16-bit values multiplied as 32-bit ones, bytes as 16-bit ones) becomes one
// MulWideN of the narrow operands, which the code generator computes with the hardware
// multiplier's partial products instead of widening both and multiplying at full size.
#pragma once

#include "amc/code_list.h"

namespace vorn {

// Rewrites every MulN of size 2 or 4 whose left operand is a CastN_N/CastN_NU from half
// the size and whose right operand is one too (a CastN_N/CastN_NU popped into R, a byte
// widened in R by ExtendRL, or a constant that fits half the size): both casts go, R
// takes the narrow right operand, and the MulN becomes MulWideN with K bit 0 set for a
// signed left operand and bit 1 for a signed right one. The left cast is found by the
// stack effects of the right operand's instructions; code whose effect is not known
// (calls, jumps, labels) leaves the multiplication as it is. Returns the rewrites made.
int widenMultiplies(CodeList& list);

}  // namespace vorn
