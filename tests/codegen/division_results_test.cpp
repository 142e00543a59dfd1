// MovDivResultNto, golden: the bytes from R0+K into a global (banked or not, movff
// takes the full address) or a frame variable. Stack offsets with nothing pushed: s2
// -3, v4 -7, s1 -1 (see harness.h).
#include <gtest/gtest.h>

#include "tests/codegen/harness.h"

namespace vorn::testing {
namespace {

TEST(CodeGenDivisionResults, BytesOfRIntoTheVariable) {
  Harness h;
  Operands& o = h.ops;
  h.checkAll({
      {"a byte's remainder", sized(op::MovDivResultNto, 1, o.c, 1), {"movff R0+1,C18_c"}, 0, 5, 5},
      {"a word's quotient", sized(op::MovDivResultNto, 2, o.w, 4), {"movff R0+4,C18_w", "movff R0+5,C18_w+1"}, 0, U, U},
      {"4 bytes of remainder into the frame", sized(op::MovDivResultNto, 4, o.v4, 4),
       {"movlw -7", "movff R0+4,PLUSW0", "movlw -6", "movff R0+5,PLUSW0", "movlw -5", "movff R0+6,PLUSW0",
        "movlw -4", "movff R0+7,PLUSW0"}, 0, U, 252},
      {"a quotient's low byte into a frame byte", sized(op::MovDivResultNto, 1, o.s1, 8),
       {"movff R0+8,PLUSW0"}, 0, 255, 255},
  });
}

}  // namespace
}  // namespace vorn::testing
