// Instruction selection for the inline shifts by a constant (see shifts.h).
//
// A shift by c = 8B + r moves whole bytes first (B of them; the bytes shifted in are 0,
// or copies of the sign for an arithmetic right shift) and then shifts the bytes that
// still carry bits of the value by r bits, one bit a step: a carry-in instruction and an
// rlcf or rrcf of each byte, from the low byte up (left) or from the high byte down
// (right). The carry-in is bcf STATUS,C, or for an arithmetic shift rlcf of the high
// byte into W, whose C is then its sign.
//
//   step of m bytes          access-bank or banked global    frame byte or top of stack
//   logical                  1 + m words                     1 + m words, + 1 movlw a byte off INDF0
//   arithmetic               1 + m words                     the same, + the movlw of the high byte
//   by a byte (B > 0)        movff C18_x+a,C18_x+b           movlw a; movff PLUSW0,PRODL;
//                                                            movlw b; movff PRODL,PLUSW0
//
// Every byte's operand is written right before the instruction that uses it (a bank
// selection, or a W load for PLUSW0 and PLUSW1; neither changes C), so the same code
// serves every place of the value: the top N bytes of the stack, a global in the access
// bank or banked, a frame byte in PLUSW0's reach, and the bytes at P. A frame variable
// beyond that reach is reached through P (FSR2's address arithmetic would change C).
//
// Steps are written out while that stays short; more steps run in a loop counted in
// PRODL (movlw r; movwf PRODL; step; decfsz PRODL; bra: 4 words and 3 cycles a step more
// than one step). The choice, by the number m of bytes a step shifts:
//
//   bytes m   steps written out   in a loop      (words: steps * (1 + m) or more against
//   1         1 .. 7              -              1 + m + 4; a byte's step is 2 words)
//   2         1 .. 4              5 .. 7
//   3         1 .. 3              4 .. 7
//   4         1 .. 2              3 .. 7
//
// Counts of 8N or more are never chosen: the runtime routines keep giving their result
// (0, or the sign in every bit).
#include "codegen/shifts.h"

#include <string>

#include "amc/abstract_instr.h"
#include "codegen/byte_operand.h"
#include "codegen/code_gen.h"
#include "codegen/selection.h"
#include "driver/compiler_driver.h"
#include "driver/helpers.h"

namespace vorn {

namespace {

struct ShiftForm {
  int opcode;
  bool inPlace;
  bool left;
  bool arithmetic;
};
// operation               in place  left   arithmetic
constexpr ShiftForm kShiftForms[] = {
    {op::LshiftConstNU,    false,    true,  false},
    {op::RshiftConstNU,    false,    false, false},
    {op::RshiftConstN,     false,    false, true},
    {op::IPLshiftConstNU,  true,     true,  false},
    {op::IPRshiftConstNU,  true,     false, false},
    {op::IPRshiftConstN,   true,     false, true},
};

// The most steps written out for a shift of m bytes (index m - 1); more run in a loop.
constexpr long kMostStepsWrittenOut[] = {7, 4, 3, 2};

// The bytes of the value being shifted: the top n bytes of the stack, or the object e
// (the bytes at P when e is null).
struct Place {
  CodeGen& g;
  bool onTop;
  Centity e;
  long n;

