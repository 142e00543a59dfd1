// CountDown8, golden: decfsz on the counter and the jump back, on a global in the access
// bank, a banked one and a frame byte (t1 at FSR0, s1 at -1: see harness.h).
#include <gtest/gtest.h>

#include "tests/codegen/harness.h"

namespace vorn::testing {
namespace {

AbstractInstr countDown(const Centity& e) { return AbstractInstr::makeFull(op::CountDown8, e, 0, 0, "L18_f_1"); }

TEST(CodeGenCountDown, DecfszAndTheJumpBack) {
  Harness h;
  Operands& o = h.ops;
  h.checkAll({
      {"access bank", countDown(o.a), {"decfsz C18_a,F,0", "IBRA L18_f_1"}, 0, 5, 5},
      {"banked", countDown(o.c), {"movlb HIGH ( C18_c ) ", "decfsz C18_c,F,1", "IBRA L18_f_1"}, 0, U, U},
      {"the frame byte at FSR0", countDown(o.t1), {"decfsz INDF0,F,0", "IBRA L18_f_1"}, 0, U, U},
      {"a frame byte below", countDown(o.s1), {"movlw -1", "decfsz PLUSW0,F,0", "IBRA L18_f_1"}, 0, U, 255},
  });
}

}  // namespace
}  // namespace vorn::testing
