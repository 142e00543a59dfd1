// Element addresses formed in P and in-place updates applied to their operand, golden:
// PopAddRToP by scale, AddIndexToP by index size, signedness, scale and where the index
// lives, PtrIndirect8toRL, and the direct in-place family by operation, size and place.
// Stack offsets with nothing pushed: v4 -7, s2 -3, s1 -1, t1 0 (see harness.h).
#include <gtest/gtest.h>

#include "tests/codegen/harness.h"

namespace vorn::testing {
namespace {

// Builds an AddIndexToP for an index of n bytes held in e, with elements of the given scale.
// Signedness travels in the immediate field, so that field is a flag here, not a number to add.
AbstractInstr indexed(int n, const Centity& e, int scale, bool isSigned) {
  AbstractInstr instr = sized(op::AddIndexToP, n, e, scale);
  instr.immediate = isSigned;
  return instr;
}

// For scales 1 and 2, R is simply added that many times, while scale 3 multiplies. The low byte's
// product goes into both bytes of P, and the high byte's product adds just its low half to FSR1H,
// since the rest lies beyond 16 bits. With R = 0x0102 and scale 3, 2 * 3 gives 0x0006 and 1 * 3
// adds 0x0300, so P grows by 0x0306.
TEST(CodeGenIndexing, SumPoppedIntoP) {
  Harness h;
  // The base lies on the software stack with its high byte on top, so POSTDEC0 must yield FSR1H
  // before FSR1L.
  const std::vector<std::string> base = {"movff POSTDEC0,FSR1H", "movff POSTDEC0,FSR1L"};
  // The movf between the two additions leaves the carry flag alone, so addwfc still sees the carry
  // out of the low byte.
  const std::vector<std::string> addR = {"movf R0,W,0", "addwf FSR1L,F,0", "movf R0+1,W,0", "addwfc FSR1H,F,0"};
  // Takes its first list by value, so the shared listings above stay unchanged from row to row.
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  h.checkAll({
      {"scale 1", sized(op::PopAddRToP, 0, 0, 1), join(base, addR), -2, 5, U, 2},
      {"scale 2", sized(op::PopAddRToP, 0, 0, 2), join(join(base, addR), addR), -2, 5, U, 2},
      {"scale 3", sized(op::PopAddRToP, 0, 0, 3),
       join(base, {"movf R0,W,0", "mullw 3", "movf PRODL,W,0", "addwf FSR1L,F,0", "movf PRODH,W,0",
                   "addwfc FSR1H,F,0", "movf R0+1,W,0", "mullw 3", "movf PRODL,W,0", "addwf FSR1H,F,0"}),
       -2, 5, U, 2},
      {"RL from P", sized(op::PtrIndirect8toRL, 0), {"movff INDF1,R0"}, 0, 5, 5},
  });
}

// P must point at the first byte again after the store. A word goes up with POSTINC1 and back with
// POSTDEC1. A long ends its fourth move at offset 2, and two movf POSTDEC1,F then step down to 0
// without changing memory.
TEST(CodeGenIndexing, VariableStoredAtP) {
  Harness h;
  Operands& o = h.ops;
  // A frame operand is reached with its offset in W. The word s2 has its low byte at -3 and its
  // high byte at -2, so W ends as 0xFE. An operand at offset 0 needs no literal and is read
  // through INDF0. The movff rows for globals leave W as it was.
  h.checkAll({
      {"global byte", sized(op::MovNtoPtrIndirect, 1, o.c), {"movff C18_c,INDF1"}, 0, 5, 5},
      {"global word", sized(op::MovNtoPtrIndirect, 2, o.x), {"movff C18_x,POSTINC1", "movff C18_x+1,POSTDEC1"}, 0, 5, 5},
      {"global long", sized(op::MovNtoPtrIndirect, 4, o.l),
       {"movff C18_l,POSTINC1", "movff C18_l+1,POSTINC1", "movff C18_l+2,POSTINC1", "movff C18_l+3,POSTDEC1",
        "movf POSTDEC1,F,0", "movf POSTDEC1,F,0"}, 0, 5, 5},
      {"frame byte", sized(op::MovNtoPtrIndirect, 1, o.s1), {"movlw -1", "movff PLUSW0,INDF1"}, 0, U, 0xFF},
      {"frame word", sized(op::MovNtoPtrIndirect, 2, o.s2),
       {"movlw -3", "movff PLUSW0,POSTINC1", "movlw -2", "movff PLUSW0,POSTDEC1"}, 0, U, 0xFE},
      {"frame word at the top", sized(op::MovNtoPtrIndirect, 2, o.t2), {"movff INDF0,POSTINC1", "movlw 1",
                                                                        "movff PLUSW0,POSTDEC1"}, 0, U, 1},
  });
}

// The variable and the constant are added as one byte and wrap at 256 before P is touched. With c
// = 10 and + 255, W becomes 9, and P moves by 9, not by 265.
TEST(CodeGenIndexing, ByteSumAddedToP) {
  Harness h;
  Operands& o = h.ops;
  // The constant goes into the value field after the operand is set.
  auto sum = [](const Centity& e, int k) {
    AbstractInstr instr = sized(op::AddByteSumToP, 0, e);
    instr.value = k;
    return instr;
  };
  // The byte sum is unsigned, so the high byte of P takes just the carry. Here movlw 0 is usable
  // between the additions because it changes no flags; it also explains why W is 0 after each row.
  const std::vector<std::string> addW = {"addwf FSR1L,F,0", "movlw 0", "addwfc FSR1H,F,0"};
  auto then = [&](std::vector<std::string> a) {
    a.insert(a.end(), addW.begin(), addW.end());
    return a;
  };
  // Where the operand lives decides how it reaches W: movf in the access bank, movff to WREG for a
  // banked byte, which needs no bank selection, and PLUSW0 or INDF0 in the frame. The low byte of
  // 256 is 0, so that row has no addlw.
  h.checkAll({
      {"access bank, + 1", sum(o.a, 1), then({"movf C18_a,W,0", "addlw 1"}), 0, U, 0},
      {"banked, + 255", sum(o.c, 255), then({"movff C18_c,WREG", "addlw 255"}), 0, U, 0},
      {"frame, + 3", sum(o.s1, 3), then({"movlw -1", "movf PLUSW0,W,0", "addlw 3"}), 0, U, 0},
      {"frame top, + 256 adds nothing", sum(o.t1, 256), then({"movf INDF0,W,0"}), 0, U, 0},
  });
}

// A signed byte is extended by taking one from FSR1H when bit 7 is set, before the low bytes are
// added. With P = 0x0200 and index -1 (0xFF), FSR1H becomes 1 and FSR1L becomes 0xFF without a
// carry, giving 0x01FF.
TEST(CodeGenIndexing, IndexAddedToP) {
  Harness h;
  Operands& o = h.ops;
  const std::vector<std::string> addByte = {"addwf FSR1L,F,0", "movlw 0", "addwfc FSR1H,F,0"};
  // Adds the 16-bit product of mullw to P. The movf of PRODH keeps the carry of the low addition.
  const std::vector<std::string> addProduct = {"movf PRODL,W,0", "addwf FSR1L,F,0", "movf PRODH,W,0",
                                               "addwfc FSR1H,F,0"};
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // The signed, scaled byte corrects an unsigned product: mullw leaves the index in W, rlcf puts
  // its sign in C, and a negative index takes the scale off PRODH. For -1 and scale 2, 255 * 2 is
  // 0x01FE and PRODH becomes 1 - 2, giving 0xFFFE, which is -2. The frame word parks its high byte
  // in PRODH while W serves as the offset for the low one.
  h.checkAll({
      {"byte, access bank", indexed(1, o.a, 1, false), join({"movf C18_a,W,0"}, addByte), 0, U, 0},
      {"byte, banked", indexed(1, o.c, 1, false), join({"movff C18_c,WREG"}, addByte), 0, U, 0},
      {"byte, frame", indexed(1, o.s1, 1, false), join({"movlw -1", "movf PLUSW0,W,0"}, addByte), 0, U, 0},
      {"byte, frame top", indexed(1, o.t1, 1, false), join({"movf INDF0,W,0"}, addByte), 0, U, 0},
      {"byte, constant", indexed(1, o.k, 1, false), join({"movlw 52"}, {"addwf FSR1L,F,0", "movlw 0",
                                                                        "addwfc FSR1H,F,0"}), 0, U, 0},
      {"signed byte", indexed(1, o.a, 1, true),
       {"movf C18_a,W,0", "btfsc WREG,7,0", "decf FSR1H,F,0", "addwf FSR1L,F,0", "movlw 0", "addwfc FSR1H,F,0"},
       0, U, 0},
      {"byte, scale 4", indexed(1, o.a, 4, false), join({"movf C18_a,W,0", "mullw 4"}, addProduct), 0, U, U},
      {"signed byte, scale 2", indexed(1, o.s1, 2, true),
       join({"movlw -1", "movf PLUSW0,W,0", "mullw 2", "rlcf WREG,W,0", "movlw 2", "btfsc STATUS,C,0",
             "subwf PRODH,F,0"}, addProduct), 0, U, U},
      {"word, access bank", indexed(2, o.w, 1, false),
       {"movf C18_w,W,0", "addwf FSR1L,F,0", "movf C18_w+1,W,0", "addwfc FSR1H,F,0"}, 0, U, U},
      {"word, banked", indexed(2, o.x, 1, false),
       {"movff C18_x,WREG", "addwf FSR1L,F,0", "movff C18_x+1,WREG", "addwfc FSR1H,F,0"}, 0, U, U},
      {"word, frame: the high byte first", indexed(2, o.s2, 1, false),
       {"movlw -2", "movf PLUSW0,W,0", "movwf PRODH,0", "movlw -3", "movf PLUSW0,W,0", "addwf FSR1L,F,0",
        "movf PRODH,W,0", "addwfc FSR1H,F,0"}, 0, U, U},
      {"word, scale 6", indexed(2, o.w, 6, false),
       join(join({"movf C18_w,W,0", "mullw 6"}, addProduct),
            {"movf C18_w+1,W,0", "mullw 6", "movf PRODL,W,0", "addwf FSR1H,F,0"}), 0, U, U},
  });
}

// Constants are handled byte by byte, and the cheapest form depends on each byte's value. Xor with
// 0x10 toggles bit 4, or with 0x80 sets bit 7, and with a zero byte is a clrf. Subtracting 300
// (0x012C) takes 44 from the low byte, then 1 and the borrow from the high byte; the movlb and
// movlw in between leave the borrow intact.
TEST(CodeGenIndexing, InPlaceOnTheOperand) {
  Harness h;
  Operands& o = h.ops;
  // Forming P from a frame offset adds a sign-extended literal to FSR0: for offset -1 and FSR0 =
  // 0x0200, the low byte becomes 0xFF with no carry and the high byte 2 + 0xFF gives 1, so P =
  // 0x01FF. This uses up W, so an operand in W is parked in PRODL first. The frame addition of 7
  // is written as subtracting -7, which has the same result.
  h.checkAll({
      // access bank: each byte where it is
      {"add 1 byte constant", immediate(op::IPAddDirectN, 1, o.a, 5), {"movlw 5", "addwf C18_a,F,0"}, 0, U, 5},
      {"add 1 byte one", immediate(op::IPAddDirectN, 1, o.a, 1), {"incf C18_a,F,0"}, 0, U, U},
      {"add 1 byte W", sized(op::IPAddDirectN, 1, o.a), {"addwf C18_a,F,0"}, 0, 5, U},
      {"sub 2 bytes constant", immediate(op::IPSubDirectN, 2, o.w, 0x0102),
       {"movlw 2", "subwf C18_w,F,0", "movlw 1", "subwfb C18_w+1,F,0"}, 0, U, 1},
      {"add 2 bytes R", sized(op::IPAddDirectN, 2, o.w),
       {"movf R0,W,0", "addwf C18_w,F,0", "movf R0+1,W,0", "addwfc C18_w+1,F,0"}, 0, 5, U},
      {"xor 1 byte constant bit", immediate(op::IPBXorDirectN, 1, o.a, 0x10), {"btg C18_a,4,0"}, 0, U, U},
      {"and 2 bytes constant", immediate(op::IPBAndDirectN, 2, o.w, 0x00F0),
       {"movlw 0xf0", "andwf C18_w,F,0", "clrf C18_w+1,0"}, 0, U, 0xF0},
      {"or 2 bytes R", sized(op::IPBOrDirectN, 2, o.w),
       {"movf R0,W,0", "iorwf C18_w,F,0", "movf R0+1,W,0", "iorwf C18_w+1,F,0"}, 0, 5, U},
      // banked, one or two bytes: a bank selection per byte
      {"add 1 byte banked W", sized(op::IPAddDirectN, 1, o.c), {"movlb HIGH ( C18_c ) ", "addwf C18_c,F,1"}, 0, 5, U},
      {"sub 2 bytes banked constant", immediate(op::IPSubDirectN, 2, o.x, 300),
       {"movlb HIGH ( C18_x ) ", "movlw 44", "subwf C18_x,F,1", "movlb HIGH ( C18_x+1 ) ", "movlw 1",
        "subwfb C18_x+1,F,1"}, 0, U, 1},
      {"or 1 byte banked bit", immediate(op::IPBOrDirectN, 1, o.c, 0x80),
       {"movlb HIGH ( C18_c ) ", "bsf C18_c,7,1"}, 0, U, U},
      {"and 2 bytes straddling the access bank's end", immediate(op::IPBAndDirectN, 2, o.edge, 0x0F0F),
       {"movlw 0xf", "andwf C18_edge,F,0", "movlb HIGH ( C18_edge+1 ) ", "andwf C18_edge+1,F,1"}, 0, U, 0x0F},
      // 4 banked bytes: through P, as at P
      {"add 4 bytes banked one", immediate(op::IPAddDirectN, 4, o.l, 1),
       {"ILFSR1 C18_l", "incf POSTINC1,F,0", "movlw 0", "addwfc POSTINC1,F,0", "addwfc POSTINC1,F,0",
        "addwfc POSTDEC1,F,0", "movf POSTDEC1,F,0", "movf POSTDEC1,F,0"}, 0, U, U},
      // frame: P formed inline, or PLUSW0 for a byte with a special constant
      {"xor 1 frame byte W", sized(op::IPBXorDirectN, 1, o.s1),
       {"movwf PRODL,0", "movlw -1", "addwf FSR0L,W,0", "movwf FSR1L,0", "movlw -1", "addwfc FSR0H,W,0",
        "movwf FSR1H,0", "movf PRODL,W,0", "xorwf INDF1,F,0"}, 0, 5, U},
      {"add 1 frame byte constant", immediate(op::IPAddDirectN, 1, o.s1, 7),
       {"movlw -1", "addwf FSR0L,W,0", "movwf FSR1L,0", "movlw -1", "addwfc FSR0H,W,0", "movwf FSR1H,0",
        "movlw -7", "subwf INDF1,F,0"}, 0, U, U},
      {"sub 1 frame byte one", immediate(op::IPSubDirectN, 1, o.s1, 1), {"movlw -1", "decf PLUSW0,F,0"}, 0, U, 0xFF},
      {"and 1 frame byte clear", immediate(op::IPBAndDirectN, 1, o.t1, 0), {"clrf INDF0,0"}, 0, U, U},
      {"add 2 frame bytes R", sized(op::IPAddDirectN, 2, o.s2),
       {"movlw -3", "addwf FSR0L,W,0", "movwf FSR1L,0", "movlw -1", "addwfc FSR0H,W,0", "movwf FSR1H,0",
        "movf R0,W,0", "bcf STATUS,C,0", "addwfc POSTINC1,F,0", "movf R0+1,W,0", "addwfc POSTDEC1,F,0"}, 0, 5, U},
      {"xor 4 frame bytes R", sized(op::IPBXorDirectN, 4, o.v4),
       {"movlw -7", "addwf FSR0L,W,0", "movwf FSR1L,0", "movlw -1", "addwfc FSR0H,W,0", "movwf FSR1H,0",
        "ICALL ipbxor32"}, 0, 5, U},
  });
}

}  // namespace
}  // namespace vorn::testing