  CodeGen::Banked at(long k) const {
    if (onTop) return {g.stackSlot(k - (n - 1)), "0"};
    return byteOperand(g, e, k, false);
  }
  // The operand of movff, which takes a global's full address without a bank selection.
  CodeGen::Banked movffOperand(long k) const {
    if (!onTop && hasSymbol(e)) return {g.symbolText(nameOf(e), k), "0"};
    return at(k);
  }
  void emit(const std::string& instr, long k, const std::string& tail = "") const {
    const CodeGen::Banked b = at(k);
    g.emitInstruction(instr + " " + b.symbol + tail + "," + b.access);
  }
};

// Byte `to` := byte `from`. An operand that needs W or FSR2 is read into PRODL first,
// so that the other's W load cannot disturb it.
void moveByte(const Place& p, long from, long to) {
  const CodeGen::Banked source = p.movffOperand(from);
  if (standsAlone(source)) {
    const CodeGen::Banked target = p.movffOperand(to);
    p.g.emitInstruction("movff " + source.symbol + "," + target.symbol);
    return;
  }
  p.g.emitInstruction("movff " + source.symbol + ",PRODL");
  const CodeGen::Banked target = p.movffOperand(to);
  p.g.emitInstruction("movff PRODL," + target.symbol);
}

// Moves the value by `bytes` whole bytes, filling with zeros or (arithmetic) copies of
// the sign of the high byte, which a right move leaves where it is.
void moveBytes(const Place& p, const ShiftForm& f, long bytes) {
  if (bytes == 0) return;
  const long n = p.n;
  if (f.left) {
    for (long k = n - 1; k >= bytes; --k) moveByte(p, k - bytes, k);
    for (long k = 0; k < bytes; ++k) p.emit("clrf", k);
    return;
  }
  for (long k = 0; k + bytes < n; ++k) moveByte(p, k + bytes, k);
  if (!f.arithmetic) {
    for (long k = n - bytes; k < n; ++k) p.emit("clrf", k);
    return;
  }
  p.emit("rlcf", n - 1, ",W");
  p.g.wKnown = false;
  p.g.emitInstruction("clrf PRODL,0");
  p.g.emitInstruction("btfsc STATUS,C,0");
  p.g.emitInstruction("setf PRODL,0");
  for (long k = n - bytes; k < n; ++k) p.g.emitInstruction("movff PRODL," + p.movffOperand(k).symbol);
}

// One bit of bytes lo .. hi.
void step(const Place& p, const ShiftForm& f, long lo, long hi) {
  if (f.arithmetic) {
    p.emit("rlcf", hi, ",W");
    p.g.wKnown = false;
  } else {
    p.g.emitInstruction("bcf STATUS,C,0");
  }
  if (f.left) {
    for (long k = lo; k <= hi; ++k) p.emit("rlcf", k, ",F");
  } else {
    for (long k = hi; k >= lo; --k) p.emit("rrcf", k, ",F");
  }
}

void shiftBits(const Place& p, const ShiftForm& f, long lo, long hi, long bits) {
  if (bits == 0) return;
  if (bits <= kMostStepsWrittenOut[hi - lo]) {
    for (long s = 0; s < bits; ++s) step(p, f, lo, hi);
    return;
  }
  const std::string loop = driver().newLocalLabel();
  p.g.loadW(bits);
  p.g.emitInstruction("movwf PRODL,0");
  p.g.emitLabel(loop);
  p.g.wKnown = false;
  step(p, f, lo, hi);
  p.g.emitInstruction("decfsz PRODL,F,0");
  p.g.emitInstruction("bra " + loop);
  p.g.wKnown = false;
}

void shift(CodeGen& g, const ShiftForm& f, const AbstractInstr& in) {
  const long n = in.size;
  const long count = in.value;
  if ((n != 1 && n != 2 && n != 4) || count < 1 || count >= 8 * n) return;
  Place p{g, !f.inPlace, in.operand1, n};
  if (f.inPlace && isStack(p.e) && CodeGen::beyondReach(g.stackOffset(p.e))) {
    g.loadPointer(p.e, 0);
    p.e = 0;
  }
  const long bytes = count / 8;
  moveBytes(p, f, bytes);
  if (f.left)
    shiftBits(p, f, bytes, n - 1, count % 8);
  else
    shiftBits(p, f, 0, n - 1 - bytes, count % 8);
  g.forgetFsr2();
}

}  // namespace

bool translateShift(CodeGen& g, const AbstractInstr& instr) {
  for (const ShiftForm& f : kShiftForms) {
    if (f.opcode != instr.opcode) continue;
    shift(g, f, instr);
    return true;
  }
  return false;
}

}  // namespace vorn
