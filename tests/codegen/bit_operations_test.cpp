// The single-bit operations, golden: one bsf or bcf for a write, btfsc or btfss and the
// jump for a test, on every kind of operand. K = byte offset * 8 + bit. Stack offsets
// with nothing pushed: blk -13, s1 -1, t1 0 (see harness.h).
#include <gtest/gtest.h>

#include "tests/codegen/harness.h"

namespace vorn::testing {
namespace {

// The label goes into each instruction built here, set, clear and toggle included, though only the
// jump rows expect it in their output. Division by 8 splits k: 46 gives byte 5, bit 6, hence
// C18_big+5,6, and 9 on a two-byte variable gives bit 1 of its second byte.
AbstractInstr bit(int opcode, const Centity& e, int k) {
  return AbstractInstr::makeFull(opcode, e, 0, k, "L18_f_5");
}

// FSR2 := FSR1 + offset, for bytes of *P beyond PLUSW1's reach.
std::vector<std::string> beyondP(const std::string& low, const std::string& high,
                                 const std::vector<std::string>& last) {
  // PLUSW1 adds W as a signed byte, so 127 is the last offset it reaches upwards; 130 would
  // address P - 126. The sum is made in two halves instead, and addwfc takes the carry of addlw,
  // which survives because movwf and movlw leave C alone. The caller splits the offset itself: 300
  // = 1 * 256 + 44 is passed as "44" and "1".
  std::vector<std::string> lines = {"movf FSR1L,W,0", "addlw " + low, "movwf FSR2L,0", "movlw " + high,
                                    "addwfc FSR1H,W,0", "movwf FSR2H,0"};
  lines.insert(lines.end(), last.begin(), last.end());
  return lines;
}

// Each byte picks its own addressing, so the two halves of edge differ: bit 7 goes through the
// access bank, bit 8 needs movlb first. A final operand of 1 means the bank comes from BSR, which
// is why movlb must precede it. Neither movlb nor the bit instructions change W, so a cached 5
// outlives them.
TEST(CodeGenBitOperations, SetAndClear) {
  Harness h;
  Operands& o = h.ops;
  // The numbers after the expected lines are the depth change, the W cache before and after, and
  // the bytes already pushed. A distance is cached as an unsigned byte: with 2 bytes pushed s1
  // lies at -1 - 2 = -3, cached as 253. When W already holds the distance, the movlw is left out.
  h.checkAll({
      {"access bank, W kept",           bit(op::SetBit8, o.a, 3),       {"bsf C18_a,3,0"}, 0, 5, 5},
      {"access bank, second byte",      bit(op::ClearBit8, o.w, 9),     {"bcf C18_w+1,1,0"}, 0, 5, 5},
      {"special register",              bit(op::SetBit8, o.port, 0),    {"bsf C18_port,0,0"}, 0, U, U},
      {"banked",                        bit(op::SetBit8, o.c, 0),       {"movlb HIGH ( C18_c ) ", "bsf C18_c,0,1"}, 0, 5, 5},
      {"banked, byte 5 of an array",    bit(op::ClearBit8, o.big, 46),  {"movlb HIGH ( C18_big+5 ) ", "bcf C18_big+5,6,1"}},
      {"fixed address beyond the access bank", bit(op::ClearBit8, o.far, 4), {"movlb HIGH ( C18_far ) ", "bcf C18_far,4,1"}},
      {"the low byte in the access bank", bit(op::SetBit8, o.edge, 7), {"bsf C18_edge,7,0"}},
      {"the high byte banked",          bit(op::SetBit8, o.edge, 8),    {"movlb HIGH ( C18_edge+1 ) ", "bsf C18_edge+1,0,1"}},
      {"frame byte",                    bit(op::SetBit8, o.s1, 2),      {"movlw -1", "bsf PLUSW0,2,0"}, 0, U, 255},
      {"frame byte, W holds the distance", bit(op::ClearBit8, o.s1, 2), {"bcf PLUSW0,2,0"}, 0, 255, 255},
      {"frame byte at FSR0: PLUSW0 all the same", bit(op::SetBit8, o.t1, 1), {"movlw 0", "bsf PLUSW0,1,0"}, 0, U, 0},
      {"byte 3 of a frame array",       bit(op::SetBit8, o.blk, 25),    {"movlw -10", "bsf PLUSW0,1,0"}, 0, U, 246},
      {"frame byte under pushed bytes", bit(op::ClearBit8, o.s1, 0),    {"movlw -3", "bcf PLUSW0,0,0"}, 0, U, 253, 2},
      {"*P",                            bit(op::SetBit8, 0, 0),         {"movlw 0", "bsf PLUSW1,0,0"}, 0, U, 0},
      {"*P, W holds 0",                 bit(op::ClearBit8, 0, 5),       {"bcf PLUSW1,5,0"}, 0, 0, 0},
      {"byte 3 of *P",                  bit(op::ClearBit8, 0, 31),      {"movlw 3", "bcf PLUSW1,7,0"}, 0, U, 3},
      {"byte 127 of *P",                bit(op::SetBit8, 0, 127 * 8),   {"movlw 127", "bsf PLUSW1,0,0"}, 0, U, 127},
      {"byte 130 of *P, through FSR2",  bit(op::SetBit8, 0, 130 * 8 + 2), beyondP("130", "0", {"bsf INDF2,2,0"}), 0, 5, U},
      {"byte 300 of *P",                bit(op::ClearBit8, 0, 300 * 8 + 6), beyondP("44", "1", {"bcf INDF2,6,0"}), 0, 5, U},
      {"flipped in the access bank",    bit(op::ToggleBit8, o.a, 3),    {"btg C18_a,3,0"}, 0, 5, 5},
      {"flipped, banked",               bit(op::ToggleBit8, o.c, 0),    {"movlb HIGH ( C18_c ) ", "btg C18_c,0,1"}, 0, 5, 5},
      {"flipped in a frame byte",       bit(op::ToggleBit8, o.s1, 2),   {"movlw -1", "btg PLUSW0,2,0"}, 0, U, 255},
      {"flipped at *P",                 bit(op::ToggleBit8, 0, 0),      {"movlw 0", "btg PLUSW1,0,0"}, 0, U, 0},
  });
}

// The skip has the opposite sense of the jump: btfsc passes over IBRA when the bit is clear, so
// the jump is taken when it is set. At distance 0 these tests read INDF0 or INDF1, which needs no
// offset in W and so keeps the cached 5, unlike the writes, which load 0 for PLUSW.
TEST(CodeGenBitOperations, JumpsOnABit) {
  Harness h;
  Operands& o = h.ops;
  h.checkAll({
      {"set, access bank",   bit(op::GotoLabelIfBitSet, o.a, 3),     {"btfsc C18_a,3,0", "IBRA L18_f_5"}, 0, 5, 5},
      {"clear, access bank", bit(op::GotoLabelIfBitClear, o.a, 3),   {"btfss C18_a,3,0", "IBRA L18_f_5"}, 0, 5, 5},
      {"special register",   bit(op::GotoLabelIfBitClear, o.port, 0), {"btfss C18_port,0,0", "IBRA L18_f_5"}},
      {"banked",             bit(op::GotoLabelIfBitSet, o.c, 7),
       {"movlb HIGH ( C18_c ) ", "btfsc C18_c,7,1", "IBRA L18_f_5"}, 0, 5, 5},
      {"banked second byte", bit(op::GotoLabelIfBitClear, o.x, 15),
       {"movlb HIGH ( C18_x+1 ) ", "btfss C18_x+1,7,1", "IBRA L18_f_5"}},
      {"frame byte at FSR0 reads INDF0", bit(op::GotoLabelIfBitSet, o.t1, 1), {"btfsc INDF0,1,0", "IBRA L18_f_5"}, 0, 5, 5},
      {"frame byte",         bit(op::GotoLabelIfBitClear, o.s1, 4),  {"movlw -1", "btfss PLUSW0,4,0", "IBRA L18_f_5"}, 0, U, 255},
      {"*P reads INDF1",     bit(op::GotoLabelIfBitSet, 0, 2),       {"btfsc INDF1,2,0", "IBRA L18_f_5"}, 0, 5, 5},
      {"byte 1 of *P",       bit(op::GotoLabelIfBitClear, 0, 10),    {"movlw 1", "btfss PLUSW1,2,0", "IBRA L18_f_5"}, 0, U, 1},
      {"byte 200 of *P",     bit(op::GotoLabelIfBitSet, 0, 200 * 8 + 1), beyondP("200", "0", {"btfsc INDF2,1,0", "IBRA L18_f_5"}),
       0, U, U},
  });
}

// With 200 bytes pushed the distance is -1 - 200 = -201, below the -128 that PLUSW0 can reach. As
// a 16-bit sum it is 55 - 256, so 55 is added to the low half of FSR0 and -1, with the carry, to
// the high half.
TEST(CodeGenBitOperations, FrameBytesBeyondPlusw0) {
  Harness h;
  Operands& o = h.ops;
  // 200 bytes pushed: s1 is 201 below FSR0.
  const std::vector<std::string> s1 = {"movlw 55", "addwf FSR0L,W,0", "movwf FSR2L,0", "movlw -1", "addwfc FSR0H,W,0",
                                       "movwf FSR2H,0"};
  // Copies the address lines for each row, so s1 stays unchanged and both rows start from the same
  // sequence.
  auto with = [&](const std::vector<std::string>& last) {
    std::vector<std::string> lines = s1;
    lines.insert(lines.end(), last.begin(), last.end());
    return lines;
  };
  h.checkAll({
      {"set",       bit(op::SetBit8, o.s1, 3),             with({"bsf INDF2,3,0"}), 0, 5, U, 200},
      {"jump",      bit(op::GotoLabelIfBitClear, o.s1, 3), with({"btfss INDF2,3,0", "IBRA L18_f_5"}), 0, 5, U, 200},
  });
}

}  // namespace
}  // namespace vorn::testing
