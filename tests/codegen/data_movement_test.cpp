// Data movement, golden: each row is an operation with operands of one kind (none,
// constant, global in and out of the access bank, stack entity at offset 0 and below),
// a size, the W cache and the depth before, and the exact lines, depth change and W
// cache after. Stack offsets with nothing pushed: p2 -15, blk -13, v4 -7, lp -5, s2 -3,
// s1 -1, t1 and t2 0 (see harness.h).
#include <gtest/gtest.h>

#include "tests/codegen/harness.h"

namespace vorn::testing {
namespace {

// Checks how values travel between the stack, R, variables and the memory behind FSR1, by
// translating tables of instructions and comparing the text and its effect on W and the depth. The
// stack grows upwards: FSR0 points at the top byte, PREINC0 pushes, POSTDEC0 pops, and a value is
// pushed low byte first. R is W for one byte and R0 upwards for more, apart from the RL
// operations, which use R0 even for one byte. Short moves go byte by byte, longer ones through a
// loop or a runtime routine, with W, PRODL, FSR1 and FSR2 as scratch.
TEST(CodeGenDataMovement, PushAndPop) {
  // The looping rows all expect the label L18_f_0, so label numbering starts afresh for a row, and
  // its text does not depend on its place in the table.
  Harness h;
  Operands& o = h.ops;
  // Pushing from the stack repeats one W: s2 at -3 is read, the push raises FSR0 by one, and -3
  // then reaches the second byte. Popping into the stack mirrors this. With two bytes pushed s2 is
  // at -5 and its high byte at -4, but POSTDEC0 lowers FSR0 before PLUSW0 is worked out, so -3
  // hits -4 first and -5 next. In the loops the counter is lowered before movff, which leaves the
  // flags alone, so bnz still sees the counter's result. PRODL counts where W is busy as the
  // offset.
  h.checkAll({
      {"PushN constant bytes", sized(op::PushN, 2, 0, 0x12FF), {"setf PREINC0,0", "movlw 18", "movwf PREINC0,0"}, 2},
      {"PushN zero byte", sized(op::PushN, 1, 0, 0), {"clrf PREINC0,0"}, 1},
      {"PushN constant entity", sized(op::PushN, 2, o.k),
       {"movlw 52", "movwf PREINC0,0", "movlw 18", "movwf PREINC0,0"}, 2, U, 18},
      {"PushN global 2", sized(op::PushN, 2, o.x), {"movff C18_x,PREINC0", "movff C18_x+1,PREINC0"}, 2},
      {"PushN global 4", sized(op::PushN, 4, o.l),
       {"movff C18_l,PREINC0", "movff C18_l+1,PREINC0", "movff C18_l+2,PREINC0", "movff C18_l+3,PREINC0"}, 4},
      {"PushN global 8", sized(op::PushN, 8, o.big),
       {"ILFSR1 C18_big", "movlw 8", "ICALL pushSmallBlock"}, 8, U, U},
      {"PushN stack 2 below", sized(op::PushN, 2, o.s2), {"movlw -3", "movff PLUSW0,PREINC0", "movff PLUSW0,PREINC0"}, 2},
      {"PushN stack, W cached", sized(op::PushN, 2, o.s2), {"movff PLUSW0,PREINC0", "movff PLUSW0,PREINC0"}, 2, 253},
      {"PushN stack at 0", sized(op::PushN, 1, o.t1), {"movff INDF0,PREINC0"}, 1},
      {"PushN stack under pushed bytes", sized(op::PushN, 1, o.s1), {"movlw -3", "movff PLUSW0,PREINC0"}, 1, U, any, 2},
      {"PushN stack 6", sized(op::PushN, 6, o.blk),
       {"movlw 6", "movwf PRODL,0", "movlw -13", ">L18_f_0", "decf PRODL,F,0", "movff PLUSW0,PREINC0", "bnz L18_f_0"},
       6, U, 243},
      {"PushNR 1", sized(op::PushNR, 1), {"movwf PREINC0,0"}, 1, 7, 7},
      {"PushNR 3", sized(op::PushNR, 3), {"movff R0+0,PREINC0", "movff R0+1,PREINC0", "movff R0+2,PREINC0"}, 3},
      {"PushNR 6 leaves W = 0", sized(op::PushNR, 6),
       {"lfsr 1,R0", "movlw 6", ">L18_f_0", "addlw -1", "movff POSTINC1,PREINC0", "bnz L18_f_0"}, 6, U, 0},
      {"PushP", sized(op::PushP, 0), {"movff FSR1L,PREINC0", "movff FSR1H,PREINC0"}, 2},
      {"PopN to global 2", sized(op::PopNto, 2, o.x), {"movff POSTDEC0,C18_x+1", "movff POSTDEC0,C18_x"}, -2, U, any, 2},
      {"PopN to global 8", sized(op::PopNto, 8, o.big),
       {"ILFSR1 C18_big+7", "movlw 8", ">L18_f_0", "addlw -1", "movff POSTDEC0,POSTDEC1", "bnz  L18_f_0"},
       -8, U, 0, 8},
      {"PopN to stack 2", sized(op::PopNto, 2, o.s2), {"movlw -3", "movff POSTDEC0,PLUSW0", "movff POSTDEC0,PLUSW0"},
       -2, U, any, 2},
      {"PopN to stack just below the top", sized(op::PopNto, 1, o.t1), {"movff POSTDEC0,INDF0"}, -1, U, any, 1},
      {"PopN to stack 6", sized(op::PopNto, 6, o.blk),
       {"movlw 6", "movwf PRODL,0", "movlw -13", ">L18_f_0", "decf PRODL,F,0", "movff POSTDEC0,PLUSW0", "bnz L18_f_0"},
       -6, U, 243, 6},
      {"PopN to a constant writes nothing", sized(op::PopNto, 2, o.k), {}, -2, U, any, 2},
      {"PopNR 1", sized(op::PopNR, 1), {"movf POSTDEC0,W,0"}, -1, 5, U, 1},
      {"PopNR 4", sized(op::PopNR, 4),
       {"movff POSTDEC0,R0+3", "movff POSTDEC0,R0+2", "movff POSTDEC0,R0+1", "movff POSTDEC0,R0+0"}, -4, U, any, 4},
      {"PopNR 6", sized(op::PopNR, 6), {"lfsr 1,R0", "movlw 6", "ICALL popSmallBlock"}, -6, U, U, 6},
      {"PopP", sized(op::PopP, 0), {"movff POSTDEC0,FSR1H", "movff POSTDEC0,FSR1L"}, -2, U, any, 2},
      {"Push8RL", sized(op::Push8RL, 0), {"movff R0,PREINC0"}, 1},
      {"Pop8RL", sized(op::Pop8RL, 0), {"movff POSTDEC0,R0"}, -1, 5, 5, 1},
      {"Pop8R", sized(op::Pop8R, 0), {"movf POSTDEC0,W,0"}, -1, 5, U, 1},
      {"PushPtr", sized(op::PushPtr, 0, 0, 2), {"movff FSR2L,PREINC0", "movff FSR2H,PREINC0"}, 2},
      {"PopPtr", sized(op::PopPtr, 0, 0, 2), {"movff POSTDEC0,FSR2H", "movff POSTDEC0,FSR2L"}, -2, U, any, 2},
  });
}

// The transfers read or overwrite the top without popping it, so the depth does not change, unlike
// PushAddr, which adds the two bytes of an address. The target's offset therefore has to include
// the bytes still lying above it.
TEST(CodeGenDataMovement, TopOfStackTransfers) {
  Harness h;
  Operands& o = h.ops;
  // Where a loop runs through the top, W is offset and counter at once: for three bytes it starts
  // at -3, addlw makes it -2, -1 and 0, and the zero that ends the loop is also the offset of the
  // top byte. Two bytes to s2 under two pushed ones go to -4 and -5. The low one needs a different
  // W for source and target, so it waits in PRODL. For v4 the distance is 7 + 4 = 11, and
  // getLOCALNEGADDR takes it positive because it subtracts W from FSR0.
  h.checkAll({
      {"Mov8RLtoTos", sized(op::Mov8RLtoTos, 0), {"movff R0,INDF0"}},
      {"MovNRtoTos 1", sized(op::MovNRtoTos, 1), {"movwf INDF0,0"}},
      {"MovNRtoTos 2", sized(op::MovNRtoTos, 2), {"movff R0+1,INDF0", "movlw -1", "movff R0,PLUSW0"}},
      {"MovNRtoTos 3", sized(op::MovNRtoTos, 3),
       {"movlw -3", "lfsr 1,R0", ">L18_f_0", "addlw 1", "movff POSTINC1,PLUSW0", "bnz L18_f_0"}, 0, U, 0},
      {"MovTosToN global 1", sized(op::MovTosToN, 1, o.c), {"movff INDF0,C18_c+0"}},
      {"MovTosToN global 2", sized(op::MovTosToN, 2, o.x),
       {"movlw -1", "movff PLUSW0,C18_x+0", "movff INDF0,C18_x+1"}},
      {"MovTosToN global 8", sized(op::MovTosToN, 8, o.big),
       {"ILFSR1 C18_big", "movlw -8", ">L18_f_0", "addlw 1", "movff PLUSW0,POSTINC1", "bnz L18_f_0"}, 0, U, 0, 8},
      {"MovTosToN stack 1", sized(op::MovTosToN, 1, o.t1), {"movlw -1", "movff INDF0,PLUSW0"}, 0, U, any, 1},
      {"MovTosToN stack 2", sized(op::MovTosToN, 2, o.s2),
       {"movlw -4", "movff INDF0,PLUSW0", "movlw -1", "movff PLUSW0,PRODL", "movlw -5", "movff PRODL,PLUSW0"},
       0, U, any, 2},
      {"MovTosToN stack 4", sized(op::MovTosToN, 4, o.v4),
       {"movlw 11", "ICALL getLOCALNEGADDR", "movlw -4", ">L18_f_0", "addlw 1", "movff PLUSW0,POSTINC1",
        "bnz L18_f_0"}, 0, U, 0, 4},
      {"PushAddr global", sized(op::PushAddr, 0, o.x),
       {"movlw LOW ( C18_x ) ", "movwf PREINC0,0", "movlw HIGH ( C18_x ) ", "movwf PREINC0,0"}, 2, 5, U},
      {"PushAddr global plus", sized(op::PushAddr, 0, o.big, 3),
       {"movlw LOW ( C18_big+3 ) ", "movwf PREINC0,0", "movlw HIGH ( C18_big+3 ) ", "movwf PREINC0,0"}, 2},
      {"PushAddr global minus", sized(op::PushAddr, 0, o.big, -2),
       {"movlw LOW ( C18_big-2 ) ", "movwf PREINC0,0", "movlw HIGH ( C18_big-2 ) ", "movwf PREINC0,0"}, 2},
      {"PushAddr literal", sized(op::PushAddr, 0, o.lit),
       {"movlw LOW ( C18_#m_0 ) ", "movwf PREINC0,0", "movlw HIGH ( C18_#m_0 ) ", "movwf PREINC0,0"}, 2},
      {"PushAddr stack", sized(op::PushAddr, 0, o.blk, 2), {"movlw 11", "ICALL pushLOCALNEGADDR"}, 2, U, U},
      {"PushAddr constant", sized(op::PushAddr, 0, o.k), {}, 2},
  });
}

// A one-byte load updates the cache: a constant is remembered, a value read from memory makes W
// unknown, and a constant already in W writes nothing.
TEST(CodeGenDataMovement, LoadingR) {
  Harness h;
  Operands& o = h.ops;
  // An entity made like a local but of function type is loaded through its symbol as a code
  // address, not through a stack offset.
  Centity blockFunction = local("h", Ctype::derive(kindFunction, typeOf(kindChar)), 0);
  // Reading a frame variable into R does not move FSR0, so W is reloaded for the second byte, -3
  // and then -2, where a push could keep it. A single banked byte is read with movff, which holds
  // the full address and needs no bank select. The signed ExtendRL clears the high byte and sets
  // it if bit 7 is set, so 0x80 becomes 0xFF80 and 0x7F stays 0x007F. movLOCALADDRtoR0 takes the
  // offset itself, -13 + 2 = -11, while getLOCALNEGADDR takes a positive distance.
  h.checkAll({
      {"Mov8toR none", sized(op::Mov8toR, 1, 0, 5), {"movlw 5"}, 0, U, 5},
      {"Mov8toR none, cached", sized(op::Mov8toR, 1, 0, 5), {}, 0, 5, 5},
      {"MovConst8toR", sized(op::MovConst8toR, 1, 0, 200), {"movlw -56"}, 0, U, 200},
      {"Mov8toR constant", sized(op::Mov8toR, 1, o.k), {"movlw 52"}},
      {"Mov8toR global", sized(op::Mov8toR, 1, o.c), {"movff C18_c,WREG"}, 0, 5, U},
      {"Mov8toR stack", sized(op::Mov8toR, 1, o.s1), {"movlw -1", "movf PLUSW0,W,0"}, 0, U, U},
      {"Mov8toR stack at 0", sized(op::Mov8toR, 1, o.t1), {"movf INDF0,W,0"}, 0, 5, U},
      {"Mov8toRL 0", sized(op::Mov8toRL, 1, 0, 0), {"clrf R0,0"}},
      {"Mov8toRL 255", sized(op::Mov8toRL, 1, 0, -1), {"setf R0,0"}},
      {"Mov8toRL low byte 255", sized(op::Mov8toRL, 1, 0, 0x1FF), {"setf R0,0"}},
      {"Mov8toRL 7", sized(op::Mov8toRL, 1, 0, 7), {"movlw 7", "movwf R0,0"}},
      {"Mov8toRL constant", sized(op::Mov8toRL, 1, o.k), {"movlw 52", "movwf R0,0"}},
      {"Mov8toRL global", sized(op::Mov8toRL, 1, o.c), {"movff C18_c,R0"}},
      {"Mov8toRL stack", sized(op::Mov8toRL, 1, o.s1), {"movlw -1", "movff PLUSW0,R0"}},
      {"ExtendRL unsigned", sized(op::ExtendRL, 0), {"clrf R0H,0"}},
      {"ExtendRL signed", sized(op::ExtendRL, 0, 0, 1), {"clrf R0H,0", "btfsc R0L,7,0", "setf R0H,0"}},
      {"MovNtoR none 1", sized(op::MovNtoR, 1, 0, 9), {"movlw 9"}},
      {"MovNtoR none 2", sized(op::MovNtoR, 2, 0, 0x1FF), {"setf R0+0,0", "movlw 1", "movwf R0+1,0"}},
      {"MovNtoR constant 2", sized(op::MovNtoR, 2, o.k), {"movlw 52", "movwf R0+0,0", "movlw 18", "movwf R0+1,0"}},
      {"MovNtoR constant 1", sized(op::MovNtoR, 1, o.k), {"movlw 52"}},
      {"MovNtoR global access bank", sized(op::MovNtoR, 1, o.a), {"movf C18_a,W,0"}, 0, 5, U},
      {"MovNtoR global SFR", sized(op::MovNtoR, 1, o.port), {"movf C18_port,W,0"}},
      {"MovNtoR global banked", sized(op::MovNtoR, 1, o.c), {"movff C18_c,WREG"}, 0, 5, U},
      {"MovNtoR global 2", sized(op::MovNtoR, 2, o.x), {"movff C18_x+0,R0+0", "movff C18_x+1,R0+1"}},
      {"MovNtoR global 8", sized(op::MovNtoR, 8, o.big),
       {"ILFSR1 C18_big", "ILFSR2 R0", "movlw 8", "ICALL movSmallBlock"}, 0, U, U},
      {"MovNtoR global function: its address, not its first code byte", sized(op::MovNtoR, 2, o.f),
       {"movlw LOW C18_g", "movwf R0,0", "movlw HIGH C18_g", "movwf R0+1,0"}, 0, 5, U},
      {"MovNtoR function entity", sized(op::MovNtoR, 2, blockFunction),
       {"movlw LOW C18_h", "movwf R0,0", "movlw HIGH C18_h", "movwf R0+1,0"}, 0, 5, U},
      {"MovNtoR stack 1", sized(op::MovNtoR, 1, o.s1), {"movlw -1", "movf PLUSW0,W,0"}, 0, U, U},
      {"MovNtoR stack 2", sized(op::MovNtoR, 2, o.s2),
       {"movlw -3", "movff PLUSW0,R0+0", "movlw -2", "movff PLUSW0,R0+1"}},
      {"MovNtoR stack 6", sized(op::MovNtoR, 6, o.blk),
       {"lfsr 1,R0", "movlw 6", "movwf PRODL,0", "movlw -13", "ICALL movSmallBlockFromStack"}, 0, U, U},
      {"Mov8RLtoR", sized(op::Mov8RLtoR, 0), {"movf R0,W,0"}, 0, 5, U},
      {"MovConst16toR none", sized(op::MovConst16toR, 2, 0, 0xFF), {"setf R0,0", "clrf R0+1,0"}},
      {"MovConst16toR none, cached byte", sized(op::MovConst16toR, 2, 0, 0x505), {"movwf R0,0", "movwf R0+1,0"}, 0, 5},
      {"MovConst16toR constant", sized(op::MovConst16toR, 2, o.k), {"movlw 52", "movwf R0,0", "movlw 18", "movwf R0+1,0"}},
      {"MovConst16toR global", sized(op::MovConst16toR, 2, o.x), {"movff C18_x,R0", "movff C18_x+1,R0+1"}},
      {"MovConst16toR function entity", sized(op::MovConst16toR, 2, blockFunction),
       {"movlw LOW C18_h", "movwf R0,0", "movlw HIGH C18_h", "movwf R0+1,0"}, 0, U, U},
      {"MovConst16toR stack", sized(op::MovConst16toR, 2, o.s2),
       {"movlw -3", "movff PLUSW0,R0", "movlw -2", "movff PLUSW0,R0+1"}},
      {"MovAddrToR global", sized(op::MovAddrToR, 2, o.x, 1),
       {"movlw LOW ( C18_x+1 ) ", "movwf R0,0", "movlw HIGH ( C18_x+1 ) ", "movwf R0+1,0"}, 0, 5, U},
      {"MovAddrToR literal", sized(op::MovAddrToR, 2, o.lit),
       {"movlw LOW ( C18_#m_0 ) ", "movwf R0,0", "movlw HIGH ( C18_#m_0 ) ", "movwf R0+1,0"}},
      {"MovAddrToR stack", sized(op::MovAddrToR, 2, o.blk, 2), {"movlw -11", "ICALL movLOCALADDRtoR0"}, 0, U, U},
      {"MovGlobAddrToGlob16", full(op::MovGlobAddrToGlob16, 0, o.big, o.p, 2),
       {"movlw LOW ( C18_big+2 ) ", "movff WREG,C18_p", "movlw HIGH ( C18_big+2 ) ", "movff WREG,C18_p+1"}, 0, 5, U},
  });
}

// W holds a one-byte R, so it has to be saved before W can take an offset; wider values lie in R0
// upwards and leave W free.
TEST(CodeGenDataMovement, StoringR) {
  Harness h;
  Operands& o = h.ops;
  // For s1 W is needed as value and as offset, so the byte is pushed first. POSTDEC0 undoes the
  // push before PLUSW0 is worked out, and -1 is again measured from the old top; W ends as 255,
  // the offset as a byte. At FSR0 itself INDF0 takes W directly. Four bytes into the frame already
  // use a routine, with the count in PRODL and the offset in W.
  h.checkAll({
      {"MovRLto8 global", sized(op::MovRLto8, 1, o.c), {"movff R0,C18_c"}},
      {"MovRLto8 stack", sized(op::MovRLto8, 1, o.t1), {"movff R0,INDF0"}},
      {"MovRLto8 stack below", sized(op::MovRLto8, 1, o.s1), {"movlw -1", "movff R0,PLUSW0"}},
      {"MovRtoN global 1", sized(op::MovRtoN, 1, o.c), {"movff WREG,C18_c"}, 0, 5, 5},
      {"MovRtoN global 2", sized(op::MovRtoN, 2, o.x), {"movff R0+0,C18_x+0", "movff R0+1,C18_x+1"}},
      {"MovRtoN global 8", sized(op::MovRtoN, 8, o.big),
       {"lfsr 1,R0", "ILFSR2 C18_big", "movlw 8", "ICALL movSmallBlock"}, 0, U, U},
      {"MovRtoN stack 1 below", sized(op::MovRtoN, 1, o.s1), {"movwf PREINC0,0", "movlw -1", "movff POSTDEC0,PLUSW0"},
       0, U, 255},
      {"MovRtoN stack 1 at 0", sized(op::MovRtoN, 1, o.t1), {"movwf INDF0,0"}},
      {"MovRtoN stack 2", sized(op::MovRtoN, 2, o.s2), {"movlw -3", "movff R0,PLUSW0", "movlw -2", "movff R0+1,PLUSW0"}},
      {"MovRtoN stack 4", sized(op::MovRtoN, 4, o.v4),
       {"lfsr 1,R0", "movlw 4", "movwf PRODL,0", "movlw -7", "ICALL movSmallBlockToStack"}, 0, U, U},
  });
}

TEST(CodeGenDataMovement, VariableToVariable) {
  Harness h;
  Operands& o = h.ops;
  Centity b2 = global("b2", arrayOf(kindChar, 8));
  Centity b6 = global("b6", arrayOf(kindChar, 6));
  // 0x7F is the last byte of the low access bank, so the check has to be made per byte: byte 0 is
  // stored with movwf, byte 1 at 0x80 with movff, and both reuse the 9 in W.
  Centity edge = global("edge", typeOf(kindLong), 0x7F);  // its second byte is banked
  // p2 to s2 sends a byte over the top, since both sides want W: the byte at -15 is pushed, the
  // pop restores FSR0, and -3 is again a plain offset; the second byte uses -14 and -2. The
  // six-byte form passes the count in PRODL, the destination's distance 15 in PRODH and the source
  // offset -13 in W. In 0x12FF the low byte uses setf, while 18 must pass through W and so is
  // pushed before the offset is loaded.
  h.checkAll({
      {"global to global", full(op::MovN, 2, o.x, o.p), {"movff C18_x+0,C18_p+0", "movff C18_x+1,C18_p+1"}},
      {"global to global 8", full(op::MovN, 8, o.big, b2),
       {"ILFSR1 C18_big", "ILFSR2 C18_b2", "movlw 8", "ICALL movSmallBlock"}, 0, U, U},
      {"stack to global", full(op::MovN, 2, o.s2, o.x),
       {"movlw -3", "movff PLUSW0,C18_x+0", "movlw -2", "movff PLUSW0,C18_x+1"}},
      {"stack to global 6", full(op::MovN, 6, o.blk, b6),
       {"ILFSR1 C18_b6", "movlw 6", "movwf PRODL,0", "movlw -13", "ICALL movSmallBlockFromStack"}, 0, U, U},
      {"stack to global 6, the offset is written even when cached", full(op::MovN, 6, o.blk, b6),
       {"ILFSR1 C18_b6", "movwf PRODL,0", "movlw -13", "ICALL movSmallBlockFromStack"}, 0, 6, U},
      {"global to stack", full(op::MovN, 2, o.x, o.s2),
       {"movlw -3", "movff C18_x+0,PLUSW0", "movlw -2", "movff C18_x+1,PLUSW0"}},
      {"global to stack 6", full(op::MovN, 6, b6, o.blk),
       {"ILFSR1 C18_b6", "movlw 6", "movwf PRODL,0", "movlw -13", "ICALL movSmallBlockToStack"}, 0, U, U},
      {"stack to stack", full(op::MovN, 2, o.p2, o.s2),
       {"movlw -15", "movff PLUSW0,PREINC0", "movlw -3", "movff POSTDEC0,PLUSW0", "movlw -14",
        "movff PLUSW0,PREINC0", "movlw -2", "movff POSTDEC0,PLUSW0"}},
      {"stack to stack 6", full(op::MovN, 6, o.blk, o.p2),
       {"movlw 6", "movwf PRODL,0", "movlw 15", "movwf PRODH,0", "movlw -13", "ICALL movSmallBlockFromStackToStack"},
       0, U, U},
      {"constant to stack", full(op::MovN, 2, 0, o.s2, 0x12FF),
       {"movlw -3", "setf PLUSW0,0", "movlw 18", "movwf PREINC0,0", "movlw -2", "movff POSTDEC0,PLUSW0"}},
      {"constant entity to stack at 0", full(op::MovN, 1, o.k, o.t1), {"movlw 52", "movwf INDF0,0"}},
      {"constant to banked global", full(op::MovN, 2, 0, o.x, 0x100),
       {"movlb HIGH ( C18_x+0 ) ", "clrf C18_x+0,1", "movlw 1", "movff WREG,C18_x+1"}},
      {"constant to access-bank global", full(op::MovN, 2, 0, o.w, 0x5FF),
       {"setf C18_w+0,0", "movlw 5", "movwf C18_w+1,0"}},
      {"constant to a global across the access-bank end", full(op::MovN, 2, 0, edge, 0x909),
       {"movlw 9", "movwf C18_edge+0,0", "movff WREG,C18_edge+1"}},
  });
}

// P is FSR1, and the PushPtrIndirectN and PtrIndirectNtoR rows leave it where it was. Two bytes go
// up by one and down by one; four go up three and down three, the last two steps being dummy
// reads; three bytes take a loop, so P is saved in PRODL and PRODH.
TEST(CodeGenDataMovement, ThroughThePointer) {
  // Storing from the stack starts with the high byte, because that is on top: for two bytes
  // PREINC1 steps to P + 1, a dummy read steps back, and the low byte goes to P. For three bytes W
  // is lowered before the move, so PLUSW1 takes offsets 2, 1 and 0 and P does not move.
  Harness h;
  // MovToP treats an array and a pointer differently: big + 3 is the address of a byte, while p is
  // read from memory and the distance is added to its value. 0x102 adds 2 to the low half and 1
  // plus the carry to the high half; for 1 the low half is just incremented, and movlw 0 keeps
  // that carry for addwfc. Without an entity the number is the address: 0xF80 is 15 and 0x80,
  // written -128.
  Operands& o = h.ops;
  // IndirectN replaces a two-byte address by N bytes, so the depth changes by N - 2: -1, 0 and +2
  // for one, two and four. MovPtrIndirectToPtr keeps the low byte in W and writes FSR1L last,
  // because changing it earlier would move the address before the high byte is read. Copying four
  // bytes to v4 adds 1 to W before lowering PRODL, so bnz tests the count; W ends at -7 + 4 = -3,
  // or 253. The constant 0x05FF00 is written low byte first, as 0, 255 and 5.
  h.checkAll({
      {"MovToP global array", sized(op::MovToP, 0, o.big, 3), {"ILFSR1 C18_big+3"}},
      {"MovToP global pointer", sized(op::MovToP, 0, o.p), {"movff C18_p,FSR1L", "movff C18_p+1,FSR1H"}},
      {"MovToP global pointer + 1", sized(op::MovToP, 0, o.p, 1),
       {"movff C18_p,FSR1L", "movff C18_p+1,FSR1H", "incf FSR1L,F,0", "movlw 0", "addwfc FSR1H,F,0"}},
      {"MovToP global pointer + 0x102", sized(op::MovToP, 0, o.p, 0x102),
       {"movff C18_p,FSR1L", "movff C18_p+1,FSR1H", "movlw 2", "addwf FSR1L,F,0", "movlw 1", "addwfc FSR1H,F,0"}},
      {"MovToP stack array", sized(op::MovToP, 0, o.blk, 1), {"movlw 12", "ICALL getLOCALNEGADDR"}, 0, U, U},
      {"MovToP stack pointer", sized(op::MovToP, 0, o.lp),
       {"movlw -5", "movff PLUSW0,FSR1L", "movlw -4", "movff PLUSW0,FSR1H"}},
      {"MovToP none", sized(op::MovToP, 0, 0, 0xF80), {"movlw -128", "movwf FSR1L,0", "movlw 15", "movwf FSR1H,0"}},
      {"MovToP constant", sized(op::MovToP, 0, o.k, 1), {"movlw 53", "movwf FSR1L,0", "movlw 18", "movwf FSR1H,0"}},
      {"MovAddrToP global", sized(op::MovAddrToP, 0, o.x, 1), {"ILFSR1 C18_x+1"}},
      {"MovAddrToP stack", sized(op::MovAddrToP, 0, o.s2), {"movlw 3", "ICALL getLOCALNEGADDR"}, 0, U, U},
      {"PushPtrIndirectN 1", sized(op::PushPtrIndirectN, 1), {"movff INDF1,PREINC0"}, 1},
      {"PushPtrIndirectN 2", sized(op::PushPtrIndirectN, 2), {"movff POSTINC1,PREINC0", "movff POSTDEC1,PREINC0"}, 2},
      {"PushPtrIndirectN 4", sized(op::PushPtrIndirectN, 4),
       {"movff POSTINC1,PREINC0", "movff POSTINC1,PREINC0", "movff POSTINC1,PREINC0", "movff POSTDEC1,PREINC0",
        "movf POSTDEC1,F,0", "movf POSTDEC1,F,0"}, 4},
      {"PushPtrIndirectN 3", sized(op::PushPtrIndirectN, 3),
       {"movff FSR1L,PRODL", "movff FSR1H,PRODH", "movlw 3", ">L18_f_0", "addlw -1", "movff POSTINC1,PREINC0",
        "bnz L18_f_0", "movff PRODL,FSR1L", "movff PRODH,FSR1H"}, 3, U, 0},
      {"PtrIndirectNtoR 1", sized(op::PtrIndirectNtoR, 1), {"movf INDF1,W,0"}, 0, 5, U},
      {"PtrIndirectNtoR 2", sized(op::PtrIndirectNtoR, 2), {"movff POSTINC1,R0", "movff POSTDEC1,R0+1"}},
      {"PtrIndirectNtoR 4", sized(op::PtrIndirectNtoR, 4),
       {"movff POSTINC1,R0", "movff POSTINC1,R0+1", "movff POSTINC1,R0+2", "movff POSTDEC1,R0+3",
        "movf POSTDEC1,F,0", "movf POSTDEC1,F,0"}},
      {"PtrIndirectNtoR 3", sized(op::PtrIndirectNtoR, 3),
       {"movff FSR1L,PRODL", "movff FSR1H,PRODH", "movlw 3", "ILFSR2 R0", ">L18_f_0", "addlw -1",
        "movff POSTINC1,POSTINC2", "bnz L18_f_0", "movff PRODL,FSR1L", "movff PRODH,FSR1H"}, 0, U, 0},
      {"PopPtrIndirectN 1", sized(op::PopPtrIndirectN, 1), {"movff POSTDEC0,INDF1"}, -1, U, any, 1},
      {"PopPtrIndirectN 2", sized(op::PopPtrIndirectN, 2),
       {"movff POSTDEC0,PREINC1", "movf POSTDEC1,F,0 ; just decr", "movff POSTDEC0,INDF1"}, -2, U, any, 2},
      {"PopPtrIndirectN 3 leaves W = 0", sized(op::PopPtrIndirectN, 3),
       {"movlw 3", ">L18_f_0", "decf WREG,F,0", "movff POSTDEC0,PLUSW1", "bnz L18_f_0"}, -3, U, 0, 3},
      {"MovTosToPtrIndirectN 1", sized(op::MovTosToPtrIndirectN, 1), {"movff INDF0,INDF1"}},
      {"MovTosToPtrIndirectN 2", sized(op::MovTosToPtrIndirectN, 2),
       {"movlw -1", "movff PLUSW0,POSTINC1", "movff INDF0,POSTDEC1"}},
      {"MovTosToPtrIndirectN 4", sized(op::MovTosToPtrIndirectN, 4),
       {"movlw 4", "movwf PRODL,0", "movlw -3", "ICALL movSmallBlockFromStack"}, 0, U, U},
      // MovPtrIndirectNto takes the size of the variable's type, not the instruction's.
      {"MovPtrIndirectNto global 1", sized(op::MovPtrIndirectNto, 9, o.c), {"movff INDF1,C18_c"}},
      {"MovPtrIndirectNto global 2", sized(op::MovPtrIndirectNto, 9, o.x), {"movff POSTINC1,C18_x", "movff POSTDEC1,C18_x+1"}},
      {"MovPtrIndirectNto global 4", sized(op::MovPtrIndirectNto, 9, o.l),
       {"movlw 4", "ILFSR2 C18_l", ">L18_f_0", "decf WREG,F,0", "movff PLUSW1,PLUSW2", "bnz L18_f_0"}, 0, U, 0},
      {"MovPtrIndirectNto stack 1", sized(op::MovPtrIndirectNto, 9, o.s1), {"movlw -1", "movff INDF1,PLUSW0"}},
      {"MovPtrIndirectNto stack 2", sized(op::MovPtrIndirectNto, 9, o.s2),
       {"movlw -3", "movff POSTINC1,PLUSW0", "movlw -2", "movff POSTDEC1,PLUSW0"}},
      {"MovPtrIndirectNto stack 4: W ends at off + N", sized(op::MovPtrIndirectNto, 9, o.v4),
       {"movlw 4", "movwf PRODL,0", "movlw -7", ">L18_f_0", "movff POSTINC1,PLUSW0", "addlw 1", "decf PRODL,F,0",
        "bnz L18_f_0"}, 0, U, 253},
      {"IndirectN 1", sized(op::IndirectN, 1),
       {"movff POSTDEC0,FSR1H", "movff POSTDEC0,FSR1L", "movff INDF1,PREINC0"}, -1, U, any, 2},
      {"IndirectN 2", sized(op::IndirectN, 2),
       {"movff POSTDEC0,FSR1H", "movff POSTDEC0,FSR1L", "movff POSTINC1,PREINC0", "movff POSTDEC1,PREINC0"}, 0, U, any, 2},
      {"IndirectN 4 returns W = 0", sized(op::IndirectN, 4), {"movlw 4", "ICALL indirectN"}, 2, U, 0, 2},
      {"IndirectPopNR 1 clears W", sized(op::IndirectPopNR, 1),
       {"movff POSTDEC0,FSR1H", "movff POSTDEC0,FSR1L", "movf INDF1,W,0"}, -2, 5, U, 2},
      {"IndirectPopNR 2", sized(op::IndirectPopNR, 2),
       {"movff POSTDEC0,FSR1H", "movff POSTDEC0,FSR1L", "movff POSTINC1,R0+0", "movff POSTINC1,R0+1"}, -2, U, any, 2},
      {"IndirectPopNR 6", sized(op::IndirectPopNR, 6),
       {"movff POSTDEC0,FSR1H", "movff POSTDEC0,FSR1L", "ILFSR2 R0", "movlw 6", "ICALL movSmallBlock"}, -2, U, U, 2},
      {"IndirectPop8RL", sized(op::IndirectPop8RL, 0),
       {"movff POSTDEC0,FSR1H", "movff POSTDEC0,FSR1L", "movff INDF1,R0"}, -2, U, any, 2},
      {"MovPtrIndirectToPtr", sized(op::MovPtrIndirectToPtr, 0),
       {"movf POSTINC1,W,0", "movff INDF1, FSR1H", "movwf FSR1L,0"}, 0, 5, U},
      {"MovPTo2 global", sized(op::MovPTo2, 2, o.p), {"movff FSR1L,C18_p", "movff FSR1H,C18_p+1"}},
      {"MovPTo2 stack", sized(op::MovPTo2, 2, o.lp), {"movlw -5", "movff FSR1L,PLUSW0", "movlw -4", "movff FSR1H,PLUSW0"}},
      {"MovCstNTOPtrIndirect", sized(op::MovCstNTOPtrIndirect, 3, 0, 0x05FF00),
       {"clrf POSTINC1,0", "setf POSTINC1,0", "movlw 5", "movwf POSTINC1,0"}},
      {"MovCstNTOPtrIndirect 0 bytes", sized(op::MovCstNTOPtrIndirect, 0, 0, 5), {}},
  });
}

// The value on top of the stack is widened or narrowed in place. Its high bytes are uppermost, so
// widening pushes bytes and narrowing pops them, with the low bytes staying where they are.
TEST(CodeGenDataMovement, Conversions) {
  Harness h;
  struct Cast {
    int from, to;
    std::vector<std::string> signedLines, unsignedLines;
  };
  // Widening an unsigned value pushes zero bytes, three of them from one byte to four. A signed
  // one goes to a routine, because the bytes to push depend on the sign at run time. Narrowing
  // drops high bytes, so the two forms agree: 4 to 1 steps down three times.
  const std::vector<Cast> casts = {
      {2, 2, {}, {}},
      {1, 2, {"ICALL cast8_16"}, {"clrf PREINC0,0"}},
      {1, 4, {"ICALL cast8_32"}, {"clrf PREINC0,0", "clrf PREINC0,0", "clrf PREINC0,0"}},
      {2, 1, {"clrf POSTDEC0,0"}, {"clrf POSTDEC0,0"}},
      {2, 4, {"ICALL cast16_32"}, {"clrf PREINC0,0", "clrf PREINC0,0"}},
      {4, 1, {"clrf POSTDEC0,0", "clrf POSTDEC0,0", "clrf POSTDEC0,0"},
       {"clrf POSTDEC0,0", "clrf POSTDEC0,0", "clrf POSTDEC0,0"}},
      {4, 2, {"clrf POSTDEC0,0", "clrf POSTDEC0,0"}, {"clrf POSTDEC0,0", "clrf POSTDEC0,0"}},
      {1, 3, {}, {}},  // no such pair: nothing written, the depth still follows
  };
  for (const Cast& c : casts) {
    const std::string pair = std::to_string(c.from) + "->" + std::to_string(c.to);
    // The instruction's size is the target size and its value the source size, so the depth
    // changes by to - from: +3 for 1 to 4 and -3 for 4 to 1. Starting with four bytes on the stack
    // covers the widest source.
    h.check({"CastN_N " + pair, sized(op::CastN_N, c.to, 0, c.from), c.signedLines, c.to - c.from, U, any, 4});
    h.check({"CastN_NU " + pair, sized(op::CastN_NU, c.to, 0, c.from), c.unsignedLines, c.to - c.from, U, any, 4});
  }
  h.checkAll({
      {"Cast8_16", sized(op::Cast8_16, 0), {"ICALL cast8_16"}, 1},
      {"Cast8_16U", sized(op::Cast8_16U, 0), {"clrf PREINC0,0"}, 1},
      {"Cast16_8", sized(op::Cast16_8, 0), {"clrf POSTDEC0,0"}, -1, U, any, 2},
  });
}

// Blocks of more than 128 bytes. PLUSW's W is signed: the top N bytes begin at 1 - N,
// which a W distance reaches up to N = 129, and the routines that count in W or PRODL
// through PLUSW offsets copy at most 128. Beyond, FSR2 is pointed at the first byte of
// the top (FSR0 - 149 for 150 bytes: 107 and -1; FSR0 - 249 for 250: 7 and -1) or at the
// destination, and the block is walked, counted in W (150 is movlw -106, 250 movlw -6).
TEST(CodeGenDataMovement, BlocksBeyond128Bytes) {
  Harness h;
  Operands& o = h.ops;
  Centity g129 = global("g129", arrayOf(kindChar, 129));
  Centity g150 = global("g150", arrayOf(kindChar, 150));
  Centity h150 = global("h150", arrayOf(kindChar, 150));
  // Adds -149, that is 0xFF6B, to FSR0 in two halves and leaves the sum in FSR2; the additions go
  // to W, so FSR0 itself stays unchanged. movwf and movlw do not touch the carry, so it lasts
  // until addwfc. With FSR0 at 0x200 the low half gives 0x6B without a carry and the high half
  // 0x02 + 0xFF = 0x01, so FSR2 is 0x16B, which is 512 - 149.
  const std::vector<std::string> top150 = {"movlw 107", "addwf FSR0L,W,0", "movwf FSR2L,0", "movlw -1",
                                           "addwfc FSR0H,W,0", "movwf FSR2H,0"};
  const std::vector<std::string> top250 = {"movlw 7", "addwf FSR0L,W,0", "movwf FSR2L,0", "movlw -1",
                                           "addwfc FSR0H,W,0", "movwf FSR2H,0"};
  // Here W is a plain byte count, not an offset, so -106 means 150 and addlw -1 takes it down to
  // 0. movff keeps the flags for bnz, and W is 0 at the end, as the rows expect.
  const std::vector<std::string> walkUp = {">L18_f_0", "addlw -1", "movff POSTINC2,POSTINC1", "bnz L18_f_0"};
  // The walk moves FSR1 and W is taken by the count, so P waits in PRODL and PRODH. The save has
  // to come before the loop and the restore after it.
  const std::vector<std::string> saveP = {"movff FSR1L,PRODL", "movff FSR1H,PRODH"};
  const std::vector<std::string> restoreP = {"movff PRODL,FSR1L", "movff PRODH,FSR1H"};
  auto join = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // At 129 W starts at 127, which is -129 as a byte; addlw 1 makes 128, read by PLUSW0 as -128,
  // the first byte of the block. With 150 bytes pushed blk is 13 + 150 = 163 down, written -93.
  // Popping 150 bytes starts at P + 149 because the top byte is the last one: 149 is written -107,
  // with 0 for the high half. That loop counts in PRODL, so W still holds 150 afterwards. The size
  // 1 given to MovPtrIndirectNto gives way to the variable's 150.
  h.checkAll({
      {"MovTosToN 129 to a global: W = -128 still reaches the first byte", sized(op::MovTosToN, 129, g129),
       {"ILFSR1 C18_g129", "movlw 127", ">L18_f_0", "addlw 1", "movff PLUSW0,POSTINC1", "bnz L18_f_0"},
       0, U, 0, 129},
      {"MovTosToN 150 to a global", sized(op::MovTosToN, 150, g150),
       join({{"ILFSR1 C18_g150"}, top150, {"movlw -106"}, walkUp}), 0, U, 0, 150},
      {"MovTosToN 150 to a stack entity 163 below", sized(op::MovTosToN, 150, o.blk),
       join({{"movlw -93", "ICALL getLOCALNEGADDR"}, top150, {"movlw -106"}, walkUp}), 0, U, 0, 150},
      {"MovTosToN 250 to a global", sized(op::MovTosToN, 250, g150),
       join({{"ILFSR1 C18_g150"}, top250, {"movlw -6"}, walkUp}), 0, U, 0, 250},
      {"MovTosToPtrIndirectN 128: the routine's last count", sized(op::MovTosToPtrIndirectN, 128),
       {"movlw -128", "movwf PRODL,0", "movlw -127", "ICALL movSmallBlockFromStack"}, 0, U, U, 128},
      {"MovTosToPtrIndirectN 129 walks, P kept", sized(op::MovTosToPtrIndirectN, 129),
       join({{"movlw -128", "addwf FSR0L,W,0", "movwf FSR2L,0", "movlw -1", "addwfc FSR0H,W,0", "movwf FSR2H,0"},
             saveP, {"movlw -127"}, walkUp, restoreP}),
       0, U, 0, 129},
      {"MovTosToPtrIndirectN 250", sized(op::MovTosToPtrIndirectN, 250),
       join({top250, saveP, {"movlw -6"}, walkUp, restoreP}), 0, U, 0, 250},
      {"PopPtrIndirectN 128: offsets 127 down", sized(op::PopPtrIndirectN, 128),
       {"movlw -128", ">L18_f_0", "decf WREG,F,0", "movff POSTDEC0,PLUSW1", "bnz L18_f_0"}, -128, U, 0, 128},
      {"PopPtrIndirectN 150: FSR2 = P + 149 walks down", sized(op::PopPtrIndirectN, 150),
       {"movlw -107", "addwf FSR1L,W,0", "movwf FSR2L,0", "movlw 0", "addwfc FSR1H,W,0", "movwf FSR2H,0",
        "movlw -106", "movwf PRODL,0", ">L18_f_0", "decf PRODL,F,0", "movff POSTDEC0,POSTDEC2", "bnz L18_f_0"},
       -150, U, 150, 150},
      {"MovN global to global 128", full(op::MovN, 128, g150, h150),
       {"ILFSR1 C18_g150", "ILFSR2 C18_h150", "movlw -128", "ICALL movSmallBlock"}, 0, U, U},
      {"MovN global to global 150 walks, P kept", full(op::MovN, 150, g150, h150),
       join({{"ILFSR1 C18_g150", "ILFSR2 C18_h150"}, saveP,
             {"movlw -106", ">L18_f_0", "addlw -1", "movff POSTINC1,POSTINC2", "bnz L18_f_0"}, restoreP}),
       0, U, 0},
      {"MovPtrIndirectNto a 150-byte global", sized(op::MovPtrIndirectNto, 1, g150),
       join({{"ILFSR2 C18_g150"}, saveP, {"movlw -106", ">L18_f_0", "addlw -1", "movff POSTINC1,POSTINC2",
                                          "bnz L18_f_0"}, restoreP}),
       0, U, 0},
  });
}

}  // namespace
}  // namespace vorn::testing
