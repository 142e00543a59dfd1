// The narrowing of C's integer model (the as-if rule): an operation on bytes promoted to
// int whose result is used only in its low byte (stored into a byte, cast to one,
// passed as one), a comparison of two promoted bytes of the same signedness (or of one
// with a constant its type holds), and a test of a promoted byte are rewritten into the
// dialect's byte operations, which compute the same. Nothing changes in the dialect,
// which has no promotions, nor with VORN_NO_OPTIMIZE=1, which keeps the promoted code.
#pragma once

#include "semantic/expr.h"

namespace vorn {

// On the root of a checked statement expression: a TEST root is tested, a KEEP root's
// value is used whole. Folds the rewritten tree again.
void narrowPromotions(Expr& root);

}  // namespace vorn
