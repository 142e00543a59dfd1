// Tests, comparisons, jumps, calls and the label stacks, golden. Stack offsets with
// nothing pushed: v4 -7, s2 -3, s1 -1, t1 and t2 0 (see harness.h).
#include <gtest/gtest.h>

#include <set>

#include "tests/codegen/harness.h"

namespace vorn::testing {
namespace {

// The result is left in the Z flag, and wider values are ORed byte by byte so that Z is set just
// when all bytes are zero. Where a one-byte test writes the byte back to itself (F), W survives;
// an access-bank test loads it into W and loses the cached value.
TEST(CodeGenBranches, TestsSetZ) {
  Harness h;
  Operands& o = h.ops;
  // The two-byte stack form needs W only once. For s2, W = -3 reads the low byte and PREINC0
  // pushes a copy, which moves FSR0 up by one; the same W now reaches the old offset -2, the high
  // byte. iorwf POSTDEC0 merges the copy and pops it, so the depth ends where it began.
  h.checkAll({
      {"known zero", sized(op::TestN, 1, 0, 0), {"bsf STATUS,Z,0"}, 0, 5, 5},
      {"known non-zero", sized(op::TestN, 2, 0, 5), {"bcf STATUS,Z,0"}},
      {"constant entity", sized(op::TestN, 2, o.k), {"bcf STATUS,Z,0"}},
      {"1 access bank", sized(op::TestN, 1, o.a), {"movf  C18_a,W,0"}, 0, 5, U},
      {"1 banked", sized(op::TestN, 1, o.c), {"movlb HIGH (C18_c); BSR used here ", "movf  C18_c,W,1"}, 0, 5, U},
      {"1 stack", sized(op::TestN, 1, o.s1), {"movlw -1", "movf PLUSW0,F,0"}, 0, U, 255},
      {"1 stack at 0 keeps W", sized(op::TestN, 1, o.t1), {"movf INDF0,F,0"}, 0, 5, 5},
      {"2 access bank", sized(op::TestN, 2, o.w), {"movf  C18_w,W,0", "iorwf C18_w+1,W,0"}, 0, 5, U},
      {"2 straddling the end of the access bank is banked", sized(op::TestN, 2, o.edge),
       {"movlb HIGH (C18_edge); BSR used here ", "movf  C18_edge,W,1", "movlb HIGH (C18_edge+1); can cross page boundary ",
        "iorwf C18_edge+1,W,1"}, 0, 5, U},
      {"2 banked", sized(op::TestN, 2, o.x),
       {"movlb HIGH (C18_x); BSR used here ", "movf  C18_x,W,1", "movlb HIGH (C18_x+1); can cross page boundary ",
        "iorwf C18_x+1,W,1"}, 0, 5, U},
      {"2 stack", sized(op::TestN, 2, o.s2),
       {"movlw -3", "movff PLUSW0,PREINC0", "movf PLUSW0,W,0", "iorwf POSTDEC0,W,0"}, 0, U, U},
      {"2 stack at 0 still loads W", sized(op::TestN, 2, o.t2),
       {"movlw 0", "movff PLUSW0,PREINC0", "movf PLUSW0,W,0", "iorwf POSTDEC0,W,0"}, 0, U, U},
      {"4 global", sized(op::TestN, 4, o.l),
       {"ILFSR1 C18_l", "movf POSTINC1,W,0", "iorwf POSTINC1,W,0", "iorwf POSTINC1,W,0", "iorwf POSTINC1,W,0"},
       0, U, U},
      {"4 stack", sized(op::TestN, 4, o.v4),
       {"movlw 7", "ICALL getLOCALNEGADDR", "movf POSTINC1,W,0", "iorwf POSTINC1,W,0", "iorwf POSTINC1,W,0",
        "iorwf POSTINC1,W,0"}, 0, U, U},
      {"PopTestN 1", sized(op::PopTestN, 1), {"movf POSTDEC0,W,0"}, -1, 5, U, 1},
      {"PopTestN 2", sized(op::PopTestN, 2), {"movf POSTDEC0,W,0", "iorwf POSTDEC0,W,0"}, -2, U, U, 2},
      {"PopTestN 4", sized(op::PopTestN, 4),
       {"movf POSTDEC0,W,0", "iorwf POSTDEC0,W,0", "iorwf POSTDEC0,W,0", "iorwf POSTDEC0,W,0"}, -4, U, U, 4},
      {"IBAndTest8 at P", sized(op::IBAndTest8, 0, 0, 0x10), {"movf INDF1,W,0", "andlw 16"}, 0, 5, U},
      {"IBIorTest8 access bank", sized(op::IBIorTest8, 0, o.a, 3), {"movf C18_a,W,0", "iorlw 3"}, 0, 5, U},
      {"IBXorTest8 stack", sized(op::IBXorTest8, 0, o.s1, 255), {"movlw -1", "movf PLUSW0,W,0", "xorlw 255"}, 0, U, U},
      {"IBAndTest8 banked", sized(op::IBAndTest8, 0, o.c, 1), {"movff C18_c,WREG", "andlw 1"}, 0, U, U},
  });
}

// The value given to GotoLabelIf picks the flag state that jumps: 1 jumps on Z clear, 0 on Z set.
// For calls the value is the number of argument bytes, which the caller releases after the return.
TEST(CodeGenBranches, JumpsAndCalls) {
  Harness h;
  Operands& o = h.ops;
  // Three argument bytes are dropped one at a time, but 12 are subtracted from FSR0 at once. That
  // takes two instructions, and an interrupt between them would see a half-updated stack pointer,
  // so the top two bits of INTCON are cleared first and put back from RTL_TMP+7 afterwards. movlw
  // 0 leaves the borrow intact for subwfb. In the CallTos row two of the four bytes are arguments
  // and the other two the address, for which no pop is emitted here.
  h.checkAll({
      {"GotoLabel", texted(op::GotoLabel, "L18_f_3"), {"IBRA L18_f_3"}, 0, 5, 5},
      {"Return0", texted(op::Return0, "L18_f_0"), {"IBRA L18_f_0"}},
      {"GotoLabelIf clear", texted(op::GotoLabelIf, "L18_f_4", 1), {"IBNZ L18_f_4"}},
      {"GotoLabelIf set", texted(op::GotoLabelIf, "L18_f_4", 0), {"IBZ L18_f_4"}},
      {"CallFunction without arguments", sized(op::CallFunction, 0, o.f), {"ICALL C18_g"}, 0, 5, U},
      {"CallFunction releases its arguments", sized(op::CallFunction, 0, o.f, 3),
       {"ICALL C18_g", "movf POSTDEC0,F,0 ; clean stack ", "movf POSTDEC0,F,0 ; clean stack ",
        "movf POSTDEC0,F,0 ; clean stack "}, -3, U, any, 3},
      {"CallFunction with 12 bytes of arguments", sized(op::CallFunction, 0, o.f, 12),
       {"ICALL C18_g", ">; --- non interruptible section", "movff INTCON,RTL_TMP+7", "movlw 0x3f", "andwf INTCON,F,0", "movlw 12",
        "subwf FSR0L,F,0", "movlw 0", "subwfb FSR0H,F,0 ; clean stack ", "movf RTL_TMP+7,W,0", "andlw 0xc0", "iorwf IT_MASK,W,0", "iorwf INTCON,F,0",
        ">; --- end of non interruptible section"}, -12, U, U, 12},
      {"CallTos pops the address too", sized(op::CallTos, 0, 0, 2),
       {"ICALL indirect_call", "movf POSTDEC0,F,0 ; clean stack ", "movf POSTDEC0,F,0 ; clean stack "}, -4, 5, U, 4},
  });
  // The set gathers symbols over all rows above and must match exactly: three calls of C18_g count
  // once, and neither jump labels nor names such as RTL_TMP and IT_MASK may enter it.
  EXPECT_EQ(h.context.referencedSymbols, (std::set<std::string>{"C18_g", "indirect_call"}));
}

// The rows share one harness and depend on their order, since each push or pop changes what later
// rows see. A jump uses the innermost label, so L18_f_9 hides L18_f_7 until it is popped. Pushes
// and pops emit no code, and a jump on an empty stack emits nothing either.
TEST(CodeGenBranches, LabelStacks) {
  Harness h;
  // A case label forgets the cached W even when it prints nothing, because control can reach such
  // a place by more than one path, with different values in W. The printed name is the pushed
  // prefix, an underscore and the case text: L18_f_2_case and 5 give L18_f_2_case_5.
  h.checkAll({
      {"empty break stack: no jump", sized(op::GotoBreakLabel, 0), {}},
      {"push break", texted(op::PushBreakLabel, "L18_f_7"), {}},
      {"push continue", texted(op::PushContinueLabel, "L18_f_8"), {}},
      {"break", sized(op::GotoBreakLabel, 0), {"IBRA L18_f_7"}},
      {"continue", sized(op::GotoContinueLabel, 0), {"IBRA L18_f_8"}},
      {"push inner break", texted(op::PushBreakLabel, "L18_f_9"), {}},
      {"inner break", sized(op::GotoBreakLabel, 0), {"IBRA L18_f_9"}},
      {"pop inner break", sized(op::PopBreakLabel, 0), {}},
      {"outer break again", sized(op::GotoBreakLabel, 0), {"IBRA L18_f_7"}},
      {"pop break", sized(op::PopBreakLabel, 0), {}},
      {"pop continue", sized(op::PopContinueLabel, 0), {}},
      {"empty continue stack", sized(op::GotoContinueLabel, 0), {}},
      {"case label without a switch clears W", texted(op::PutCaseLabel, "5"), {}, 0, 5, U},
      {"dispatch without a switch", texted(op::GotoCaseLabel, "5 7"), {}, 0, 5, 5},
      {"push case", texted(op::PushCaseLabel, "L18_f_2_case"), {}},
      {"case label", texted(op::PutCaseLabel, "5"), {">L18_f_2_case_5"}, 0, 5, U},
      {"default label", texted(op::PutCaseLabel, "default"), {">L18_f_2_case_default"}},
      {"pop case", sized(op::PopCaseLabel, 0), {}},
      {"popping an empty stack changes nothing", sized(op::PopCaseLabel, 0), {}},
  });
  // The continue stack is covered by its own row above, where a jump after the last pop emits
  // nothing.
  EXPECT_TRUE(h.context.breakLabels.empty());
  EXPECT_TRUE(h.context.caseLabels.empty());
}

// Rows of the table are indexed by condition number, so their order is part of the test. Equality
// needs no signed variant: conditions 0 and 6 share UEQ, 1 and 7 share UNE, while the ordered
// relations switch from the U names to LE, GE, LT and GT from 8 on.
TEST(CodeGenBranches, TwoOperandComparisonsCallARoutine) {
  Harness h;
  // condition: 1-, 2- and 4-byte routine
  const std::vector<std::vector<std::string>> routines = {
      {"UEQ8", "UEQ16", "UEQ32"}, {"UNE8", "UNE16", "UNE32"}, {"ULE8", "ULE16", "ULE32"},
      {"UGE8", "UGE16", "UGE32"}, {"ULT8", "ULT16", "ULT32"}, {"UGT8", "UGT16", "UGT32"},
      {"UEQ8", "UEQ16", "UEQ32"}, {"UNE8", "UNE16", "UNE32"}, {"LE8", "LE16", "LE32"},
      {"GE8", "GE16", "GE32"},    {"LT8", "LT16", "LT32"},    {"GT8", "GT16", "GT32"},
  };
  for (int k = 0; k < 12; ++k) {
    const std::string name = conditionName(k);
    // The routine takes the pushed operand and leaves a one-byte result, so the net change is 1 -
    // n: 0 here, -1 for two bytes and -3 for four.
    h.check({name + " 1", sized(op::CompareN, 1, 0, k), {"ICALL " + routines[k][0]}, 0, 5, U, 1});
    h.check({name + " 2", sized(op::CompareN, 2, 0, k), {"ICALL " + routines[k][1]}, -1, U, U, 2});
    h.check({name + " 4", sized(op::CompareN, 4, 0, k), {"ICALL " + routines[k][2]}, -3, U, U, 4});
    // A size with no routine leaves depth and W cache alone, even with an operand pushed.
    h.check({name + " 3 calls nothing", sized(op::CompareN, 3, 0, k), {}, 0, 5, 5, 3});
  }
}

// These conditions take their value from W or R instead of the stack and push a one-byte truth
// value, so the depth grows by 1. Inline EqZero with W = 5: tstfsz does not skip, W becomes 1 and
// xorlw turns it into 0. With W = 0 the movlw is skipped and xorlw gives 1.
TEST(CodeGenBranches, ZeroTestsAndConstantConditions) {
  Harness h;
  // Sign tests push 0 and then raise it to 1 if the top bit of the highest byte allows: R0+1 for
  // two bytes, R0+3 for four. True and False also build the result directly on the stack, so True
  // keeps the cached 5. Numbers outside the list, 21 and -1, emit nothing and move nothing.
  h.checkAll({
      {"EqZero 1 inline", sized(op::CompareN, 1, 0, cond::EqZero),
       {"tstfsz WREG,0", "movlw 1", "xorlw 1", "movwf PREINC0,0"}, 1, 5, U},
      {"NeZero 1 inline", sized(op::CompareN, 1, 0, cond::NeZero),
       {"tstfsz WREG,0", "movlw 1", "movwf PREINC0,0"}, 1, 5, U},
      {"EqZero 2", sized(op::CompareN, 2, 0, cond::EqZero), {"ICALL EQ16ZERO"}, 1},
      {"EqZero 4", sized(op::CompareN, 4, 0, cond::EqZero), {"ICALL EQ32ZERO"}, 1},
      {"NeZero 2", sized(op::CompareN, 2, 0, cond::NeZero), {"ICALL NE16ZERO"}, 1},
      {"NeZero 4", sized(op::CompareN, 4, 0, cond::NeZero), {"ICALL NE32ZERO"}, 1},
      {"LeZero 1", sized(op::CompareN, 1, 0, cond::LeZero), {"ICALL LE8ZERO"}, 1},
      {"LeZero 2", sized(op::CompareN, 2, 0, cond::LeZero), {"ICALL LE16ZERO"}, 1},
      {"LeZero 4", sized(op::CompareN, 4, 0, cond::LeZero), {"ICALL LE32ZERO"}, 1},
      {"GtZero 1", sized(op::CompareN, 1, 0, cond::GtZero), {"ICALL GT8ZERO"}, 1},
      {"GtZero 2", sized(op::CompareN, 2, 0, cond::GtZero), {"ICALL GT16ZERO"}, 1},
      {"GtZero 4", sized(op::CompareN, 4, 0, cond::GtZero), {"ICALL GT32ZERO"}, 1},
      {"EqZero 3 calls nothing, depth as listed", sized(op::CompareN, 3, 0, cond::EqZero), {}, 3},
      {"RTL", sized(op::CompareN, 2, 0, cond::RTL), {}, 0},
      {"True", sized(op::CompareN, 2, 0, cond::True), {"clrf PREINC0,0", "incf INDF0,F,0"}, 1, 5, 5},
      {"False", sized(op::CompareN, 1, 0, cond::False), {"clrf PREINC0,0"}, 1},
      {"LtZero 1 reads the sign of W", sized(op::CompareN, 1, 0, cond::LtZero),
       {"clrf PREINC0,0", "btfsc WREG,7,0", "incf INDF0,F,0"}, 1},
      {"LtZero 2", sized(op::CompareN, 2, 0, cond::LtZero), {"clrf PREINC0,0", "btfsc R0+1,7,0", "incf INDF0,F,0"}, 1},
      {"GeZero 4", sized(op::CompareN, 4, 0, cond::GeZero), {"clrf PREINC0,0", "btfss R0+3,7,0", "incf INDF0,F,0"}, 1},
      {"condition 21", sized(op::CompareN, 2, 0, 21), {}, 0},
      {"condition -1", sized(op::CompareN, 2, 0, -1), {}, 0},
  });
}

}  // namespace
}  // namespace vorn::testing
