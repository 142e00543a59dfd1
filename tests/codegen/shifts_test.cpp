// The inline shifts by a constant, golden: the byte moves, the steps of one bit (bcf
// STATUS,C or the sign into C, then rlcf or rrcf of each byte) and the counted loop, on
// the top of the stack and in place on every kind of operand. Stack offsets with nothing
// pushed: s2 -3, v4 -7, s1 -1 (see harness.h).
#include <gtest/gtest.h>

#include "tests/codegen/harness.h"

namespace vorn::testing {
namespace {

// The high byte is on top, at INDF0, with lower bytes at negative offsets. Right shifts start at
// the high byte and left shifts at the low one, so C hands each lost bit to the next byte; movlw
// between them does not disturb it. A signed step first copies bit 7 into C with rlcf into W,
// leaving the operand alone but spoiling the offset in W, which is loaded again.
TEST(CodeGenShifts, OnTheTopOfTheStack) {
  Harness h;
  // Whole bytes move first, then single bits are shifted in the bytes that still matter. For
  // 0x9ABC >> 12 with sign, 0x9A moves down, the top is filled with 0xFF, and four steps turn 0x9A
  // into 0xF9, giving 0xFFF9. For << 26, the low byte goes to the top and is shifted twice, so 3
  // becomes 0x0C000000. The loop for >> 5 counts in PRODL, since W holds offsets.
  h.checkAll({
      {"16 bits >> 1, zeros in", sized(op::RshiftConstNU, 2, 0, 1),
       {"bcf STATUS,C,0", "rrcf INDF0,F,0", "movlw -1", "rrcf PLUSW0,F,0"}},
      {"16 bits >> 1, sign in", sized(op::RshiftConstN, 2, 0, 1),
       {"rlcf INDF0,W,0", "rrcf INDF0,F,0", "movlw -1", "rrcf PLUSW0,F,0"}},
      {"16 bits << 2", sized(op::LshiftConstNU, 2, 0, 2),
       {"bcf STATUS,C,0", "movlw -1", "rlcf PLUSW0,F,0", "rlcf INDF0,F,0", "bcf STATUS,C,0", "rlcf PLUSW0,F,0", "rlcf INDF0,F,0"}},
      {"16 bits >> 5: a loop", sized(op::RshiftConstNU, 2, 0, 5),
       {"movlw 5", "movwf PRODL,0", ">L18_f_0", "bcf STATUS,C,0", "rrcf INDF0,F,0", "movlw -1", "rrcf PLUSW0,F,0", "decfsz PRODL,F,0", "bra L18_f_0"}},
      {"16 bits >> 12, sign in: a byte moved, 4 bits", sized(op::RshiftConstN, 2, 0, 12),
       {"movlw -1", "movff INDF0,PLUSW0", "rlcf INDF0,W,0", "clrf PRODL,0", "btfsc STATUS,C,0", "setf PRODL,0", "movff PRODL,INDF0", "movlw -1", "rlcf PLUSW0,W,0", "movlw -1", "rrcf PLUSW0,F,0", "rlcf PLUSW0,W,0", "movlw -1", "rrcf PLUSW0,F,0", "rlcf PLUSW0,W,0", "movlw -1", "rrcf PLUSW0,F,0", "rlcf PLUSW0,W,0", "movlw -1", "rrcf PLUSW0,F,0"}},
      {"16 bits << 9", sized(op::LshiftConstNU, 2, 0, 9),
       {"movlw -1", "movff PLUSW0,PRODL", "movff PRODL,INDF0", "clrf PLUSW0,0", "bcf STATUS,C,0", "rlcf INDF0,F,0"}},
      {"32 bits >> 1", sized(op::RshiftConstNU, 4, 0, 1),
       {"bcf STATUS,C,0", "rrcf INDF0,F,0", "movlw -1", "rrcf PLUSW0,F,0", "movlw -2", "rrcf PLUSW0,F,0", "movlw -3", "rrcf PLUSW0,F,0"}},
      {"32 bits >> 17, sign in", sized(op::RshiftConstN, 4, 0, 17),
       {"movlw -1", "movff PLUSW0,PRODL", "movlw -3", "movff PRODL,PLUSW0", "movlw -2", "movff INDF0,PLUSW0", "rlcf INDF0,W,0", "clrf PRODL,0", "btfsc STATUS,C,0", "setf PRODL,0", "movlw -1", "movff PRODL,PLUSW0", "movff PRODL,INDF0", "movlw -2", "rlcf PLUSW0,W,0", "movlw -2", "rrcf PLUSW0,F,0", "movlw -3", "rrcf PLUSW0,F,0"}},
      {"32 bits << 26", sized(op::LshiftConstNU, 4, 0, 26),
       {"movlw -3", "movff PLUSW0,PRODL", "movff PRODL,INDF0", "clrf PLUSW0,0", "movlw -2", "clrf PLUSW0,0", "movlw -1", "clrf PLUSW0,0", "bcf STATUS,C,0", "rlcf INDF0,F,0", "bcf STATUS,C,0", "rlcf INDF0,F,0"}},
      {"8 bits >> 3, sign in", sized(op::RshiftConstN, 1, 0, 3),
       {"rlcf INDF0,W,0", "rrcf INDF0,F,0", "rlcf INDF0,W,0", "rrcf INDF0,F,0", "rlcf INDF0,W,0", "rrcf INDF0,F,0"}},
  });
}

// Byte moves run so that a byte is read before it is overwritten: << 8 copies l+2 to l+3 first,
// while >> 9 starts at the low end. W can hold one offset at a time, so a byte read through PLUSW0
// or PLUSW1 passes through PRODL on its way.
TEST(CodeGenShifts, InPlace) {
  Harness h;
  Operands& o = h.ops;
  // For *P the low byte is at INDF1 and the top byte at offset 3. In >> 24 with sign, W still
  // holds 3 after the moves, so rlcf PLUSW1,W reads the sign from the old top byte before bytes 1
  // to 3 are filled with it. The access bank byte >> 7 is seven sign-and-rotate pairs without a
  // loop; 0x80 becomes 0xFF.
  h.checkAll({
      {"access bank, 16 bits >> 1", sized(op::IPRshiftConstNU, 2, o.w, 1),
       {"bcf STATUS,C,0", "rrcf C18_w+1,F,0", "rrcf C18_w,F,0"}},
      {"banked, 16 bits >> 1", sized(op::IPRshiftConstNU, 2, o.x, 1),
       {"bcf STATUS,C,0", "movlb HIGH ( C18_x+1 ) ", "rrcf C18_x+1,F,1", "movlb HIGH ( C18_x ) ", "rrcf C18_x,F,1"}},
      {"banked, 32 bits << 8", sized(op::IPLshiftConstNU, 4, o.l, 8),
       {"movff C18_l+2,C18_l+3", "movff C18_l+1,C18_l+2", "movff C18_l,C18_l+1", "movlb HIGH ( C18_l ) ", "clrf C18_l,1"}},
      {"frame, 16 bits >> 1, sign in", sized(op::IPRshiftConstN, 2, o.s2, 1),
       {"movlw -2", "rlcf PLUSW0,W,0", "movlw -2", "rrcf PLUSW0,F,0", "movlw -3", "rrcf PLUSW0,F,0"}},
      {"frame, 32 bits >> 9", sized(op::IPRshiftConstNU, 4, o.v4, 9),
       {"movlw -6", "movff PLUSW0,PRODL", "movlw -7", "movff PRODL,PLUSW0", "movlw -5", "movff PLUSW0,PRODL", "movlw -6", "movff PRODL,PLUSW0", "movlw -4", "movff PLUSW0,PRODL", "movlw -5", "movff PRODL,PLUSW0", "movlw -4", "clrf PLUSW0,0", "bcf STATUS,C,0", "movlw -5", "rrcf PLUSW0,F,0", "movlw -6", "rrcf PLUSW0,F,0", "movlw -7", "rrcf PLUSW0,F,0"}},
      {"frame byte << 3", sized(op::IPLshiftConstNU, 1, o.s1, 3),
       {"bcf STATUS,C,0", "movlw -1", "rlcf PLUSW0,F,0", "bcf STATUS,C,0", "rlcf PLUSW0,F,0", "bcf STATUS,C,0", "rlcf PLUSW0,F,0"}},
      {"access bank byte >> 7, sign in", sized(op::IPRshiftConstN, 1, o.a, 7),
       {"rlcf C18_a,W,0", "rrcf C18_a,F,0", "rlcf C18_a,W,0", "rrcf C18_a,F,0", "rlcf C18_a,W,0", "rrcf C18_a,F,0", "rlcf C18_a,W,0", "rrcf C18_a,F,0", "rlcf C18_a,W,0", "rrcf C18_a,F,0", "rlcf C18_a,W,0", "rrcf C18_a,F,0", "rlcf C18_a,W,0", "rrcf C18_a,F,0"}},
      {"*P, 16 bits << 1", sized(op::IPLshiftConstNU, 2, 0, 1),
       {"bcf STATUS,C,0", "rlcf INDF1,F,0", "movlw 1", "rlcf PLUSW1,F,0"}},
      {"*P, 32 bits >> 24, sign in", sized(op::IPRshiftConstN, 4, 0, 24),
       {"movlw 3", "movff PLUSW1,PRODL", "movff PRODL,INDF1", "rlcf PLUSW1,W,0", "clrf PRODL,0", "btfsc STATUS,C,0", "setf PRODL,0", "movlw 1", "movff PRODL,PLUSW1", "movlw 2", "movff PRODL,PLUSW1", "movlw 3", "movff PRODL,PLUSW1"}},
  });
}

}  // namespace
}  // namespace vorn::testing
