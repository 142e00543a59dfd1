// The narrowing of C's integer model (the as-if rule): an operation on bytes promoted to
// int whose result is used only in its low byte (stored into a byte, cast to one,
// passed as one), a comparison of two promoted bytes of the same signedness (or of one
// with a constant its type holds), and a test of a promoted byte are rewritten into the
// dialect's byte operations, which compute the same. Nothing changes in the dialect,
// which has no promotions, nor with VORN_NO_OPTIMIZE=1, which keeps the promoted code.
#pragma once

#include <cstdint>
#include <vector>

#include "semantic/expr.h"

namespace vorn {

// On the root of a checked statement expression: a TEST root is tested, a KEEP root's
// value is used whole. Folds the rewritten tree again.
void narrowPromotions(Expr& root);

// A switch's KEEP of its promoted selector: when the selector is a promoted byte and
// every case value (`caseValues`, the default's above 0xFFFFFFFF) lies from 0 to the
// greatest value of the byte's type, the promotion is dropped and true is given back:
// the switch dispatches on the byte, with the same case labels.
bool narrowSelector(Expr& keep, const std::vector<int64_t>& caseValues);

}  // namespace vorn
