// Arithmetic and logic, golden: the operations on the top of the stack by size, the
// increments and decrements by where the target lives, constants added to pointers,
// shifts, the constant-byte rules of the bitwise operations, the widening multiplications
// and the in-place family.
// Stack offsets with nothing pushed: v4 -7, s2 -3, s1 -1, t1 0 (see harness.h).
#include <gtest/gtest.h>

#include "tests/codegen/harness.h"

namespace vorn::testing {
namespace {

// FSR0 points at the most significant byte of the top value, and the lower bytes lie below it. The
// last two numbers of a row are what W is known to hold before and after, U where nothing is
// known: the routines called for two and four bytes make the 5 unknown.
TEST(CodeGenArithmetic, TopOfStackBySize) {
  Harness h;
  struct Row {
    int opcode;
    std::vector<std::string> one;
    const char *two, *four;
  };
  // AddN clears the carry because addwfc adds it in. MulN needs no signed variant, as the low byte
  // of a product is the same either way: 0xFF * 2 is 0x01FE, and 0xFE is also -1 * 2. Quotients
  // and remainders do depend on the sign, so they have two routines each.
  const std::vector<Row> rows = {
      {op::AddN, {"bcf STATUS,C,0", "addwfc INDF0,F,0"}, "add16", "add32"},
      {op::SubN, {"subwf INDF0,F,0"}, "sub16", "sub32"},
      {op::MulN, {"mulwf INDF0,0", "movff PRODL,INDF0"}, "mul16", "mul32"},
      {op::DivN, {"ICALL div8"}, "div16", "div32"},
      {op::DivNU, {"ICALL div8u"}, "div16u", "div32u"},
      {op::ModN, {"ICALL mod8"}, "mod16", "mod32"},
      {op::ModNU, {"ICALL mod8u"}, "mod16u", "mod32u"},
      {op::NegN, {"ICALL neg8"}, "neg16", "neg32"},
      {op::LNotN, {"ICALL lnot8"}, "lnot16", "lnot32"},
  };
  for (const Row& row : rows) {
    const std::string name = opcodeName(row.opcode);
    h.check({name + " 1", sized(row.opcode, 1), row.one});
    h.check({name + " 2", sized(row.opcode, 2), {std::string("ICALL ") + row.two}, 0, 5, U});
    h.check({name + " 4", sized(row.opcode, 4), {std::string("ICALL ") + row.four}, 0, 5, U});
    // Size 3 has no instructions at all, so W is still known to be 5.
    h.check({name + " 3 writes nothing", sized(row.opcode, 3), {}, 0, 5, 5});
  }
  // For BNotN, W is only the offset of the next lower byte, so FSR0 stays where it is and W ends
  // as -3, which is 253 as a byte. Double16R clears the carry so that a 0 enters R0 at the bottom,
  // and the bit that leaves R0 enters R0+1. Double8R adds W to itself, so the known 5 is given up.
  h.checkAll({
      {"BNotN 1", sized(op::BNotN, 1), {"comf INDF0,F,0"}},
      {"BNotN 2", sized(op::BNotN, 2), {"comf INDF0,F,0", "movlw -1", "comf PLUSW0,F,0"}},
      {"BNotN 4", sized(op::BNotN, 4),
       {"comf INDF0,F,0", "movlw -1", "comf PLUSW0,F,0", "movlw -2", "comf PLUSW0,F,0", "movlw -3", "comf PLUSW0,F,0"},
       0, U, 253},
      {"BNotN 3", sized(op::BNotN, 3), {}},
      {"Add16scale2", sized(op::Add16scale2, 0), {"ICALL add16x2"}, 0, 5, U},
      {"Add16scale4", sized(op::Add16scale4, 0), {"ICALL add16x4"}},
      {"Sub16scale2", sized(op::Sub16scale2, 0), {"ICALL sub16x2"}},
      {"SubPtrScale2", sized(op::SubPtrScale2, 0), {"ICALL subptrscale2"}},
      {"Quad16R", sized(op::Quad16R, 0), {"ICALL R0x4"}},
      {"Double8R", sized(op::Double8R, 0), {"addwf WREG,W,0"}, 0, 5, U},
      {"Double16R", sized(op::Double16R, 0), {"bcf STATUS,C,0", "rlcf R0,F,0", "rlcf R0+1,F,0"}, 0, 5, 5},
  });
}

// MulWideN, K bit 0: the top value signed, bit 1: R (W for bytes) signed. Bytes multiply
// inline; a negative signed operand takes the other one off the high byte. MulN by an
// immediate byte: two bytes inline, four through mul32x8.
TEST(CodeGenArithmetic, WideningMultiplications) {
  Harness h;
  // The low byte replaces the operand on the top and the high byte is pushed above it. The stack
  // grows by one byte, which is the 1 after the expected lines.
  const std::vector<std::string> store = {"movff PRODL,INDF0", "movff PRODH,PREINC0"};
  // btfsc skips the subtraction if the top byte is not negative. With -1 on the top and 2 in W,
  // mulwf gives 0xFF * 2 = 0x01FE; taking 2 off the high byte leaves 0xFFFE, which is -2.
  const std::vector<std::string> topSign = {"btfsc INDF0,7,0", "subwf PRODH,F,0"};
  // This part loads the top byte over W, so it has to come after the correction that still
  // subtracts the old W. The branch goes around the load, so W may hold either value at the label
  // and counts as unknown.
  const std::vector<std::string> rSign = {"btfss WREG,7,0", "bra L18_f_0", "movf INDF0,W,0", "subwf PRODH,F,0",
                                          ">L18_f_0"};
  // The corrections change PRODH, so they belong between the multiplication and the store.
  const auto lines = [&](std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all = {"mulwf INDF0,0"};
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    all.insert(all.end(), store.begin(), store.end());
    return all;
  };
  // The word routine takes the sign bits in W, and movlw is left out if W already holds them. For
  // the product by 10, the high byte is popped and multiplied first, and only the low byte of that
  // product is kept, in R0. With 300, which is 0x012C, 1 * 10 gives 10 and 0x2C * 10 gives 0x01B8;
  // the high byte becomes 10 + 1 and the result is 0x0BB8, or 3000.
  h.checkAll({
      {"bytes unsigned", sized(op::MulWideN, 2, 0, 0), lines({}), 1, 5, 5},
      {"bytes top signed", sized(op::MulWideN, 2, 0, 1), lines({topSign}), 1, 5, 5},
      {"bytes R signed", sized(op::MulWideN, 2, 0, 2), lines({rSign}), 1, 5, U},
      {"bytes signed", sized(op::MulWideN, 2, 0, 3), lines({topSign, rSign}), 1, 5, U},
      {"words unsigned", sized(op::MulWideN, 4, 0, 0), {"movlw 0", "ICALL mul16x16"}, 2, U, U},
      {"words signed, W holds the signs", sized(op::MulWideN, 4, 0, 3), {"ICALL mul16x16"}, 2, 3, U},
      {"words top signed", sized(op::MulWideN, 4, 0, 1), {"movlw 1", "ICALL mul16x16"}, 2, U, U},
      {"3 bytes writes nothing", sized(op::MulWideN, 3, 0, 0), {}, 0, 5, 5},
      {"2 bytes by 10", immediate(op::MulN, 2, 0, 10),
       {"movf POSTDEC0,W,0", "mullw 10", "movff PRODL,R0", "movf INDF0,W,0", "mullw 10", "movff PRODL,POSTINC0",
        "movf PRODH,W,0", "addwf R0,W,0", "movwf INDF0,0"}, 0, 5, U},
      {"4 bytes by 3", immediate(op::MulN, 4, 0, 3), {"movlw 3", "ICALL mul32x8"}, 0, U, U},
      {"4 bytes by 3, W holds it", immediate(op::MulN, 4, 0, 3), {"ICALL mul32x8"}, 0, 3, U},
  });
}

// MulWideN 4 naming its operands: both in the access bank, the partial products read
// them there (t0 pushed at once, t1 .. t3 summed in R0+1 .. R0+3, then a correction per
// signed operand); anywhere else, the push, the load of R and the call of mul16x16.
TEST(CodeGenArithmetic, WideningMultiplicationOfNamedWords) {
  Harness h;
  Operands& o = h.ops;
  // The product of a low and a high byte counts from the second byte of the result upwards. movf
  // and movlw leave the carry alone, so the two addwfc can pass it on as far as R0+3.
  const auto cross = [](const std::string& a, const std::string& b) {
    return std::vector<std::string>{"movf " + a + ",W,0", "mulwf " + b + ",0", "movf PRODL,W,0", "addwf R0+1,F,0",
                                    "movf PRODH,W,0", "addwfc R0+2,F,0", "movlw 0", "addwfc R0+3,F,0"};
  };
  // Read as unsigned, a negative operand is 65536 too large, so the product is too large by the
  // other operand in its upper word. With -1 twice, 0xFFFF * 0xFFFF is 0xFFFE0001; taking 0xFFFF
  // off the upper word two times leaves 1.
  const auto correction = [](const std::string& label) {
    return std::vector<std::string>{"btfss C18_w+1,7,0", "bra " + label, "movf C18_w,W,0", "subwf R0+2,F,0",
                                    "movf C18_w+1,W,0", "subwfb R0+3,F,0", ">" + label};
  };
  // The lowest byte is final after the first mulwf and can be pushed at once. The other three are
  // still changed by the cross products and corrections, so they wait in R0+1 to R0+3. Low by low
  // and high by high do not overlap there, so they are stored rather than added.
  const auto inlined = [&](std::vector<std::vector<std::string>> corrections) {
    std::vector<std::string> lines = {"movf C18_w,W,0", "mulwf C18_w,0", "movff PRODL,PREINC0", "movff PRODH,R0+1",
                                      "movf C18_w+1,W,0", "mulwf C18_w+1,0", "movff PRODL,R0+2", "movff PRODH,R0+3"};
    for (const auto& part : {cross("C18_w", "C18_w+1"), cross("C18_w+1", "C18_w")})
      lines.insert(lines.end(), part.begin(), part.end());
    for (const auto& part : corrections) lines.insert(lines.end(), part.begin(), part.end());
    // Pushing from the lower byte up leaves the most significant byte on the top.
    for (const char* byte : {"R0+1", "R0+2", "R0+3"}) lines.push_back(std::string("movff ") + byte + ",PREINC0");
    return lines;
  };
  // Both operands are the same variable, so the two corrections differ only in their labels. One
  // banked operand is enough to lose the inlined form. movff takes full addresses, so the push and
  // the load of R0 select no bank.
  h.checkAll({
      {"access bank, unsigned", full(op::MulWideN, 4, o.w, o.w, 0), inlined({}), 4, 5, U},
      {"access bank, signed", full(op::MulWideN, 4, o.w, o.w, 3),
       inlined({correction("L18_f_0"), correction("L18_f_1")}), 4, 5, U},
      {"banked left operand", full(op::MulWideN, 4, o.x, o.w, 0),
       {"movff C18_x,PREINC0", "movff C18_x+1,PREINC0", "movff C18_w+0,R0+0", "movff C18_w+1,R0+1", "movlw 0",
        "ICALL mul16x16"}, 4, 5, U},
  });
}

// incf and decf set the carry as adding or subtracting 1 would, so addwfc or subwfb with 0
// finishes the high byte: 0x12FF becomes 0x00 with a carry, then 0x13. The movlb and movlw in
// between must not disturb the carry, and they do not. POSTINC1 followed by POSTDEC1 brings FSR1
// back to the low byte.
TEST(CodeGenArithmetic, IncrementsAndDecrements) {
  Harness h;
  Operands& o = h.ops;
  // On the stack W is the offset for PLUSW0 and cannot be the 0 for addwfc too, so a branch skips
  // the high byte: bnc without a carry, bc without a borrow. The paths leave -3 or -2 in W, so it
  // is unknown. Stepping a stack word by 2 repeats this twice, with a label each. getLOCALNEGADDR
  // is given the distance as a positive number, 7 for offset -7. Inc16TOS needs no label, because
  // infsnz skips its one following instruction unless the low byte became 0.
  h.checkAll({
      {"IncN 1 at P", sized(op::IncN, 1, 0, 1), {"incf INDF1,F,0"}},
      {"IncN 1 access bank", sized(op::IncN, 1, o.a), {"incf C18_a,F,0"}},
      {"IncN 1 banked", sized(op::IncN, 1, o.c), {"movlb HIGH ( C18_c ) ", "incf C18_c,F,1"}},
      {"IncN 1 stack", sized(op::IncN, 1, o.s1), {"movlw -1", "incf PLUSW0,F,0"}},
      {"IncN 1 stack at 0", sized(op::IncN, 1, o.t1), {"incf INDF0,F,0"}},
      {"IncN 2 at P", sized(op::IncN, 2, 0, 1), {"incf POSTINC1,1,0", "movlw 0", "addwfc POSTDEC1,1,0"}},
      {"IncN 2 banked", sized(op::IncN, 2, o.x),
       {"movlb HIGH ( C18_x ) ", "incf C18_x,F,1", "movlb HIGH ( C18_x+1 ) ", "movlw 0", "addwfc C18_x+1,F,1"}},
      {"IncN 2 access bank", sized(op::IncN, 2, o.w), {"incf C18_w,F,0", "movlw 0", "addwfc C18_w+1,F,0"}},
      {"IncN 2 straddling the end of the access bank", sized(op::IncN, 2, o.edge),
       {"incf C18_edge,F,0", "movlb HIGH ( C18_edge+1 ) ", "movlw 0", "addwfc C18_edge+1,F,1"}},
      {"IncN 2 stack skips the high byte", sized(op::IncN, 2, o.s2),
       {"movlw -3", "incf PLUSW0,F,0", "bnc L18_f_0", "movlw -2", "incf PLUSW0,F,0", ">L18_f_0"}, 0, U, U},
      {"IncN 4 at P", sized(op::IncN, 4, 0, 1), {"ICALL inc32indirect"}},
      {"IncN 4 global", sized(op::IncN, 4, o.l), {"ILFSR1 C18_l", "ICALL inc32indirect"}},
      {"IncN 4 stack", sized(op::IncN, 4, o.v4), {"movlw 7", "ICALL getLOCALNEGADDR", "ICALL inc32indirect"}},
      {"DecN 1 at P", sized(op::DecN, 1, 0, 1), {"decf INDF1,F,0"}},
      {"DecN 1 banked", sized(op::DecN, 1, o.c), {"movlb HIGH ( C18_c ) ", "decf C18_c,F,1"}},
      {"DecN 1 stack", sized(op::DecN, 1, o.s1), {"movlw -1", "decf PLUSW0,F,0"}},
      {"DecN 2 at P", sized(op::DecN, 2, 0, 1), {"decf POSTINC1,1,0", "movlw 0", "subwfb POSTDEC1,1,0"}},
      {"DecN 2 banked", sized(op::DecN, 2, o.x),
       {"movlb HIGH ( C18_x ) ", "decf C18_x,F,1", "movlb HIGH ( C18_x+1 ) ", "movlw 0", "subwfb C18_x+1,F,1"}},
      {"DecN 2 stack", sized(op::DecN, 2, o.s2),
       {"movlw -3", "decf PLUSW0,F,0", "bc L18_f_0", "movlw -2", "decf PLUSW0,F,0", ">L18_f_0"}, 0, U, U},
      {"DecN 4 stack", sized(op::DecN, 4, o.v4), {"movlw 7", "ICALL getLOCALNEGADDR", "ICALL dec32indirect"}},
      {"Inc16x2 at P", sized(op::Inc16x2, 2, 0, 1),
       {"movlw -2", "subwf POSTINC1,F,0", "movlw 0", "addwfc POSTDEC1,F,0"}, 0, U, 0},
      {"Inc16x2 global is always banked", sized(op::Inc16x2, 2, o.w),
       {"movlb HIGH ( C18_w ) ", "movlw 2", "addwf C18_w,F,1", "movlb HIGH ( C18_w+1 ) ", "movlw 0",
        "addwfc C18_w+1,F,1"}},
      {"Inc16x2 stack", sized(op::Inc16x2, 2, o.s2),
       {"movlw -3", "incf PLUSW0,F,0", "bnc L18_f_0", "movlw -2", "incf PLUSW0,F,0", ">L18_f_0",
        "movlw -3", "incf PLUSW0,F,0", "bnc L18_f_1", "movlw -2", "incf PLUSW0,F,0", ">L18_f_1"}, 0, U, U},
      {"Dec16x2 at P", sized(op::Dec16x2, 2, 0, 1),
       {"movlw 2", "subwf POSTINC1,F,0", "movlw 0", "subwfb POSTDEC1,F,0"}},
      {"Dec16x2 global", sized(op::Dec16x2, 2, o.x),
       {"movlb HIGH ( C18_x ) ", "movlw 2", "subwf C18_x,F,1", "movlb HIGH ( C18_x+1 ) ", "movlw 0",
        "subwfb C18_x+1,F,1"}},
      {"Dec16x2 stack", sized(op::Dec16x2, 2, o.t2),
       {"decf INDF0,F,0", "bc L18_f_0", "movlw 1", "decf PLUSW0,F,0", ">L18_f_0",
        "decf INDF0,F,0", "bc L18_f_1", "movlw 1", "decf PLUSW0,F,0", ">L18_f_1"}, 0, U, U},
      {"Inc8TOS", sized(op::Inc8TOS, 0), {"incf INDF0,F,0"}},
      {"Dec8TOS", sized(op::Dec8TOS, 0), {"decf INDF0,F,0"}},
      {"Inc16TOS", sized(op::Inc16TOS, 0), {"movlw -1", "infsnz PLUSW0,F,0", "incf INDF0,F,0"}, 0, U, 255},
      {"Dec16TOS", sized(op::Dec16TOS, 0),
       {"movlw -1", "decf PLUSW0,F,0", "bc L18_f_0", "decf INDF0,F,0", ">L18_f_0"}, 0, U, 255},
  });
}

// Subtracting the negated low byte adds the constant and also gives the right carry. For 4, subwf
// takes off 0xFC and sets the carry exactly when the byte was 0xFC or more, which is when adding 4
// overflows. This breaks for a low byte of 0, as taking off 0 always sets the carry, so there the
// carry is cleared instead.
TEST(CodeGenArithmetic, ConstantsAddedToPointersAndTheTop) {
  Harness h;
  // -4 is 0xFFFC, which gives movlw 4 and then -1. From 0x2010 the low byte becomes 0x0C with the
  // carry set, and 0x20 + 0xFF + 1 is 0x20 again. On the stack the high byte waits in PRODL while
  // the low one is changed; movff touches no flag, so the carry is still there once it is back.
  // 0x123 splits into 35 and 1, 0x1234 into 52 and 18.
  h.checkAll({
      {"AddCst16PtrIndirect +0x104 at P", full(op::AddCst16PtrIndirect, 0x104, 0, 0, 1),
       {"movlw -4", "subwf POSTINC1,F,0", "movlw 1", "addwfc POSTDEC1,F,0"}},
      {"AddCst16PtrIndirect -4 at FSR2", full(op::AddCst16PtrIndirect, -4, 0, 0, 2),
       {"movlw 4", "subwf POSTINC2,F,0", "movlw -1", "addwfc POSTDEC2,F,0"}},
      {"AddCst16PtrIndirect +0x100 at P: the low byte only clears the carry", full(op::AddCst16PtrIndirect, 0x100, 0, 0, 1),
       {"bcf STATUS,C,0", "movf POSTINC1,F,0", "movlw 1", "addwfc POSTDEC1,F,0"}},
      {"AddCst16Ptr 0", sized(op::AddCst16Ptr, 0, 0, 0), {}},
      {"AddCst16Ptr 1", sized(op::AddCst16Ptr, 0, 0, 1), {"incf FSR1L,F,0", "movlw 0", "addwfc FSR1H,F,0"}},
      {"AddCst16Ptr 0x101", sized(op::AddCst16Ptr, 0, 0, 0x101), {"incf FSR1L,F,0", "movlw 1", "addwfc FSR1H,F,0"}},
      {"AddCst16Ptr 5", sized(op::AddCst16Ptr, 0, 0, 5), {"movlw 5", "addwf FSR1L,F,0", "movlw 0", "addwfc FSR1H,F,0"}},
      {"AddCst8TOS16 0", sized(op::AddCst8TOS16, 0, 0, 0), {}},
      {"AddCst8TOS16 1", sized(op::AddCst8TOS16, 0, 0, 1), {"movlw -1", "incf PLUSW0,F,0", "movlw 0", "addwfc INDF0,F,0"}},
      {"AddCst8TOS16 3", sized(op::AddCst8TOS16, 0, 0, 3),
       {"movff POSTDEC0,PRODL", "movlw -3", "subwf INDF0,F,0", "movff PRODL,PREINC0", "movlw 0", "addwfc INDF0,F,0"}},
      {"AddCst8TOS16 member beyond one byte", sized(op::AddCst8TOS16, 0, 0, 0x123),
       {"movff POSTDEC0,PRODL", "movlw -35", "subwf INDF0,F,0", "movff PRODL,PREINC0", "movlw 1", "addwfc INDF0,F,0"}},
      {"AddCst8TOS16 256", sized(op::AddCst8TOS16, 0, 0, 256),
       {"movff POSTDEC0,PRODL", "bcf STATUS,C,0", "movff PRODL,PREINC0", "movlw 1", "addwfc INDF0,F,0"}},
      {"AddCst16TOS16 0", sized(op::AddCst16TOS16, 0, 0, 0), {}},
      {"AddCst16TOS16", sized(op::AddCst16TOS16, 0, 0, 0x1234),
       {"movff POSTDEC0,PRODL", "movlw -52", "subwf INDF0,F,0", "movff PRODL,PREINC0", "movlw 18", "addwfc INDF0,F,0"}},
  });
}

// Constant shifts of a byte by 3 to 7 are rotations followed by a mask that removes the bits that
// came round. Shifts by 1 and 2 go through the carry, and 8 and 9 leave only zeros.
TEST(CodeGenArithmetic, Shifts) {
  Harness h;
  // swapf turns the byte by four places, so 3 is four to the left and one back. 0x35 becomes 0x53,
  // then 0xA9, and the mask leaves 0xA8, the low byte of 0x35 * 8. The carry is cleared before
  // each rlcf, because the one before has put its outgoing bit there.
  const std::vector<std::vector<std::string>> left = {
      {"bcf STATUS,C,0", "rlcf INDF0,F,0"},
      {"bcf STATUS,C,0", "rlcf INDF0,F,0", "bcf STATUS,C,0", "rlcf INDF0,F,0"},
      {"swapf INDF0,F,0", "rrncf INDF0,F,0", "movlw 0xf8", "andwf INDF0,F,0"},
      {"swapf INDF0,F,0", "movlw 0xf0", "andwf INDF0,F,0"},
      {"swapf INDF0,F,0", "rlncf INDF0,F,0", "movlw 0xe0", "andwf INDF0,F,0"},
      {"rrncf INDF0,F,0", "rrncf INDF0,F,0", "movlw 0xc0", "andwf INDF0,F,0"},
      {"rrncf INDF0,F,0", "movlw 0x80", "andwf INDF0,F,0"},
      {"clrf INDF0,0"},
      {"clrf INDF0,0"},
  };
  // The same idea to the right: by 3, 0xB5 is swapped to 0x5B, rotated left to 0xB6 and masked to
  // 0x16, which is 181 / 8 without the remainder.
  const std::vector<std::vector<std::string>> right = {
      {"bcf STATUS,C,0", "rrcf INDF0,F,0"},
      {"bcf STATUS,C,0", "rrcf INDF0,F,0", "bcf STATUS,C,0", "rrcf INDF0,F,0"},
      {"swapf INDF0,F,0", "rlncf INDF0,F,0", "movlw 0x1f", "andwf INDF0,F,0"},
      {"swapf INDF0,F,0", "movlw 0xf", "andwf INDF0,F,0"},
      {"swapf INDF0,F,0", "rrncf INDF0,F,0", "movlw 0x7", "andwf INDF0,F,0"},
      {"rlncf INDF0,F,0", "rlncf INDF0,F,0", "movlw 0x3", "andwf INDF0,F,0"},
      {"rlncf INDF0,F,0", "movlw 0x1", "andwf INDF0,F,0"},
      {"clrf INDF0,0"},
      {"clrf INDF0,0"},
  };
  // The tables begin with the shift by 1, so a shift by k is entry k - 1.
  for (int k = 1; k <= 9; ++k) {
    h.check({"left by " + std::to_string(k), sized(op::LshiftNU, 1, 0, k), left[k - 1]});
    h.check({"right by " + std::to_string(k), sized(op::RshiftNU, 1, 0, k), right[k - 1]});
  }
  // A signed right shift goes to a routine even for a constant, since a mask would clear the
  // copies of the sign bit. Shifts by 8 move whole bytes: 0x1234 to the left copies 0x34 over the
  // high byte and clears the low one, giving 0x3400; to the right it pops 0x12, writes it to the
  // low place and clears the top, giving 0x0012. Unsigned counts of the full width or more just
  // clear the value and leave W known.
  h.checkAll({
      {"a cached mask is not loaded", sized(op::LshiftNU, 1, 0, 3),
       {"swapf INDF0,F,0", "rrncf INDF0,F,0", "andwf INDF0,F,0"}, 0, 0xf8},
      {"LshiftNU 1 by W", sized(op::LshiftNU, 1), {"ICALL lshift8u"}},
      {"LshiftNU 2", sized(op::LshiftNU, 2), {"ICALL lshift16u"}},
      {"LshiftNU 4", sized(op::LshiftNU, 4), {"ICALL lshift32u"}},
      {"RshiftNU 1 by W", sized(op::RshiftNU, 1), {"ICALL rshift8u"}},
      {"RshiftNU 2", sized(op::RshiftNU, 2), {"ICALL rshift16u"}},
      {"RshiftNU 4", sized(op::RshiftNU, 4), {"ICALL rshift32u"}},
      {"RshiftN 1 by 3", sized(op::RshiftN, 1, 0, 3), {"movlw 3", "ICALL rshift8"}},
      {"RshiftN 1 by W", sized(op::RshiftN, 1), {"ICALL rshift8"}},
      {"RshiftN 2", sized(op::RshiftN, 2), {"ICALL rshift16"}},
      {"RshiftN 4", sized(op::RshiftN, 4), {"ICALL rshift32"}},
      {"RshiftN 3", sized(op::RshiftN, 3), {}},
      {"LShiftN8U 2 by 8", sized(op::LShiftN8U, 2, 0, 8), {"movlw -1", "movff PLUSW0,INDF0", "clrf PLUSW0,0"}},
      {"LShiftN8U 2 by 16 keeps W", sized(op::LShiftN8U, 2, 0, 16), {"ICALL clr16"}, 0, 5, 5},
      {"LShiftN8U 4 by 8", sized(op::LShiftN8U, 4, 0, 8), {"ICALL lshift32ub8"}, 0, 5, U},
      {"LShiftN8U 4 by 16", sized(op::LShiftN8U, 4, 0, 16), {"ICALL lshift32ub16"}},
      {"LShiftN8U 4 by 24", sized(op::LShiftN8U, 4, 0, 24), {"ICALL lshift32ub24"}},
      {"LShiftN8U 4 by 32 keeps W", sized(op::LShiftN8U, 4, 0, 32), {"ICALL clr32"}, 0, 5, 5},
      {"RShiftN8U 2 by 8", sized(op::RShiftN8U, 2, 0, 8), {"movf POSTDEC0,W,0", "movwf POSTINC0,0", "clrf INDF0,0"}, 0, 5, U},
      {"RShiftN8U 2 by 20", sized(op::RShiftN8U, 2, 0, 20), {"ICALL clr16"}, 0, 5, 5},
      {"RShiftN8U 4 by 8", sized(op::RShiftN8U, 4, 0, 8), {"ICALL rshift32ub8"}},
      {"RShiftN8U 4 by 16", sized(op::RShiftN8U, 4, 0, 16), {"ICALL rshift32ub16"}},
      {"RShiftN8U 4 by 24", sized(op::RShiftN8U, 4, 0, 24), {"ICALL rshift32ub24"}},
      {"RShiftN8U 4 by 40", sized(op::RShiftN8U, 4, 0, 40), {"ICALL clr32"}, 0, 5, 5},
      {"RShiftN8 2 by 8 keeps W", sized(op::RShiftN8, 2, 0, 8), {"ICALL rshift16b8"}, 0, 5, 5},
      {"RShiftN8 2 by 16 forgets W", sized(op::RShiftN8, 2, 0, 16), {"ICALL rshift16b16"}, 0, 5, U},
      {"RShiftN8 4", sized(op::RShiftN8, 4, 0, 8), {}},
  });
}

// Each byte of the constant is handled alone. A byte that changes nothing, 0xff for and or 0 for
// or and xor, yields no operation; 0 for and becomes clrf, and 0xff for or becomes setf. A single
// bit is toggled by btg, while and and or load W even for one bit here.
TEST(CodeGenArithmetic, BitwiseOnTheTop) {
  Harness h;
  // The high byte is on the top and is done first, then it waits in PRODH while the low byte is
  // exposed. If the low byte does not change, as with or 0x100, the pop is left out. Four bytes
  // are walked with a copy of the pointer in FSR2, so FSR0 stays in place; movf POSTDEC2 only
  // steps past an unchanged byte. With R, the high result is collected in R0+1 and pushed back
  // last.
  h.checkAll({
      {"and 0xff leaves the byte", immediate(op::BAndN, 1, 0, 0xFF), {}},
      {"and one clear bit, through W on the top", immediate(op::BAndN, 1, 0, 0xF7), {"movlw 0xf7", "andwf INDF0,F,0"}},
      {"and 0", immediate(op::BAndN, 1, 0, 0), {"clrf INDF0,0"}},
      {"and a mask", immediate(op::BAndN, 1, 0, 0x3C), {"movlw 0x3c", "andwf INDF0,F,0"}, 0, U, 0x3C},
      {"or 0 leaves the byte", immediate(op::BOrN, 1, 0, 0), {}},
      {"or 0xff", immediate(op::BOrN, 1, 0, 0xFF), {"setf INDF0,0"}},
      {"or one bit, through W on the top", immediate(op::BOrN, 1, 0, 0x10), {"movlw 0x10", "iorwf INDF0,F,0"}},
      {"or a mask", immediate(op::BOrN, 1, 0, 0x3C), {"movlw 0x3c", "iorwf INDF0,F,0"}},
      {"xor 0 leaves the byte", immediate(op::BXorN, 1, 0, 0), {}},
      {"xor 0xff is any other byte", immediate(op::BXorN, 1, 0, 0xFF), {"movlw 0xff", "xorwf INDF0,F,0"}},
      {"xor one bit", immediate(op::BXorN, 1, 0, 0x80), {"btg INDF0,7,0"}},
      {"or 2 bytes, low byte unchanged: no pop", immediate(op::BOrN, 2, 0, 0x100), {"movlw 0x1", "iorwf INDF0,F,0"}},
      {"and 2 bytes", immediate(op::BAndN, 2, 0, 0x12F0),
       {"movlw 0x12", "andwf INDF0,F,0", "movff POSTDEC0,PRODH", "movlw 0xf0", "andwf INDF0,F,0",
        "movff PRODH,PREINC0"}},
      {"and 2 bytes, high byte unchanged", immediate(op::BAndN, 2, 0, 0xFFFE),
       {"movff POSTDEC0,PRODH", "movlw 0xfe", "andwf INDF0,F,0", "movff PRODH,PREINC0"}},
      {"xor 4 bytes walks FSR2 down from the top", immediate(op::BXorN, 4, 0, 0x01000080),
       {"movff FSR0L,FSR2L", "movff FSR0H,FSR2H", "btg POSTDEC2,0,0", "movf POSTDEC2,F,0", "movf POSTDEC2,F,0",
        "btg POSTDEC2,7,0"}},
      {"and 3 bytes", immediate(op::BAndN, 3, 0, 0), {}},
      {"and 1 with R", sized(op::BAndN, 1), {"andwf INDF0,F,0"}, 0, 5, 5},
      {"or 2 with R pops only the high byte", sized(op::BOrN, 2),
       {"movf POSTDEC0,W,0", "iorwf R0+1,F,0", "movf R0,W,0", "iorwf INDF0,F,0", "movff R0+1,PREINC0"}, 0, 5, U},
      {"xor 4 with R", sized(op::BXorN, 4), {"ICALL bxor32"}, 0, 5, U},
      {"and 4 with R", sized(op::BAndN, 4), {"ICALL band32"}},
      {"or 4 with R", sized(op::BOrN, 4), {"ICALL bor32"}},
  });
}

// A single bit needs W only as the offset, so bcf can work directly through PLUSW0. A mask on the
// stack would need W both as offset and as mask, so the address is put into FSR1 first.
TEST(CodeGenArithmetic, BitwiseInPlace) {
  Harness h;
  Operands& o = h.ops;
  // FSR1 has to end at the lowest byte. The highest byte is reached by POSTINC1 and left by
  // POSTDEC1, and extra movf steps finish the way back: three up and three down for four bytes. An
  // operand in W is pushed before the address is computed. That push moves the top, so the
  // variable at -1 is now at distance 2, and reading the operand with POSTDEC0 pops it again.
  h.checkAll({
      {"stack, one clear bit", immediate(op::IPBAndN, 1, o.s1, 0xFE), {"movlw -1", "bcf PLUSW0,0,0"}},
      {"stack at 0, all ones", immediate(op::IPBOrN, 1, o.t1, 0xFF), {"setf INDF0,0"}},
      {"stack, a mask goes through P", immediate(op::IPBXorN, 1, o.s1, 0x3C),
       {"movlw 1", "ICALL getLOCALNEGADDR", "movlw 0x3c", "xorwf INDF1,F,0"}},
      {"access bank, one bit", immediate(op::IPBOrN, 1, o.a, 8), {"bsf C18_a,3,0"}},
      {"SFR, a mask", immediate(op::IPBOrN, 1, o.port, 0x3C), {"movlw 0x3c", "iorwf C18_port,F,0"}},
      {"banked, through P", immediate(op::IPBAndN, 1, o.c, 0x0F), {"ILFSR1 C18_c", "movlw 0xf", "andwf INDF1,F,0"}},
      {"at P", immediate(op::IPBAndN, 1, 0, 0x0F), {"movlw 0xf", "andwf INDF1,F,0"}},
      {"2 bytes, an unchanged low byte still steps P", immediate(op::IPBXorN, 2, o.x, 0x8000),
       {"ILFSR1 C18_x", "movf POSTINC1,F,0", "btg POSTDEC1,7,0"}},
      {"4 bytes", immediate(op::IPBOrN, 4, o.l, 0xFF),
       {"ILFSR1 C18_l", "setf POSTINC1,0", "movf POSTINC1,F,0", "movf POSTINC1,F,0", "movf POSTDEC1,F,0",
        "movf POSTDEC1,F,0", "movf POSTDEC1,F,0"}},
      {"R at P", sized(op::IPBAndN, 1), {"andwf INDF1,F,0"}, 0, 5, 5},
      {"R, access bank", sized(op::IPBOrN, 1, o.a), {"iorwf C18_a,F,0"}},
      {"R, banked", sized(op::IPBXorN, 1, o.c), {"ILFSR1 C18_c", "xorwf INDF1,F,0"}},
      {"R, stack keeps W around the address", sized(op::IPBAndN, 1, o.s1),
       {"movwf PREINC0,0", "movlw 2", "ICALL getLOCALNEGADDR", "movf POSTDEC0,W,0", "andwf INDF1,F,0"}, 0, U, U},
      {"R, 2 bytes", sized(op::IPBAndN, 2, o.x),
       {"ILFSR1 C18_x", "movf R0,W,0", "andwf POSTINC1,F,0", "movf R0+1,W,0", "andwf POSTDEC1,F,0"}, 0, 5, U},
      {"R, 4 bytes", sized(op::IPBOrN, 4, o.v4), {"movlw 7", "ICALL getLOCALNEGADDR", "ICALL ipbor32"}},
  });
}

// A constant that needs a carry is added by subtracting its negative, as for pointers; a single
// byte has no next one and takes a plain addwf. In wider values incf fits only the lowest byte:
// the 1 at the top of 0x01020301 must take in the carry, so it is an addwfc.
TEST(CodeGenArithmetic, InPlaceAddAndSubtract) {
  Harness h;
  Operands& o = h.ops;
  // An operand in W moves to PRODL while W carries the distance for the call. Nothing is pushed,
  // so that distance stays 1. Between the bytes of a wider operand only movf reloads W, which
  // keeps the borrow for the next subwfb. Size 3 is not silent here but writes an assembler
  // comment that names the error.
  h.checkAll({
      {"1, constant 1 at P", immediate(op::IPAddN, 1, 0, 1), {"incf INDF1,F,0"}},
      {"1, constant", immediate(op::IPAddN, 1, o.c, 5), {"ILFSR1 C18_c", "movlw 5", "addwf INDF1,F,0"}},
      {"1, constant 1 on the stack", immediate(op::IPSubN, 1, o.s1, 1),
       {"movlw 1", "ICALL getLOCALNEGADDR", "decf INDF1,F,0"}},
      {"1, R at P", sized(op::IPAddN, 1), {"bcf STATUS,C,0", "addwfc INDF1,F,0"}, 0, 5, U},
      {"1, R global", sized(op::IPAddN, 1, o.c), {"ILFSR1 C18_c", "addwf INDF1,F,0"}, 0, 5, 5},
      {"1, R added on the stack clears the carry: FSR1 comes from a call", sized(op::IPAddN, 1, o.s1),
       {"movwf PRODL,0", "movlw 1", "ICALL getLOCALNEGADDR", "movf PRODL,W,0", "bcf STATUS,C,0", "addwfc INDF1,F,0"},
       0, U, U},
      {"1, R stack waits in PRODL", sized(op::IPSubN, 1, o.s1),
       {"movwf PRODL,0", "movlw 1", "ICALL getLOCALNEGADDR", "movf PRODL,W,0", "subwf INDF1,F,0"}, 0, U, U},
      {"2, constant 0x101", immediate(op::IPAddN, 2, o.x, 0x101),
       {"ILFSR1 C18_x", "incf POSTINC1,F,0", "movlw 1", "addwfc POSTDEC1,F,0"}},
      {"2, constant at P", immediate(op::IPAddN, 2, 0, 4),
       {"movlw -4", "subwf POSTINC1,F,0", "movlw 0", "addwfc POSTDEC1,F,0"}, 0, U, 0},
      {"2, R stack", sized(op::IPSubN, 2, o.s2),
       {"movlw 3", "ICALL getLOCALNEGADDR", "movf R0,W,0", "subwf POSTINC1,F,0", "movf R0+1,W,0",
        "subwfb POSTDEC1,F,0"}, 0, U, U},
      {"4, constant", immediate(op::IPAddN, 4, o.l, 0x01020301),
       {"ILFSR1 C18_l", "incf POSTINC1,F,0", "movlw 3", "addwfc POSTINC1,F,0", "movlw 2", "addwfc POSTINC1,F,0",
        "movlw 1", "addwfc POSTDEC1,F,0", "movf POSTDEC1,F,0", "movf POSTDEC1,F,0"}, 0, U, U},
      {"4, R at P", sized(op::IPSubN, 4),
       {"movf R0,W,0", "subwf POSTINC1,F,0", "movf R0+1,W,0", "subwfb POSTINC1,F,0", "movf R0+2,W,0",
        "subwfb POSTINC1,F,0", "movf R0+3,W,0", "subwfb POSTDEC1,F,0", "movf POSTDEC1,F,0", "movf POSTDEC1,F,0"}},
      {"3 bytes", immediate(op::IPAddN, 3, o.x, 1), {">; CodeGen::emitIPAddSubN internal error"}},
  });
}

// These routines find the target through FSR1. The other operand is in W for a byte and for shift
// counts, and from R0 upwards for wider values. Only the one-byte product on the stack is written
// in place.
TEST(CodeGenArithmetic, InPlaceMultiplyDivideShift) {
  Harness h;
  Operands& o = h.ops;
  // Wider constants are loaded from the lowest byte up: 0x102 gives 2 and 1, and the zero bytes of
  // 10 become clrf. The inlined product pushes W, which puts the variable at -2; mulwf then reads
  // the pushed byte through POSTDEC0 and so pops it, which makes -1 the right offset for storing
  // PRODL. A shift by 0 does not even load the address. Some whole-byte shifts have routines
  // without a count, while the signed four-byte shift by 8 still passes it in W.
  h.checkAll({
      {"mul constant 1", immediate(op::IPMulN, 1, o.c, 3), {"ILFSR1 C18_c", "movlw 3", "ICALL ipmul8"}},
      {"mul constant 2 at P", immediate(op::IPMulN, 2, 0, 0x102),
       {"movlw 2", "movwf R0+0,0", "movlw 1", "movwf R0+1,0", "ICALL ipmul16"}},
      {"mul R at P", sized(op::IPMulN, 4), {"ICALL ipmul32"}},
      {"mul R global", sized(op::IPMulN, 1, o.c), {"ILFSR1 C18_c", "ICALL ipmul8"}},
      {"mul R stack 2", sized(op::IPMulN, 2, o.s2), {"movlw 3", "ICALL getLOCALNEGADDR", "ICALL ipmul16"}},
      {"mul R stack 1 inline", sized(op::IPMulN, 1, o.s1),
       {"movwf PREINC0,0 ", "movlw -2", "movf PLUSW0,W,0", "mulwf POSTDEC0,0", "movlw -1", "movff PRODL,PLUSW0"},
       0, U, 255},
      {"mul 3 bytes", sized(op::IPMulN, 3, o.x), {}},
      {"div constant", immediate(op::IPDivN, 1, o.c, 3), {"ILFSR1 C18_c", "movlw 3", "ICALL ipdiv8"}},
      {"mod unsigned R stack 1 keeps W", sized(op::IPModNU, 1, o.s1),
       {"movwf PREINC0,0", "movlw 2", "ICALL getLOCALNEGADDR", "movf POSTDEC0,W,0", "ICALL ipmod8u"}},
      {"div unsigned R stack 2", sized(op::IPDivNU, 2, o.s2), {"movlw 3", "ICALL getLOCALNEGADDR", "ICALL ipdiv16u"}},
      {"mod R at P", sized(op::IPModN, 4), {"ICALL ipmod32"}},
      {"div unsigned constant at P", immediate(op::IPDivNU, 4, 0, 10),
       {"movlw 10", "movwf R0+0,0", "clrf R0+1,0", "clrf R0+2,0", "clrf R0+3,0", "ICALL ipdiv32u"}},
      {"shift by constant 0", immediate(op::IPLshiftNU, 1, o.c, 0), {}},
      {"shift left constant", immediate(op::IPLshiftNU, 1, o.c, 3), {"ILFSR1 C18_c", "movlw 3", "ICALL iplshift8u"}},
      {"shift right 16 by 8", immediate(op::IPRshiftNU, 2, o.x, 8), {"ILFSR1 C18_x", "ICALL iprshift16ub8"}},
      {"signed shift right 16 by 8 at P", immediate(op::IPRshiftN, 2, 0, 8), {"ICALL iprshift16b8"}},
      {"shift left 32 by 16", immediate(op::IPLshiftNU, 4, o.l, 16), {"ILFSR1 C18_l", "ICALL iplshift32ub16"}},
      {"signed shift right 32 by 8 counts", immediate(op::IPRshiftN, 4, o.l, 8),
       {"ILFSR1 C18_l", "movlw 8", "ICALL iprshift32"}},
      {"shift right 32 by 32", immediate(op::IPRshiftNU, 4, o.l, 32), {"ILFSR1 C18_l", "movlw 32", "ICALL iprshift32u"}},
      {"shift by W keeps W around the address", sized(op::IPLshiftNU, 1, o.s1),
       {"movwf PREINC0,0", "movlw 2", "ICALL getLOCALNEGADDR", "movf POSTDEC0,W,0", "ICALL iplshift8u"}},
      {"shift by W at P", sized(op::IPLshiftNU, 2), {"ICALL iplshift16u"}, 0, 5, U},
  });
}

}  // namespace
}  // namespace vorn::testing
