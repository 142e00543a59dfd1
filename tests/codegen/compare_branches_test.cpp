// GotoLabelIfCompare, golden: a row per form of the tables of codegen/compare_branches.cpp
// (relation, signedness, operand places), the depth it pops and the W cache after it.
// Stack offsets with nothing pushed: v4 -7, s2 -3, s1 -1, t1 and t2 0 (see harness.h).
#include <gtest/gtest.h>

#include "tests/codegen/harness.h"

namespace vorn::testing {
namespace {

// Jump to L18_f_9 when e1 (TOS when null) compares to e2 (R when null) by condition k.
AbstractInstr compare(int n, const Centity& e1, const Centity& e2, int k) {
  // What a null operand means depends on k. For the two-operand relations a null e1 is popped from
  // the stack, but for the comparisons with zero it stands for the value in W or R, nothing is
  // popped and e2 goes unused.
  AbstractInstr instr = full(op::GotoLabelIfCompare, n, e1, e2, k);
  instr.text = "L18_f_9";
  return instr;
}

// subwf computes the file byte minus W and sets C when there is no borrow, so the right operand is
// loaded into W and < jumps on C clear. For > a borrow is forced in: with 5 against 5 the result
// is 5 - 5 - 1, which borrows, and the jump is not taken. The loads in between leave C alone, so
// bcf may come first.
TEST(CodeGenCompareBranches, OneByte) {
  Harness h;
  Operands& o = h.ops;
  // A frame byte needs W for its distance, and so does the subtraction for its right operand. With
  // <= the operands can be exchanged to avoid a copy; with two frame bytes the left one goes to
  // RTL_TMP. Signed forms flip N on overflow: -128 - 1 gives 127 with N clear and OV set, and the
  // flip makes it count as less.
  h.checkAll({
      {"< of access-bank globals", compare(1, o.a, o.port, cond::Ult),
       {"movf C18_port,W,0", "subwf C18_a,W,0", "IBNC L18_f_9"}, 0, 5, U},
      {">= banked against access bank", compare(1, o.c, o.a, cond::Uge),
       {"movf C18_a,W,0", "movlb HIGH ( C18_c ) ", "subwf C18_c,W,1", "IBC L18_f_9"}, 0, U, U},
      {"> borrows one in", compare(1, o.a, o.c, cond::Ugt),
       {"bcf STATUS,C,0", "movlb HIGH ( C18_c ) ", "movf C18_c,W,1", "subwfb C18_a,W,0", "IBC L18_f_9"}, 0, U, U},
      {"<= of frame and global exchanges the operands", compare(1, o.s1, o.a, cond::Ule),
       {"movlw -1", "movf PLUSW0,W,0", "subwf C18_a,W,0", "IBC L18_f_9"}, 0, U, U},
      {"two frame bytes: the left one copied", compare(1, o.s1, o.t1, cond::Ult),
       {"movlw -1", "movff PLUSW0,RTL_TMP", "movf INDF0,W,0", "subwf RTL_TMP,W,0", "IBNC L18_f_9"}, 0, U, U},
      {"== of globals", compare(1, o.a, o.c, cond::Ueq),
       {"movlb HIGH ( C18_c ) ", "movf C18_c,W,1", "xorwf C18_a,W,0", "IBZ L18_f_9"}, 0, U, U},
      {"signed < of globals reads N xor OV", compare(1, o.a, o.port, cond::Lt),
       {"movf C18_port,W,0", "subwf C18_a,W,0", "btfsc STATUS,OV,0", "btg STATUS,N,0", "btfsc STATUS,N,0",
        "IBRA L18_f_9"}, 0, U, U},
      {"signed > of globals", compare(1, o.a, o.port, cond::Gt),
       {"bcf STATUS,C,0", "movf C18_port,W,0", "subwfb C18_a,W,0", "btfsc STATUS,OV,0", "btg STATUS,N,0",
        "btfss STATUS,N,0", "IBRA L18_f_9"}, 0, U, U},
      {"general: TOS against W", compare(1, 0, 0, cond::Une),
       {"movff POSTDEC0,RTL_TMP", "xorwf RTL_TMP,W,0", "IBNZ L18_f_9"}, -1, U, U, 1},
      {"general signed >=", compare(1, 0, 0, cond::Ge),
       {"movff POSTDEC0,RTL_TMP", "subwf RTL_TMP,W,0", "btfsc STATUS,OV,0", "btg STATUS,N,0", "btfss STATUS,N,0",
        "IBRA L18_f_9"}, -1, U, U, 1},
  });
}

// sublw computes K - W and sets C when W <= K, which suits <= and > directly; < and >= use K - 1,
// so < 10 becomes 9 - W. K = 0 has no such neighbour and is settled without a comparison, though
// the byte is still read.
TEST(CodeGenCompareBranches, OneByteAgainstAConstantInW) {
  Harness h;
  Operands& o = h.ops;
  // Flipping the sign bit maps -128..127 onto 0..255 in the same order, so signed relations reuse
  // the unsigned test: 5 becomes 133, and -128 becomes 0, which nothing is below. Comparing with 0
  // for equality needs no xorlw, since movf already sets Z.
  h.checkAll({
      {"< K is <= K - 1", compare(1, o.a, constant(10), cond::Ult), {"movf C18_a,W,0", "sublw 9", "IBC L18_f_9"}, 0, 5, U},
      {">= K", compare(1, o.s1, constant(10), cond::Uge),
       {"movlw -1", "movf PLUSW0,W,0", "sublw 9", "IBNC L18_f_9"}, 0, U, U},
      {"<= K", compare(1, o.c, constant(200), cond::Ule),
       {"movlb HIGH ( C18_c ) ", "movf C18_c,W,1", "sublw 200", "IBC L18_f_9"}, 0, U, U},
      {"> K", compare(1, o.t1, constant(255), cond::Ugt), {"movf INDF0,W,0", "sublw 255", "IBNC L18_f_9"}, 0, U, U},
      {"< 0 never holds but reads the byte", compare(1, o.a, constant(0), cond::Ult), {"movf C18_a,W,0"}, 0, U, U},
      {">= 0 always does", compare(1, o.a, constant(0), cond::Uge), {"movf C18_a,W,0", "IBRA L18_f_9"}, 0, U, U},
      {"signed: sign bits flipped", compare(1, o.a, constant(5), cond::Le),
       {"movf C18_a,W,0", "xorlw 0x80", "sublw 133", "IBC L18_f_9"}, 0, U, U},
      {"signed < -128 never holds", compare(1, o.a, constant(-128), cond::Lt),
       {"movf C18_a,W,0", "xorlw 0x80"}, 0, U, U},
      {"== K", compare(1, o.a, constant(7), cond::Ueq), {"movf C18_a,W,0", "xorlw 7", "IBZ L18_f_9"}, 0, U, U},
      {"!= 0: the load sets Z", compare(1, o.a, constant(0), cond::Une), {"movf C18_a,W,0", "IBNZ L18_f_9"}, 0, U, U},
      {"pushed byte popped into W", compare(1, 0, constant(3), cond::Ult),
       {"movf POSTDEC0,W,0", "sublw 2", "IBC L18_f_9"}, -1, U, U, 1},
  });
}

// Ordered relations subtract from the lowest byte up, and only the last carry or sign decides. The
// loads and bank switches between the steps must leave C untouched, as movf, movlw, movlb and
// movff do. Equality instead XORs each pair and collects the differences in PRODL, with the last
// OR setting Z for all bytes.
TEST(CodeGenCompareBranches, WiderOperands) {
  Harness h;
  Operands& o = h.ops;
  // > 0x00FF becomes >= 0x0100, bytes 0 and 1. 0x7FFF + 1 would turn negative in a signed
  // comparison, so there the constant stays and a borrow is forced in. Popping yields the high
  // byte first, which is why RTL_TMP+1 is filled before RTL_TMP.
  h.checkAll({
      {"2 < access bank", compare(2, o.w, o.x, cond::Ult),
       {"movlb HIGH ( C18_x ) ", "movf C18_x,W,1", "subwf C18_w,W,0", "movlb HIGH ( C18_x+1 ) ", "movf C18_x+1,W,1",
        "subwfb C18_w+1,W,0", "IBNC L18_f_9"}, 0, U, U},
      {"2 frame against constant: the frame bytes copied", compare(2, o.s2, constant(0x1234), cond::Uge),
       {"movlw -3", "movff PLUSW0,RTL_TMP", "movlw -2", "movff PLUSW0,RTL_TMP+1", "movlw 52", "subwf RTL_TMP,W,0",
        "movlw 18", "subwfb RTL_TMP+1,W,0", "IBC L18_f_9"}, 0, U, U},
      {"2 > K is >= K + 1", compare(2, o.w, constant(0x00FF), cond::Ugt),
       {"movlw 0", "subwf C18_w,W,0", "movlw 1", "subwfb C18_w+1,W,0", "IBC L18_f_9"}, 0, U, U},
      {"2 > the largest value borrows one in", compare(2, o.w, constant(0x7FFF), cond::Gt),
       {"bcf STATUS,C,0", "movlw -1", "subwfb C18_w,W,0", "movlw 127", "subwfb C18_w+1,W,0", "btfsc STATUS,OV,0",
        "btg STATUS,N,0", "btfss STATUS,N,0", "IBRA L18_f_9"}, 0, U, U},
      {"2 == frame and global", compare(2, o.s2, o.w, cond::Eq),
       {"movlw -3", "movf PLUSW0,W,0", "xorwf C18_w,W,0", "movwf PRODL,0", "movlw -2", "movf PLUSW0,W,0",
        "xorwf C18_w+1,W,0", "iorwf PRODL,W,0", "IBZ L18_f_9"}, 0, U, U},
      {"2 general: TOS copied, R read", compare(2, 0, 0, cond::Ule),
       {"movff POSTDEC0,RTL_TMP+1", "movff POSTDEC0,RTL_TMP", "bcf STATUS,C,0", "movf R0,W,0", "subwfb RTL_TMP,W,0",
        "movf R0+1,W,0", "subwfb RTL_TMP+1,W,0", "IBNC L18_f_9"}, -2, U, U, 2},
      {"4 != constant, zero bytes read as they are", compare(4, o.l, constant(0x00010000), cond::Une),
       {"movlb HIGH ( C18_l ) ", "movf C18_l,W,1", "movwf PRODL,0", "movlb HIGH ( C18_l+1 ) ", "movf C18_l+1,W,1",
        "iorwf PRODL,F,0", "movlw 1", "movlb HIGH ( C18_l+2 ) ", "xorwf C18_l+2,W,1", "iorwf PRODL,F,0",
        "movlb HIGH ( C18_l+3 ) ", "movf C18_l+3,W,1", "iorwf PRODL,W,0", "IBNZ L18_f_9"}, 0, U, U},
      {"4 signed < of frame entities", compare(4, o.v4, o.v4, cond::Lt),
       {"movlw -7", "movff PLUSW0,RTL_TMP", "movlw -6", "movff PLUSW0,RTL_TMP+1", "movlw -5", "movff PLUSW0,RTL_TMP+2",
        "movlw -4", "movff PLUSW0,RTL_TMP+3", "movlw -7", "movf PLUSW0,W,0", "subwf RTL_TMP,W,0", "movlw -6",
        "movf PLUSW0,W,0", "subwfb RTL_TMP+1,W,0", "movlw -5", "movf PLUSW0,W,0", "subwfb RTL_TMP+2,W,0", "movlw -4",
        "movf PLUSW0,W,0", "subwfb RTL_TMP+3,W,0", "btfsc STATUS,OV,0", "btg STATUS,N,0", "btfsc STATUS,N,0",
        "IBRA L18_f_9"}, 0, U, U},
  });
}

// Equality uses the OR of all bytes, while < and >= need just bit 7 of the highest byte. In the
// banked row that bit is tested in place, so W keeps its 5; a frame byte is loaded into W first
// and its bit read from WREG.
TEST(CodeGenCompareBranches, AgainstZero) {
  Harness h;
  Operands& o = h.ops;
  // > 0 on R is tested as >= 1, with 1 and 0 as the bytes subtracted. The one-byte <= 0 flips the
  // sign bit, so 0 becomes 128 and the limit for sublw is 128. iorlw 0 leaves W as it is and only
  // sets Z.
  h.checkAll({
      {"EqZero 2 access bank", compare(2, o.w, 0, cond::EqZero),
       {"movf C18_w,W,0", "iorwf C18_w+1,W,0", "IBZ L18_f_9"}, 0, 5, U},
      {"NeZero 2 frame: the test of the variable", compare(2, o.s2, 0, cond::NeZero),
       {"movlw -3", "movff PLUSW0,PREINC0", "movf PLUSW0,W,0", "iorwf POSTDEC0,W,0", "IBNZ L18_f_9"}, 0, U, U},
      {"NeZero 1 of W", compare(1, 0, 0, cond::NeZero), {"iorlw 0", "IBNZ L18_f_9"}, 0, U, U},
      {"EqZero 2 of R", compare(2, 0, 0, cond::EqZero), {"movf R0,W,0", "iorwf R0+1,W,0", "IBZ L18_f_9"}, 0, U, U},
      {"LtZero 2 banked: the sign bit", compare(2, o.x, 0, cond::LtZero),
       {"movlb HIGH ( C18_x+1 ) ", "btfsc C18_x+1,7,1", "IBRA L18_f_9"}, 0, 5, 5},
      {"GeZero 4 frame", compare(4, o.v4, 0, cond::GeZero),
       {"movlw -4", "movf PLUSW0,W,0", "btfss WREG,7,0", "IBRA L18_f_9"}, 0, U, U},
      {"LtZero 1 of W", compare(1, 0, 0, cond::LtZero), {"btfsc WREG,7,0", "IBRA L18_f_9"}, 0, U, U},
      {"GtZero 2 of R: the chain against 0", compare(2, 0, 0, cond::GtZero),
       {"movlw 1", "subwf R0,W,0", "movlw 0", "subwfb R0+1,W,0", "btfsc STATUS,OV,0", "btg STATUS,N,0",
        "btfss STATUS,N,0", "IBRA L18_f_9"}, 0, U, U},
      {"LeZero 1 access bank", compare(1, o.a, 0, cond::LeZero),
       {"movf C18_a,W,0", "xorlw 0x80", "sublw 128", "IBC L18_f_9"}, 0, U, U},
  });
}

}  // namespace
}  // namespace vorn::testing
