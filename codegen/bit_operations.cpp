// Instruction selection for the single-bit operations. SetBit8, ClearBit8 and
// ToggleBit8 change their bit with one bsf, bcf or btg, a read-modify-write no interrupt
// can split (port pins and flags shared with a handler rely on it); GotoLabelIfBitSet
// and GotoLabelIfBitClear skip a jump with btfsc or btfss, one read of the byte.
// K = byte offset * 8 + bit.
//
//   operand (byte o, bit b)     set / clear / flip (bsf, bcf, btg) jump if set (if clear: btfss)
//   global, access bank         bsf  C18_x+o,b,0                   btfsc C18_x+o,b,0 ; IBRA T
//   global, banked RAM          movlb HIGH ( C18_x+o )             movlb HIGH ( C18_x+o )
//                               bsf  C18_x+o,b,1                   btfsc C18_x+o,b,1 ; IBRA T
//   special register (0xF80..)  bsf  C18_PORTB,b,0                 btfsc C18_PORTB,b,0 ; IBRA T
//   frame byte at distance d    movlw d ; bsf PLUSW0,b,0           INDF0 for d = 0, else as set
//   frame byte beyond PLUSW0    FSR2 := FSR0 + d ; bsf INDF2,b,0   the same, btfsc INDF2
//   *P, o = 0                   movlw 0 ; bsf PLUSW1,b,0           btfsc INDF1,b,0 ; IBRA T
//   *P, o = 1 ... 127           movlw o ; bsf PLUSW1,b,0           btfsc PLUSW1,b,0 ; IBRA T
//   *P, o = 128 ...             FSR2 := FSR1 + o ; bsf INDF2,b,0   the same, btfsc INDF2
//
// The writes never go through INDF0 or INDF1: gpsim reads the old byte of a bsf or bcf
// through an FSR whose post-step is still pending (docs/gpsim.md), and FSR0 and FSR1
// are post-stepped by the code before; PLUSWn settles the step and is right in every
// state. None of the forms changes W but the distance loads, which the W cache keeps.
#include "amc/abstract_instr.h"
#include "codegen/byte_operand.h"
#include "codegen/code_gen.h"
#include "codegen/selection.h"
#include "driver/helpers.h"

namespace vorn {

namespace {

struct BitWords {
  int opcode;
  const char* instr;  // the bit instruction
  bool writes;        // it changes the byte (else it skips a jump)
};
//  operation                 instruction  writes
constexpr BitWords kBitWords[] = {
    {op::SetBit8,             "bsf",       true},
    {op::ClearBit8,           "bcf",       true},
    {op::ToggleBit8,          "btg",       true},
    {op::GotoLabelIfBitSet,   "btfsc",     false},  // skips the jump when clear
    {op::GotoLabelIfBitClear, "btfss",     false},  // skips the jump when set
};

const BitWords* bitWordsOf(int opcode) {
  for (const BitWords& w : kBitWords)
    if (w.opcode == opcode) return &w;
  return nullptr;
}

}  // namespace

bool CodeGen::translateBitOperation(const AbstractInstr& in) {
  const BitWords* w = bitWordsOf(in.opcode);
  if (w == nullptr) return false;
  const long offset = in.value / 8;
  const std::string bit = decimalText(in.value % 8);
  const Banked place = byteOperand(*this, in.operand1, offset, w->writes);
  emitInstruction(std::string(w->instr) + " " + place.symbol + "," + bit + "," + place.access);
  if (!w->writes) emitInstruction("IBRA " + in.text);
  return true;
}

}  // namespace vorn
