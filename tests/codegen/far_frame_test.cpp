// Stack entities beyond the 128 bytes below FSR0 that PLUSW0 reaches, golden: with 200
// bytes pushed above the 16-byte frame of harness.h the stack offsets are s1 -201, s2 -203,
// lp -205, v4 -207, blk -213 and p2 -215 (300 bytes: 100 less). FSR2 is pointed at the
// entity (FSR2 = FSR0 + distance, computed inline), then reached through INDF2, PLUSW2
// with W, PREINC2, or walked beside FSR0; the routines that take a distance in W give
// way to the same computation into FSR1, R0 or the stack.
#include <gtest/gtest.h>

#include "tests/codegen/harness.h"

namespace vorn::testing {
namespace {

// FSR2 := FSR0 + distance, the distance's low byte (signed) and high byte given.
std::vector<std::string> pointFsr2(const std::string& low, const std::string& high) {
  // Sixteen-bit addition in two halves: addwf sets the carry, and addwfc takes it in because movwf
  // and the second movlw leave the flags alone. An instruction that touches the carry between them
  // would spoil the high byte. For s1 at -201 = 0xFF37 the low byte is 0x37, written 55, and the
  // high byte 0xFF, written -1. W ends as the high byte of the sum, which is not known at compile
  // time.
  return {"movlw " + low, "addwf FSR0L,W,0", "movwf FSR2L,0", "movlw " + high, "addwfc FSR0H,W,0",
          "movwf FSR2H,0"};
}

// std::vector has no operator+, so this one joins a shared address prefix to a row's own tail. The
// left side is taken by value: the append changes a copy, and s1, s2 and the others stay intact
// for later rows. A bare braced list cannot be an operand, which is why the rows spell out the
// vector type.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An offset is the frame offset minus 15 minus the bytes pushed, so s1 gives 14 - 15 - 200 = -201.
// At this depth the six entities listed above are past PLUSW0's -128, yet their distances still
// fit an unsigned byte: blk's 213 is passed in W as movlw -43, the same bits.
constexpr int kDeep = 200;
// Here blk is 313 bytes down, more than a byte can hold, so a routine taking the distance in W
// cannot serve. -313 is 0xFEC7, hence the pair -57 and -2 in the rows below.
constexpr int kDeeper = 300;

TEST(CodeGenFarFrame, DataMovement) {
  Harness h;
  Operands& o = h.ops;
  // Takes frame bytes 8 to 13, right after blk's 2 to 7, so the far to far copy has separate
  // source and destination. It shares bytes with v4, lp and s2, which does no harm: the rows
  // compare generated text and nothing is stored there.
  const Centity b6 = local("b6", arrayOf(kindChar, 6), 8);  // -207 at kDeep
  // Low bytes are 256 minus the distance to the entity's first byte at kDeep: 55 for 201, 53 for
  // 203. They hold only while nothing is pushed first. A row that starts at the last byte, or
  // pushes before computing, needs its own value: 54 is s2's high byte at -202, and also s1 once
  // MovRtoN has pushed W.
  const std::vector<std::string> s1 = pointFsr2("55", "-1"), s2 = pointFsr2("53", "-1"),
                                 v4 = pointFsr2("49", "-1"), lp = pointFsr2("51", "-1"),
                                 blk = pointFsr2("43", "-1");
  // Each row ends with depth change, W before, W after and starting depth; a row that stops early
  // starts at depth 0 with W unchecked. In the near to far row at depth 120, s2 lies at -123
  // within PLUSW0's reach and p2 at -135 beyond it; the byte already pushed makes that -136, hence
  // 120. In the 2-byte far to far row FSR2 stays on s2, and lp, two bytes lower, is written with W
  // = -2, then -1. Loops rely on movff leaving the flags, so bnz still sees decf or addlw.
  h.checkAll({
      {"PushN 2 walks FSR2 up", sized(op::PushN, 2, o.s2), s2 + std::vector<std::string>{"movff POSTINC2,PREINC0",
                                                                                        "movff POSTINC2,PREINC0"},
       2, U, U, kDeep},
      {"PushN 6", sized(op::PushN, 6, o.blk),
       blk + std::vector<std::string>{"movlw 6", "movwf PRODL,0", ">L18_f_0", "decf PRODL,F,0",
                                      "movff POSTINC2,PREINC0", "bnz L18_f_0"},
       6, U, 6, kDeep},
      {"PopN to 2 walks FSR2 down from the high byte", sized(op::PopNto, 2, o.s2),
       pointFsr2("54", "-1") + std::vector<std::string>{"movff POSTDEC0,POSTDEC2", "movff POSTDEC0,POSTDEC2"},
       -2, U, U, kDeep},
      {"PopN to 6", sized(op::PopNto, 6, o.blk),
       pointFsr2("48", "-1") + std::vector<std::string>{"movlw 6", "movwf PRODL,0", ">L18_f_0", "decf PRODL,F,0",
                                                        "movff POSTDEC0,POSTDEC2", "bnz L18_f_0"},
       -6, U, 6, kDeep},
      {"Mov8toR", sized(op::Mov8toR, 1, o.s1), s1 + std::vector<std::string>{"movf INDF2,W,0"}, 0, U, U, kDeep},
      {"Mov8toRL", sized(op::Mov8toRL, 1, o.s1), s1 + std::vector<std::string>{"movff INDF2,R0"}, 0, U, U, kDeep},
      {"MovNtoR 4: the bytes above through PLUSW2", sized(op::MovNtoR, 4, o.v4),
       v4 + std::vector<std::string>{"movff INDF2,R0+0", "movlw 1", "movff PLUSW2,R0+1", "movlw 2",
                                     "movff PLUSW2,R0+2", "movlw 3", "movff PLUSW2,R0+3"},
       0, U, 3, kDeep},
      {"MovNtoR 6 within getLOCALNEGADDR's 255", sized(op::MovNtoR, 6, o.blk),
       {"movlw -43", "ICALL getLOCALNEGADDR", "ILFSR2 R0", "movlw 6", "ICALL movSmallBlock"}, 0, U, U, kDeep},
      {"MovNtoR 6 beyond it: FSR1 computed", sized(op::MovNtoR, 6, o.blk),
       {"movlw -57", "addwf FSR0L,W,0", "movwf FSR1L,0", "movlw -2", "addwfc FSR0H,W,0", "movwf FSR1H,0",
        "ILFSR2 R0", "movlw 6", "ICALL movSmallBlock"},
       0, U, U, kDeeper},
      {"MovConst16toR", sized(op::MovConst16toR, 2, o.s2),
       s2 + std::vector<std::string>{"movff INDF2,R0", "movlw 1", "movff PLUSW2,R0+1"}, 0, U, 1, kDeep},
      {"MovRtoN 1: W waits on the stack", sized(op::MovRtoN, 1, o.s1),
       std::vector<std::string>{"movwf PREINC0,0"} + pointFsr2("54", "-1") +
           std::vector<std::string>{"movff POSTDEC0,INDF2"},
       0, 9, U, kDeep},
      {"MovRtoN 2", sized(op::MovRtoN, 2, o.s2),
       s2 + std::vector<std::string>{"movff R0,INDF2", "movlw 1", "movff R0+1,PLUSW2"}, 0, U, 1, kDeep},
      {"MovRtoN 4", sized(op::MovRtoN, 4, o.v4),
       v4 + std::vector<std::string>{"lfsr 1,R0", "movlw 4", "ICALL movSmallBlock"}, 0, U, U, kDeep},
      {"MovTosToN 1", sized(op::MovTosToN, 1, o.s1), s1 + std::vector<std::string>{"movff INDF0,INDF2"}, 0, U, U,
       kDeep},
      {"MovTosToN 2: W = -1 serves both", sized(op::MovTosToN, 2, o.s2),
       pointFsr2("54", "-1") + std::vector<std::string>{"movff INDF0,INDF2", "movlw -1", "movff PLUSW0,PRODL",
                                                        "movff PRODL,PLUSW2"},
       0, U, 255, kDeep},
      {"MovTosToN 4", sized(op::MovTosToN, 4, o.v4),
       {"movlw -51", "addwf FSR0L,W,0", "movwf FSR1L,0", "movlw -2", "addwfc FSR0H,W,0", "movwf FSR1H,0",
        "movlw -4", ">L18_f_0", "addlw 1", "movff PLUSW0,POSTINC1", "bnz L18_f_0"},
       0, U, 0, kDeeper},
      {"PushAddr beyond pushLOCALNEGADDR's 255", sized(op::PushAddr, 0, o.blk),
       {"movlw -57", "addwf FSR0L,W,0", "movwf PRODL,0", "movlw -2", "addwfc FSR0H,W,0", "movff PRODL,PREINC0",
        "movwf PREINC0,0"},
       2, U, U, kDeeper},
      {"PushAddr just above the top", sized(op::PushAddr, 0, o.t1, 1),
       {"movlw 1", "addwf FSR0L,W,0", "movwf PRODL,0", "movlw 0", "addwfc FSR0H,W,0", "movff PRODL,PREINC0",
        "movwf PREINC0,0"},
       2},
      {"MovAddrToR beyond movLOCALADDRtoR0's -128", sized(op::MovAddrToR, 0, o.blk),
       {"movlw 43", "addwf FSR0L,W,0", "movwf R0,0", "movlw -1", "addwfc FSR0H,W,0", "movwf R0+1,0"}, 0, U, U,
       kDeep},
      {"MovAddrToP", sized(op::MovAddrToP, 0, o.blk, 2),
       {"movlw -55", "addwf FSR0L,W,0", "movwf FSR1L,0", "movlw -2", "addwfc FSR0H,W,0", "movwf FSR1H,0"}, 0, U, U,
       kDeeper},
      {"MovToP from a far pointer", sized(op::MovToP, 0, o.lp),
       lp + std::vector<std::string>{"movff INDF2,FSR1L", "movlw 1", "movff PLUSW2,FSR1H"}, 0, U, 1, kDeep},
      {"MovPtrIndirectNto 2", sized(op::MovPtrIndirectNto, 2, o.s2),
       s2 + std::vector<std::string>{"movff POSTINC1,INDF2", "movlw 1", "movff POSTDEC1,PLUSW2"}, 0, U, 1, kDeep},
      {"MovPtrIndirectNto 6", sized(op::MovPtrIndirectNto, 6, o.blk),
       std::vector<std::string>{"movlw 6", "movwf PRODL,0"} + blk +
           std::vector<std::string>{">L18_f_0", "movff POSTINC1,POSTINC2", "decf PRODL,F,0", "bnz L18_f_0"},
       0, U, U, kDeep},
      {"MovPTo2", sized(op::MovPTo2, 2, o.lp),
       lp + std::vector<std::string>{"movff FSR1L,INDF2", "movlw 1", "movff FSR1H,PLUSW2"}, 0, U, 1, kDeep},
      {"MovN constant: PREINC2 keeps W for the bytes", full(op::MovN, 4, o.k, o.v4),
       v4 + std::vector<std::string>{"movlw 52", "movwf INDF2,0", "movlw 18", "movwf PREINC2,0", "clrf PREINC2,0",
                                     "clrf PREINC2,0"},
       0, U, 18, kDeep},
      {"MovN global to far", full(op::MovN, 2, o.x, o.s2),
       s2 + std::vector<std::string>{"movff C18_x+0,INDF2", "movlw 1", "movff C18_x+1,PLUSW2"}, 0, U, 1, kDeep},
      {"MovN far to global", full(op::MovN, 2, o.s2, o.x),
       s2 + std::vector<std::string>{"movff INDF2,C18_x+0", "movlw 1", "movff PLUSW2,C18_x+1"}, 0, U, 1, kDeep},
      {"MovN far to global, 6", full(op::MovN, 6, o.blk, o.big),
       {"movlw -43", "ICALL getLOCALNEGADDR", "ILFSR2 C18_big", "movlw 6", "ICALL movSmallBlock"}, 0, U, U, kDeep},
      {"MovN global to far, 6", full(op::MovN, 6, o.big, o.blk),
       blk + std::vector<std::string>{"ILFSR1 C18_big", "movlw 6", "ICALL movSmallBlock"}, 0, U, U, kDeep},
      {"MovN far to far: the destination after the pop", full(op::MovN, 2, o.s2, o.lp),
       s2 + std::vector<std::string>{"movff INDF2,PREINC0", "movlw -2", "movff POSTDEC0,PLUSW2", "movlw 1",
                                     "movff PLUSW2,PREINC0", "movlw -1", "movff POSTDEC0,PLUSW2"},
       0, U, 255, kDeep},
      {"MovN near to far: FSR2 computed above the pushed byte", full(op::MovN, 2, o.s2, o.p2),
       std::vector<std::string>{"movlw -123", "movff PLUSW0,PREINC0"} + pointFsr2("120", "-1") +
           std::vector<std::string>{"movff POSTDEC0,INDF2", "movlw -122", "movff PLUSW0,PREINC0", "movlw 1",
                                    "movff POSTDEC0,PLUSW2"},
       0, U, 1, 120},
      {"MovN far to far, 6: P from the source, FSR2 after the call", full(op::MovN, 6, o.blk, b6),
       std::vector<std::string>{"movlw -43", "ICALL getLOCALNEGADDR"} + pointFsr2("49", "-1") +
           std::vector<std::string>{"movlw 6", "ICALL movSmallBlock"},
       0, U, U, kDeep},
  });
}

// Operations that change or test a far entity where it lies. One and two byte forms go through
// FSR2 at kDeep, the 4-byte ones through FSR1 at kDeeper.
TEST(CodeGenFarFrame, ArithmeticAndTests) {
  Harness h;
  Operands& o = h.ops;
  const std::vector<std::string> s1 = pointFsr2("55", "-1"), s2 = pointFsr2("53", "-1");
  // v4 is at -7 - 300 = -307 = 0xFECD, so the low byte is -51 and the high byte -2. The target is
  // FSR1 because dec32indirect and the POSTINC1 chain of TestN 4 work through it.
  const std::vector<std::string> v4Deeper = {"movlw -51", "addwf FSR0L,W,0", "movwf FSR1L,0",
                                             "movlw -2",  "addwfc FSR0H,W,0", "movwf FSR1H,0"};
  // IncN 2 leaves W unknown because the bnc path skips movlw 1, so the two paths meet with
  // different values. IPMulN saves W on the stack before the address computation overwrites it,
  // which moves s1 to -202, and mulwf POSTDEC0 pops it again. The text is compared exactly, so the
  // space at the end of that row's first line counts. TestN ors the bytes together, leaving Z set
  // only if all are zero.
  h.checkAll({
      {"IncN 1", sized(op::IncN, 1, o.s1), s1 + std::vector<std::string>{"incf INDF2,F,0"}, 0, U, U, kDeep},
      {"IncN 2: the high byte through PLUSW2", sized(op::IncN, 2, o.s2),
       s2 + std::vector<std::string>{"incf INDF2,F,0", "bnc L18_f_0", "movlw 1", "incf PLUSW2,F,0", ">L18_f_0"},
       0, U, U, kDeep},
      {"DecN 4 through P", sized(op::DecN, 4, o.v4), v4Deeper + std::vector<std::string>{"ICALL dec32indirect"}, 0,
       U, U, kDeeper},
      {"IPBAndN of one bit: andwf, INDF2 being an indirect operand", immediate(op::IPBAndN, 1, o.s1, 0xF7),
       s1 + std::vector<std::string>{"movlw 0xf7", "andwf INDF2,F,0"}, 0, U, 0xF7, kDeep},
      {"IPBOrN of all bits", immediate(op::IPBOrN, 1, o.s1, 0xFF), s1 + std::vector<std::string>{"setf INDF2,0"}, 0,
       U, U, kDeep},
      {"IPMulN 1 inline", sized(op::IPMulN, 1, o.s1),
       std::vector<std::string>{"movwf PREINC0,0 "} + pointFsr2("54", "-1") +
           std::vector<std::string>{"movf INDF2,W,0", "mulwf POSTDEC0,0", "movff PRODL,INDF2"},
       0, 3, U, kDeep},
      {"TestN 1", sized(op::TestN, 1, o.s1), s1 + std::vector<std::string>{"movf INDF2,F,0"}, 0, U, U, kDeep},
      {"TestN 2", sized(op::TestN, 2, o.s2), s2 + std::vector<std::string>{"movf POSTINC2,W,0", "iorwf INDF2,W,0"},
       0, U, U, kDeep},
      {"TestN 4", sized(op::TestN, 4, o.v4),
       v4Deeper + std::vector<std::string>{"movf POSTINC1,W,0", "iorwf POSTINC1,W,0", "iorwf POSTINC1,W,0",
                                           "iorwf POSTINC1,W,0"},
       0, U, U, kDeeper},
  });
}

// What FSR2 points at is known within one operation only: the next one computes it again.
TEST(CodeGenFarFrame, EachOperationPointsFsr2Afresh) {
  Harness h;
  h.gen.stackDepth = kDeep;
  // Empties the stream so that the comparison below starts with the first translated instruction.
  h.take();
  h.gen.translateInstruction(sized(op::Mov8toR, 1, h.ops.s1));
  // The same entity at the same depth, the case where FSR2 would still hold the right address.
  // check() handles one instruction at a time and resets the state before it, so the pair is
  // translated directly here.
  h.gen.translateInstruction(sized(op::Mov8toRL, 1, h.ops.s1));
  EXPECT_EQ(h.take(), asmText(pointFsr2("55", "-1") + std::vector<std::string>{"movf INDF2,W,0"} +
                              pointFsr2("55", "-1") + std::vector<std::string>{"movff INDF2,R0"}));
}

}  // namespace
}  // namespace vorn::testing
