// Instruction selection for arithmetic, bitwise, shift, increment and decrement
// operations, on the top of the stack and in place (on a variable, or on the bytes at P
// when the operand is null).
//
// Small cases are written inline, choosing the cheapest instruction for special
// constants: bsf/bcf/btg for a single bit, setf/clrf for a full byte, incf/decf for a
// step of one, nothing at all for a byte the operation leaves unchanged. 16- and 32-bit
// multiplication, division and shifts by a variable count call runtime routines.
// Every multi-byte family is written once, with its first-byte and carry-byte
// instructions as parameters (addwf/addwfc, subwf/subwfb).
//
// gpsim, the simulator programs are checked in, reads a stale byte in addwf, bsf and bcf
// through INDFn, POSTINCn, POSTDECn or PREINCn right after a post-step of FSRn, while the
// chip is right; these are never written on such operands (docs/gpsim.md): a constant
// byte is added as a subtraction of its negation, a byte in W with the carry cleared and
// addwfc, and a single bit is set or cleared through iorwf or andwf.
#include <string>

#include "amc/abstract_instr.h"
#include "codegen/code_gen.h"
#include "codegen/selection.h"
#include "driver/compiler_driver.h"
#include "driver/helpers.h"

namespace vorn {

namespace {

std::string newLabel() { return driver().newLocalLabel(); }

// An operand gpsim mis-simulates in addwf, bsf and bcf: an indirect register other than
// PLUSWn (whose address gpsim always computes afresh).
bool isSteppedIndirect(const std::string& location) {
  for (const char* name : {"INDF", "POSTINC", "POSTDEC", "PREINC"})
    if (location.compare(0, std::string(name).size(), name) == 0) return true;
  return false;
}

bool movesPointer(const std::string& location) {
  return location.compare(0, 3, "PRE") == 0 || location.compare(0, 4, "POST") == 0;
}

// location += the constant byte c, as the first byte of an addition (the carry out set
// as addwf sets it). On a stepped indirect operand whose FSR may have a pending step (it
// was not just loaded) it is a subtraction of 256 - c: the same byte and, for c != 0, the
// same carry (f - (256 - c) borrows exactly when f + c does not carry), in the same words
// and cycles. Adding 0 then only clears the carry.
// access is the access bit of a named location ("1" after a bank selection).
void addConstantByte(CodeGen& g, long c, const std::string& location, bool fsrJustLoaded = false,
                     const std::string& access = "0") {
  if (fsrJustLoaded || !isSteppedIndirect(location)) {
    g.loadW(c);
    g.emitInstruction("addwf " + location + ",F," + access);
  } else if ((c & 0xFF) == 0) {
    g.emitInstruction("bcf STATUS,C,0");
    if (movesPointer(location)) g.emitInstruction("movf " + location + ",F,0");
  } else {
    g.loadW(-c);
    g.emitInstruction("subwf " + location + ",F,0");
  }
}

// location += W, as the first byte of an addition. FSR1 counts as just loaded only after
// an inline ILFSR1 (a global); after getLOCALNEGADDR or code before this operation its
// state is not known here.
void addWToByte(CodeGen& g, const std::string& location, bool fsrJustLoaded) {
  if (!fsrJustLoaded && isSteppedIndirect(location)) {
    g.emitInstruction("bcf STATUS,C,0");
    g.emitInstruction("addwfc " + location + ",F,0");
  } else {
    g.emitInstruction("addwf " + location + ",F,0");
  }
}

// ---------------------------------------------------------------------------------------
// Operations on the top of the stack with the right operand in R.

// The routine of each size; a null entry is written inline (the fixed sequences below)
// or, for a size without a column, not at all.
struct TosRow {
  int opcode;
  const char* routine1;
  const char* routine2;
  const char* routine4;
};
// operation   1 byte    2 bytes    4 bytes
constexpr TosRow kTosOperations[] = {
    {op::AddN,  nullptr,  "add16",   "add32"},
    {op::SubN,  nullptr,  "sub16",   "sub32"},
    {op::MulN,  nullptr,  "mul16",   "mul32"},
    {op::DivN,  "div8",   "div16",   "div32"},
    {op::DivNU, "div8u",  "div16u",  "div32u"},
    {op::ModN,  "mod8",   "mod16",   "mod32"},
    {op::ModNU, "mod8u",  "mod16u",  "mod32u"},
    {op::NegN,  "neg8",   "neg16",   "neg32"},
    {op::LNotN, "lnot8",  "lnot16",  "lnot32"},
};

// Operations that call their routine whatever the size: the scaled pointer forms and
// the scaling of R by four.
struct RoutineRow {
  int opcode;
  const char* routine;
};
constexpr RoutineRow kRoutineOperations[] = {
    {op::Add16scale2,  "add16x2"},
    {op::Add16scale4,  "add16x4"},
    {op::Sub16scale2,  "sub16x2"},
    {op::SubPtrScale2, "subptrscale2"},
    {op::Quad16R,      "R0x4"},
};

bool translateTosOperation(CodeGen& g, const AbstractInstr& in) {
  for (const TosRow& row : kTosOperations) {
    if (row.opcode != in.opcode) continue;
    const char* routine = in.size == 1 ? row.routine1
                          : in.size == 2 ? row.routine2
                          : in.size == 4 ? row.routine4
                                         : nullptr;
    if (routine != nullptr) g.emitCall(routine);
    return true;
  }
  for (const RoutineRow& row : kRoutineOperations) {
    if (row.opcode != in.opcode) continue;
    g.emitCall(row.routine);
    return true;
  }
  return false;
}

// Complements the top N bytes: INDF0, then the bytes below through PLUSW0.
// The operations, or the sizes of an operation (size 0: every size), whose sequence is
// always the same.
// operation       size  lines                                        depth  W
constexpr FixedSequence kFixedSequences[] = {
    {op::AddN,      1, "bcf STATUS,C,0\naddwfc INDF0,F,0",              0, false},
    {op::SubN,      1, "subwf INDF0,F,0",                               0, false},
    {op::MulN,      1, "mulwf INDF0,0\nmovff PRODL,INDF0",              0, false},
    {op::BNotN,     1, "comf INDF0,F,0",                                0, false},
    {op::Inc8TOS,   0, "incf INDF0,F,0",                                0, false},
    {op::Dec8TOS,   0, "decf INDF0,F,0",                                0, false},
    {op::Double8R,  0, "addwf WREG,W,0",                                0, true},
    {op::Double16R, 0, "bcf STATUS,C,0\nrlcf R0,F,0\nrlcf R0+1,F,0",   0, false},
};

void bitwiseNot(CodeGen& g, long n) {
  if (n != 2 && n != 4) return;
  g.emitInstruction("comf INDF0,F,0");
  for (long k = 1; k < n; ++k) {
    g.loadW(-k);
    g.emitInstruction("comf PLUSW0,F,0");
  }
}

// ---------------------------------------------------------------------------------------
// Increments and decrements.

struct StepWords {
  const char* step;       // incf / decf
  const char* first;      // addwf / subwf: first byte of an addition of W
  const char* carry;      // addwfc / subwfb
  const char* skip;       // bnc / bc: no carry into the high byte
  const char* routine32;  // the 4-byte form through P
};
constexpr StepWords kIncrement = {"incf", "addwf", "addwfc", "bnc", "inc32indirect"};
constexpr StepWords kDecrement = {"decf", "subwf", "subwfb", "bc", "dec32indirect"};

// One step of a 2-byte stack entity: the high byte changes only on a carry (or borrow).
void stepStackWord(CodeGen& g, const StepWords& w, const Centity& e) {
  const std::string skip = newLabel();
  g.emitInstruction(std::string(w.step) + " " + g.stackSlot(g.stackOffset(e)) + ",F,0");
  g.emitInstruction(std::string(w.skip) + " " + skip);
  g.emitInstruction(std::string(w.step) + " " + g.stackSlot(g.stackOffset(e) + 1) + ",F,0");
  g.emitLabel(skip);
  g.wKnown = false;
  g.forgetFsr2();
}

// IncN, DecN: the target is e, or the bytes at P when there is no operand.
void stepInPlace(CodeGen& g, const StepWords& w, const AbstractInstr& in) {
  const Centity& e = in.operand1;
  const std::string step = w.step;
  const bool atP = isNone(e) && isNone(in.operand2);
  if (in.size == 1) {
    if (atP) {
      g.emitInstruction(step + " INDF1,F,0");
    } else if (isGlobal(e)) {
      const CodeGen::Banked t = g.bankedSymbol(e, 0);
      g.emitInstruction(step + " " + t.symbol + ",F," + t.access);
    } else if (isStack(e)) {
      g.emitInstruction(step + " " + g.stackSlot(g.stackOffset(e)) + ",F,0");
    }
  } else if (in.size == 2) {
    if (atP) {
      g.emitInstruction(step + " POSTINC1,1,0");
      g.loadW(0);
      g.emitInstruction(std::string(w.carry) + " POSTDEC1,1,0");
    } else if (isGlobal(e)) {
      const CodeGen::Banked t = g.bankedSymbol(e, 0);
      g.emitInstruction(step + " " + t.symbol + ",F," + t.access);
      const CodeGen::Banked t1 = g.bankedSymbol(e, 1);
      g.loadW(0);
      g.emitInstruction(std::string(w.carry) + " " + t1.symbol + ",F," + t1.access);
    } else if (isStack(e)) {
      stepStackWord(g, w, e);
    }
  } else if (in.size == 4) {
    if (atP) {
      g.emitCall(w.routine32);
    } else if (isGlobal(e) || isStack(e)) {
      g.loadPointer(e, 0);
      g.emitCall(w.routine32);
    }
  }
}

// Inc16x2, Dec16x2: a step of two on a 2-byte target.
void stepTwoInPlace(CodeGen& g, const StepWords& w, const AbstractInstr& in) {
  const Centity& e = in.operand1;
  if (isNone(e)) {
    if (w.step == kIncrement.step) {
      addConstantByte(g, 2, "POSTINC1");
    } else {
      g.loadW(2);
      g.emitInstruction(std::string(w.first) + " POSTINC1,F,0");
    }
    g.loadW(0);
    g.emitInstruction(std::string(w.carry) + " POSTDEC1,F,0");
  } else if (isGlobal(e)) {
    const std::string s = g.symbolText(nameOf(e), 0);
    g.selectBank(s);
    g.loadW(2);
    g.emitInstruction(std::string(w.first) + " " + s + ",F,1");
    g.selectBank(s + "+1");
    g.loadW(0);
    g.emitInstruction(std::string(w.carry) + " " + s + "+1,F,1");
  } else if (isStack(e)) {
    stepStackWord(g, w, e);
    stepStackWord(g, w, e);
  }
}

// ---------------------------------------------------------------------------------------
// Constants added to pointers and to the top of the stack.

// Adds the 16-bit constant to the word at FSR number reg.
void addConstantAtFsr(CodeGen& g, long constant, long reg) {
  addConstantByte(g, byteOf(constant, 0), "POSTINC" + decimalText(reg));
  g.loadW(byteOf(constant, 1));
  g.emitInstruction("addwfc POSTDEC" + decimalText(reg) + ",F,0");
}

void addConstantToP(CodeGen& g, long v) {
  if (v == 0) return;
  if (byteOf(v, 0) == 1) {
    g.emitInstruction("incf FSR1L,F,0");
  } else {
    g.loadW(v);
    g.emitInstruction("addwf FSR1L,F,0");
  }
  g.loadW(byteOf(v, 1));
  g.emitInstruction("addwfc FSR1H,F,0");
}

// The low byte of the top word is reached by setting the high byte aside in PRODL.
void addToLowByteOfTop(CodeGen& g, long v) {
  g.emitInstruction("movff POSTDEC0,PRODL");
  addConstantByte(g, byteOf(v, 0), "INDF0");
  g.emitInstruction("movff PRODL,PREINC0");
}

void addConstantToTopWord(CodeGen& g, long v) {
  if (v == 0) return;
  addToLowByteOfTop(g, v);
  g.loadW(byteOf(v, 1));
  g.emitInstruction("addwfc INDF0,F,0");
}

// A structure member at an offset beyond one byte (or a negative step) still needs the
// whole 16-bit constant: the byte form would add only its low byte.
void addByteToTopWord(CodeGen& g, long v) {
  if (v < 0 || v > 0xFF) {
    addConstantToTopWord(g, v);
    return;
  }
  if (v == 0) return;
  if (v == 1) {
    g.loadW(255);
    g.emitInstruction("incf PLUSW0,F,0");
  } else {
    addToLowByteOfTop(g, v);
  }
  g.loadW(0);
  g.emitInstruction("addwfc INDF0,F,0");
}

// ---------------------------------------------------------------------------------------
// Shifts of the top of the stack.

// Inline 8-bit shifts of the top byte by k = 1 ... 8: the lines, then (when mask is not
// -1) the mask loaded in hexadecimal and "andwf INDF0,F,0".
struct InlineShift {
  const char* left;
  int leftMask;
  const char* right;
  int rightMask;
};
//  k   left                                               mask  right                                              mask
constexpr InlineShift kInlineShifts[] = {
    /* 1 */ {"bcf STATUS,C,0\nrlcf INDF0,F,0",                  -1, "bcf STATUS,C,0\nrrcf INDF0,F,0",                  -1},
    /* 2 */ {"bcf STATUS,C,0\nrlcf INDF0,F,0\nbcf STATUS,C,0\nrlcf INDF0,F,0", -1,
             "bcf STATUS,C,0\nrrcf INDF0,F,0\nbcf STATUS,C,0\nrrcf INDF0,F,0", -1},
    /* 3 */ {"swapf INDF0,F,0\nrrncf INDF0,F,0",               0xf8, "swapf INDF0,F,0\nrlncf INDF0,F,0",               0x1f},
    /* 4 */ {"swapf INDF0,F,0",                                0xf0, "swapf INDF0,F,0",                                0xf},
    /* 5 */ {"swapf INDF0,F,0\nrlncf INDF0,F,0",               0xe0, "swapf INDF0,F,0\nrrncf INDF0,F,0",               0x7},
    /* 6 */ {"rrncf INDF0,F,0\nrrncf INDF0,F,0",               0xc0, "rlncf INDF0,F,0\nrlncf INDF0,F,0",               0x3},
    /* 7 */ {"rrncf INDF0,F,0",                                0x80, "rlncf INDF0,F,0",                                0x1},
    /* 8 */ {"clrf INDF0,0",                                   -1, "clrf INDF0,0",                                     -1},
};

void inlineShift(CodeGen& g, long count, bool left) {
  const long k = count > 8 ? 8 : count;
  if (k < 1) return;
  const InlineShift& row = kInlineShifts[k - 1];
  g.emitInstructions(left ? row.left : row.right);
  const int mask = left ? row.leftMask : row.rightMask;
  if (mask != -1) {
    g.loadW(mask, true);
    g.emitInstruction("andwf INDF0,F,0");
  }
}

// LshiftNU, RshiftNU, RshiftN: 1-byte shifts by a constant inline, else the routine
// with the count in W.
struct ShiftRow {
  int opcode;
  const char* routine1;
  const char* routine2;
  const char* routine4;
};
constexpr ShiftRow kShifts[] = {
    {op::LshiftNU, "lshift8u", "lshift16u", "lshift32u"},
    {op::RshiftNU, "rshift8u", "rshift16u", "rshift32u"},
    {op::RshiftN,  "rshift8",  "rshift16",  "rshift32"},
};

void shiftTop(CodeGen& g, const ShiftRow& row, long n, long v) {
  if (n == 1) {
    if (row.opcode == op::RshiftN) {
      if (v != 0) g.loadW(v);
      g.emitCall(row.routine1);
    } else if (v != 0) {
      inlineShift(g, v, row.opcode == op::LshiftNU);
    } else {
      g.emitCall(row.routine1);
    }
  } else if (n == 2) {
    g.emitCall(row.routine2);
  } else if (n == 4) {
    g.emitCall(row.routine4);
  }
}

// 32-bit shifts by whole bytes that have a routine; any other count clears the value.
struct ByteShiftRow {
  int opcode;
  long count;
  const char* routine;
};
// operation      count  routine
constexpr ByteShiftRow kByteShifts32[] = {
    {op::LShiftN8U,  8, "lshift32ub8"},
    {op::LShiftN8U, 16, "lshift32ub16"},
    {op::LShiftN8U, 24, "lshift32ub24"},
    {op::RShiftN8U,  8, "rshift32ub8"},
    {op::RShiftN8U, 16, "rshift32ub16"},
    {op::RShiftN8U, 24, "rshift32ub24"},
};

// Shifts by moving whole bytes: v is 8, or 16 and above (the value becomes 0 or its sign).
void byteShiftTop(CodeGen& g, int opcode, long n, long v) {
  if (opcode == op::RShiftN8) {
    if (n != 2) return;
    if (v < 16)
      g.emitCall("rshift16b8", false);
    else
      g.emitCall("rshift16b16");
    return;
  }
  if (n == 2) {
    if (v >= 16) {
      g.emitCall("clr16", false);
    } else if (opcode == op::LShiftN8U) {
      g.loadW(255);
      g.emitInstruction("movff PLUSW0,INDF0");
      g.emitInstruction("clrf PLUSW0,0");
    } else {
      // Through W: gpsim copies nothing in movff POSTDEC0,POSTINC0 (the same words and
      // cycles).
      g.emitInstruction("movf POSTDEC0,W,0");
      g.emitInstruction("movwf POSTINC0,0");
      g.emitInstruction("clrf INDF0,0");
      g.wKnown = false;
    }
  } else if (n == 4) {
    for (const ByteShiftRow& row : kByteShifts32) {
      if (row.opcode == opcode && row.count == v) {
        g.emitCall(row.routine);
        return;
      }
    }
    g.emitCall("clr32", false);
  }
}

// ---------------------------------------------------------------------------------------
// Bitwise operations.

// How each operation treats a constant byte: the instruction with W, the single-bit
// instruction, the byte that leaves the value unchanged, and the byte (with its
// instruction) that fixes the whole result.
struct BitWords {
  int opcode, inPlaceOpcode;
  const char* withW;         // andwf / iorwf / xorwf
  const char* bitInstr;      // bcf / bsf / btg
  bool singleBitIsClear;     // and: the special bytes have one bit clear
  long unchanged;            // and 0xFF; or, xor 0
  const char* fullInstr;     // and clrf at 0, or setf at 0xFF; xor none
  long fullByte;
  const char* routine32;
  const char* ipRoutine32;
};
//  operation  in place     with W   bit    clear  same  full    byte  32 bits   in place 32
constexpr BitWords kBitOps[] = {
    {op::BAndN, op::IPBAndN, "andwf", "bcf", true,  0xFF, "clrf", 0x00, "band32", "ipband32"},
    {op::BOrN,  op::IPBOrN,  "iorwf", "bsf", false, 0x00, "setf", 0xFF, "bor32",  "ipbor32"},
    {op::BXorN, op::IPBXorN, "xorwf", "btg", false, 0x00, nullptr, 0,   "bxor32", "ipbxor32"},
};

// The position of the one bit set (or, for and, clear) in b, or -1.
int singleBitPosition(const BitWords& w, long b) {
  const long bits = (w.singleBitIsClear ? ~b : b) & 0xFF;
  for (int p = 0; p < 8; ++p)
    if (bits == (1L << p)) return p;
  return -1;
}

bool isSpecialByte(const BitWords& w, long b) {
  return (w.fullInstr != nullptr && b == w.fullByte) || singleBitPosition(w, b) >= 0;
}

// Applies the constant byte b to a location. An unchanged byte writes nothing, unless
// the access moves a pointer: then a movf keeps the walk in step.
// access is the access bit of a named location ("1" after a bank selection).
void byteRule(CodeGen& g, const BitWords& w, const std::string& location, long b,
              const std::string& access = "0") {
  b &= 0xFF;
  if (b == w.unchanged) {
    if (movesPointer(location)) g.emitInstruction("movf " + location + ",F,0");
  } else if (w.fullInstr != nullptr && b == w.fullByte) {
    g.emitInstruction(std::string(w.fullInstr) + " " + location + "," + access);
  } else if (singleBitPosition(w, b) >= 0 &&
             !(isSteppedIndirect(location) && std::string(w.bitInstr) != "btg")) {
    g.emitInstruction(std::string(w.bitInstr) + " " + location + "," +
                      decimalText(singleBitPosition(w, b)) + "," + access);
  } else {
    g.loadW(b, true);
    g.emitInstruction(std::string(w.withW) + " " + location + ",F," + access);
  }
}

void bitwiseTop(CodeGen& g, const BitWords& w, const AbstractInstr& in) {
  const long n = in.size;
  const long v = in.value;
  const std::string withW = w.withW;
  if (in.immediate) {
    if (n == 1) {
      byteRule(g, w, "INDF0", byteOf(v, 0));
    } else if (n == 2) {
      byteRule(g, w, "INDF0", byteOf(v, 1));
      if (byteOf(v, 0) != w.unchanged) {
        g.emitInstruction("movff POSTDEC0,PRODH");
        byteRule(g, w, "INDF0", byteOf(v, 0));
        g.emitInstruction("movff PRODH,PREINC0");
      }
    } else if (n == 4) {
      // FSR2 walks down from the most significant byte.
      g.emitInstruction("movff FSR0L,FSR2L");
      g.emitInstruction("movff FSR0H,FSR2H");
      for (int k = 3; k >= 0; --k) byteRule(g, w, "POSTDEC2", byteOf(v, k));
    }
    return;
  }
  if (n == 1) {
    g.emitInstruction(withW + " INDF0,F,0");
  } else if (n == 2) {
    // Only the high byte is popped: it is combined into R0+1 and pushed back.
    g.emitInstruction("movf POSTDEC0,W,0");
    g.emitInstruction(withW + " R0+1,F,0");
    g.emitInstruction("movf R0,W,0");
    g.emitInstruction(withW + " INDF0,F,0");
    g.emitInstruction("movff R0+1,PREINC0");
    g.wKnown = false;
  } else if (n == 4) {
    g.emitCall(w.routine32);
  }
}

void bitwiseInPlace(CodeGen& g, const BitWords& w, const AbstractInstr& in) {
  const Centity& e = in.operand1;
  const long n = in.size;
  const long v = in.value;
  const bool accessible = g.inAccessBank(e);
  const std::string withW = w.withW;
  auto location = [&]() { return accessible ? g.symbolText(nameOf(e), 0) : std::string("INDF1"); };
  if (in.immediate) {
    if (n == 1) {
      const long b = byteOf(v, 0);
      if (isStack(e) && isSpecialByte(w, b)) {
        byteRule(g, w, g.stackSlot(g.stackOffset(e)), b);
        return;
      }
      if (!accessible) g.loadPointer(e, 0);
      byteRule(g, w, location(), b);
    } else if (n == 2) {
      g.loadPointer(e, 0);
      byteRule(g, w, "POSTINC1", byteOf(v, 0));
      byteRule(g, w, "POSTDEC1", byteOf(v, 1));
    } else {
      g.loadPointer(e, 0);
      for (int k = 0; k < 3; ++k) byteRule(g, w, "POSTINC1", byteOf(v, k));
      byteRule(g, w, "POSTDEC1", byteOf(v, 3));
      g.emitInstruction("movf POSTDEC1,F,0");
      g.emitInstruction("movf POSTDEC1,F,0");
    }
    return;
  }
  if (n == 1) {
    if (!isNone(e) && !accessible) g.loadPointer(e, 0, isStack(e));
    g.emitInstruction(withW + " " + location() + ",F,0");
  } else if (n == 2) {
    g.loadPointer(e, 0);
    g.emitInstruction("movf R0,W,0");
    g.emitInstruction(withW + " POSTINC1,F,0");
    g.emitInstruction("movf R0+1,W,0");
    g.emitInstruction(withW + " POSTDEC1,F,0");
    g.wKnown = false;
  } else {
    g.loadPointer(e, 0);
    g.emitCall(w.ipRoutine32);
  }
}

// ---------------------------------------------------------------------------------------
// In-place arithmetic.

struct AddSubWords {
  const char* first;    // addwf / subwf
  const char* carry;    // addwfc / subwfb
  const char* stepOne;  // incf / decf, for a low byte of 1
};
constexpr AddSubWords kAdd = {"addwf", "addwfc", "incf"};
constexpr AddSubWords kSub = {"subwf", "subwfb", "decf"};

// The low byte of a constant: a step of one where it is 1.
void constantLowByte(CodeGen& g, const AddSubWords& w, long v, const std::string& location,
                     bool fsrJustLoaded, const std::string& access = "0") {
  if (byteOf(v, 0) == 1) {
    g.emitInstruction(std::string(w.stepOne) + " " + location + ",F," + access);
  } else if (w.first == kAdd.first) {
    addConstantByte(g, byteOf(v, 0), location, fsrJustLoaded, access);
  } else {
    g.loadW(byteOf(v, 0));
    g.emitInstruction(std::string(w.first) + " " + location + ",F," + access);
  }
}

void emitIPAddSubN(CodeGen& g, const AddSubWords& w, const AbstractInstr& in) {
  const Centity& e = in.operand1;
  const long v = in.value;
  const std::string first = w.first, carry = w.carry;
  if (in.size == 1) {
    if (in.immediate) {
      if (!isNone(e)) g.loadPointer(e, 0);
      constantLowByte(g, w, v, "INDF1", isGlobal(e));
    } else {
      if (isGlobal(e)) {
        g.loadPointer(e, 0);
      } else if (!isNone(e)) {
        // Loading P from the frame takes W: the operand waits in PRODL.
        g.emitInstruction("movwf PRODL,0");
        g.loadPointer(e, 0);
        g.emitInstruction("movf PRODL,W,0");
        g.wKnown = false;
      }
      if (w.first == kAdd.first)
        addWToByte(g, "INDF1", isGlobal(e));
      else
        g.emitInstruction(first + " INDF1,F,0");
      if (isNone(e)) g.wKnown = false;
    }
  } else if (in.size == 2 || in.size == 4) {
    // Low byte first through POSTINC1, the carry through the bytes above, P stepping
    // back on the last one.
    if (!isNone(e)) g.loadPointer(e, 0);
    for (int k = 0; k < in.size; ++k) {
      const std::string location = k + 1 < in.size ? "POSTINC1" : "POSTDEC1";
      if (in.immediate && k == 0) {
        constantLowByte(g, w, v, location, isGlobal(e));
        continue;
      }
      if (in.immediate)
        g.loadW(byteOf(v, k));
      else
        g.emitInstruction(std::string("movf R0") + (k == 0 ? "" : "+" + decimalText(k)) + ",W,0");
      if (k == 0 && w.first == kAdd.first)
        addWToByte(g, location, isGlobal(e));
      else
        g.emitInstruction((k == 0 ? first : carry) + " " + location + ",F,0");
    }
    if (in.size == 4) {
      // P back at the first byte of the target.
      g.emitInstruction("movf POSTDEC1,F,0");
      g.emitInstruction("movf POSTDEC1,F,0");
    }
    if (in.size == 4 || !in.immediate) g.wKnown = false;
  } else {
    g.emitComment("CodeGen::emitIPAddSubN internal error");
  }
}

// ---------------------------------------------------------------------------------------
// In-place operations applied to their operand directly.
//
// The optimiser turns IPAddN and its kin into these when the operand is a variable of 1,
// 2 or 4 bytes. Each byte of an access-bank operand (a global there, or a local kept in
// the access bank) is changed where it is, "addwf C18_x+k,F,0" and its carry chain, and
// so is a banked global of one or two bytes after "movlb HIGH ( C18_x+k )"; any other
// operand is reached through P loaded inline, FSR0 + distance for a frame operand
// instead of the frame routine's call (ILFSR1 for a 4-byte banked global, as before),
// and the bytes at P are changed as the operation at P would. A frame byte with a single-bit,
// full-byte or step-of-one constant is changed through PLUSW0 without P.
struct DirectRow {
  int opcode;
  int atPOpcode;               // the same operation on the bytes at P
  const AddSubWords* addSub;   // addition or subtraction, else
  const BitWords* bits;        // the bitwise operation
};
const DirectRow kDirectOperations[] = {
    {op::IPAddDirectN,  op::IPAddN,  &kAdd,   nullptr},
    {op::IPSubDirectN,  op::IPSubN,  &kSub,   nullptr},
    {op::IPBAndDirectN, op::IPBAndN, nullptr, &kBitOps[0]},
    {op::IPBOrDirectN,  op::IPBOrN,  nullptr, &kBitOps[1]},
    {op::IPBXorDirectN, op::IPBXorN, nullptr, &kBitOps[2]},
};

// Byte k of a global operand where it is, combined with byte k of the constant or of R
// (the one byte in W); banked RAM after a bank selection (movlb changes neither W nor
// the carry).
void directByte(CodeGen& g, const DirectRow& row, const AbstractInstr& in, long k) {
  if (!in.immediate && in.size > 1) {
    g.emitInstruction("movf R0" + (k == 0 ? std::string() : "+" + decimalText(k)) + ",W,0");
    g.wKnown = false;
  }
  const CodeGen::Banked t = g.bankedSymbol(in.operand1, k);
  if (row.bits != nullptr) {
    if (in.immediate)
      byteRule(g, *row.bits, t.symbol, byteOf(in.value, static_cast<int>(k)), t.access);
    else
      g.emitInstruction(std::string(row.bits->withW) + " " + t.symbol + ",F," + t.access);
    return;
  }
  if (in.immediate && k == 0) {
    constantLowByte(g, *row.addSub, in.value, t.symbol, false, t.access);
    return;
  }
  if (in.immediate) g.loadW(byteOf(in.value, static_cast<int>(k)));
  g.emitInstruction(std::string(k == 0 ? row.addSub->first : row.addSub->carry) + " " + t.symbol + ",F," +
                    t.access);
}

// A global changed where it is: every byte in the access bank, or one or two bytes of
// banked RAM (a bank selection each, no more than loading P).
bool globalInPlace(CodeGen& g, const Centity& e, long n) {
  if (!isGlobal(e)) return false;
  for (long k = 0; k < n; ++k)
    if (!g.inAccessBank(e, k)) return n <= 2;
  return true;
}

// A frame byte changed through PLUSW0: a single-bit or full-byte constant, or a step of one.
bool frameByteWithoutP(const DirectRow& row, const AbstractInstr& in) {
  if (!isStack(in.operand1) || in.size != 1 || !in.immediate) return false;
  if (row.bits != nullptr) return isSpecialByte(*row.bits, byteOf(in.value, 0));
  return byteOf(in.value, 0) == 1;
}

void inPlaceDirect(CodeGen& g, const DirectRow& row, const AbstractInstr& in) {
  const Centity& e = in.operand1;
  if (globalInPlace(g, e, in.size)) {
    for (long k = 0; k < in.size; ++k) directByte(g, row, in, k);
    if (!in.immediate) g.wKnown = false;
    return;
  }
  if (frameByteWithoutP(row, in)) {
    const std::string slot = g.stackSlot(g.stackOffset(e));
    if (row.bits != nullptr)
      byteRule(g, *row.bits, slot, byteOf(in.value, 0));
    else
      g.emitInstruction(std::string(row.addSub->stepOne) + " " + slot + ",F,0");
    return;
  }
  AbstractInstr atP = in;
  atP.opcode = row.atPOpcode;
  atP.operand1 = 0;
  if (isStack(e)) {
    // Forming the address takes W: a byte operand waits in PRODL.
    const bool byteInW = in.size == 1 && !in.immediate;
    if (byteInW) g.emitInstruction("movwf PRODL,0");
    g.frameAddress(g.stackOffset(e), "movwf FSR1L,0", "movwf FSR1H,0");
    if (byteInW) g.emitInstruction("movf PRODL,W,0");
  } else {
    g.loadPointer(e, 0);
  }
  if (row.bits != nullptr)
    bitwiseInPlace(g, *row.bits, atP);
  else
    emitIPAddSubN(g, *row.addSub, atP);
  g.wKnown = false;
}

// "8", "16" or "32" for the sizes the routines exist for; "" otherwise.
std::string sizeSuffix(long n) { return n == 1 ? "8" : n == 2 ? "16" : n == 4 ? "32" : ""; }

// The immediate right operand into R: W for one byte, R0... for more.
void loadImmediateIntoR(CodeGen& g, long n, long v) {
  if (n == 1) {
    g.loadW(v);
    return;
  }
  for (long k = 0; k < n; ++k) g.storeConstNamed(byteOf(v, k), "R0+" + decimalText(k), true);
}

void multiplyInPlace(CodeGen& g, const AbstractInstr& in) {
  const Centity& e = in.operand1;
  const long n = in.size;
  if (sizeSuffix(n).empty()) return;
  const std::string routine = "ipmul" + sizeSuffix(n);
  if (in.immediate) {
    if (!isNone(e)) g.loadPointer(e, 0);
    loadImmediateIntoR(g, n, in.value);
    g.emitCall(routine);
  } else if (isNone(e)) {
    g.emitCall(routine);
  } else if (isGlobal(e) || n != 1) {
    g.loadPointer(e, 0);
    g.emitCall(routine);
  } else if (isStack(e)) {
    // Inline: W pushed, the variable into W, mulwf with the popped byte. The variable
    // lies below the pushed byte: its slot is never INDF0.
    g.emitInstruction("movwf PREINC0,0 ");
    ++g.stackDepth;
    g.emitInstruction("movf " + g.stackSlot(g.stackOffset(e)) + ",W,0");
    g.wKnown = false;
    g.emitInstruction("mulwf POSTDEC0,0");
    --g.stackDepth;
    std::string product = "PLUSW0";
    if (CodeGen::beyondReach(g.stackOffset(e)))
      product = g.stackSlot(g.stackOffset(e));
    else
      g.loadW(g.stackOffset(e));
    g.emitInstruction("movff PRODL," + product);
  }
}

// t (bytes 1 .. 3 in R0+1 .. R0+3) += the product of the bytes at a and b << 8.
void addCrossProduct(CodeGen& g, const std::string& a, const std::string& b) {
  g.emitInstruction("movf " + a + ",W,0");
  g.emitInstruction("mulwf " + b + ",0");
  g.emitInstruction("movf PRODL,W,0");
  g.emitInstruction("addwf R0+1,F,0");
  g.emitInstruction("movf PRODH,W,0");
  g.emitInstruction("addwfc R0+2,F,0");
  g.emitInstruction("movlw 0");
  g.emitInstruction("addwfc R0+3,F,0");
}

// A negative signed word (its high byte at high) takes the other operand (its bytes at
// low, high2) << 16 off t's high word.
void correctForSign(CodeGen& g, const std::string& high, const std::string& low, const std::string& high2) {
  const std::string positive = newLabel();
  g.emitInstruction("btfss " + high + ",7,0");
  g.emitInstruction("bra " + positive);
  g.emitInstruction("movf " + low + ",W,0");
  g.emitInstruction("subwf R0+2,F,0");
  g.emitInstruction("movf " + high2 + ",W,0");
  g.emitInstruction("subwfb R0+3,F,0");
  g.emitLabel(positive);
}

// MulWideN 4 of the words E1 and E2, pushing the product. Both in the access bank: the
// partial products of mul16x16 read from the variables, without the call, the push of
// E1 and the load of R; t0 is pushed at once, t1 .. t3 summed in R0+1 .. R0+3. Anywhere
// else: E1 pushed, E2 loaded into R and mul16x16 called.
void multiplyWordsInPlace(CodeGen& g, const AbstractInstr& in) {
  const Centity& a = in.operand1;
  const Centity& b = in.operand2;
  if (!(isGlobal(a) && isGlobal(b) && g.inAccessBank(a, 1) && g.inAccessBank(b, 1) && g.inAccessBank(a) &&
        g.inAccessBank(b))) {
    g.translateInstruction(AbstractInstr::makeSized(2, op::PushN, a));
    g.translateInstruction(AbstractInstr::makeSized(2, op::MovNtoR, b));
    g.translateInstruction(AbstractInstr::makeSized(4, op::MulWideN, Centity(), in.value));
    return;
  }
  const std::string aL = g.symbolText(nameOf(a), 0), aH = g.symbolText(nameOf(a), 1);
  const std::string bL = g.symbolText(nameOf(b), 0), bH = g.symbolText(nameOf(b), 1);
  g.emitInstruction("movf " + aL + ",W,0");
  g.emitInstruction("mulwf " + bL + ",0");
  g.emitInstruction("movff PRODL,PREINC0");
  g.emitInstruction("movff PRODH,R0+1");
  g.emitInstruction("movf " + aH + ",W,0");
  g.emitInstruction("mulwf " + bH + ",0");
  g.emitInstruction("movff PRODL,R0+2");
  g.emitInstruction("movff PRODH,R0+3");
  addCrossProduct(g, aL, bH);
  addCrossProduct(g, aH, bL);
  if (in.value & 1) correctForSign(g, aH, bL, bH);
  if (in.value & 2) correctForSign(g, bH, aL, aH);
  g.emitInstruction("movff R0+1,PREINC0");
  g.emitInstruction("movff R0+2,PREINC0");
  g.emitInstruction("movff R0+3,PREINC0");
  g.wKnown = false;
  g.stackDepth += 4;
}

// MulWideN: the N/2-byte value on top times R of the same size, widened to N bytes; K
// bit 0: the top value is signed, bit 1: R is. Bytes (R in W) take one mulwf: the
// unsigned product a*b, from whose high byte a negative signed operand takes the other
// one (it stands for itself - 256). Words call mul16x16 with the signs in W.
void multiplyWidening(CodeGen& g, const AbstractInstr& in) {
  const bool leftSigned = (in.value & 1) != 0, rightSigned = (in.value & 2) != 0;
  if (in.size == 4 && !isNone(in.operand1)) {
    multiplyWordsInPlace(g, in);
    return;
  }
  if (in.size == 4) {
    g.loadW(in.value & 3);
    g.emitCall("mul16x16");
    g.stackDepth += 2;
    return;
  }
  if (in.size != 2) return;
  g.emitInstruction("mulwf INDF0,0");
  if (leftSigned) {
    g.emitInstruction("btfsc INDF0,7,0");
    g.emitInstruction("subwf PRODH,F,0");
  }
  if (rightSigned) {
    const std::string positive = newLabel();
    g.emitInstruction("btfss WREG,7,0");
    g.emitInstruction("bra " + positive);
    g.emitInstruction("movf INDF0,W,0");
    g.emitInstruction("subwf PRODH,F,0");
    g.emitLabel(positive);
    g.wKnown = false;
  }
  g.emitInstruction("movff PRODL,INDF0");
  g.emitInstruction("movff PRODH,PREINC0");
  ++g.stackDepth;
}

// MulN by an immediate byte c: one partial product a[k] * c per byte of the top value.
// Two bytes inline: (aH * c) << 8 + aL * c, the low byte of the first set aside in R0;
// four bytes call mul32x8 with c in W.
void multiplyByByte(CodeGen& g, const AbstractInstr& in) {
  const long c = in.value & 0xFF;
  if (in.size == 4) {
    g.loadW(c);
    g.emitCall("mul32x8");
    return;
  }
  g.emitInstruction("movf POSTDEC0,W,0");
  g.emitInstruction("mullw " + decimalText(c));
  g.emitInstruction("movff PRODL,R0");
  g.emitInstruction("movf INDF0,W,0");
  g.emitInstruction("mullw " + decimalText(c));
  g.emitInstruction("movff PRODL,POSTINC0");
  g.emitInstruction("movf PRODH,W,0");
  g.emitInstruction("addwf R0,W,0");
  g.emitInstruction("movwf INDF0,0");
  g.wKnown = false;
}

void divideInPlace(CodeGen& g, const AbstractInstr& in) {
  const Centity& e = in.operand1;
  const long n = in.size;
  if (sizeSuffix(n).empty()) return;
  const bool remainder = in.opcode == op::IPModN || in.opcode == op::IPModNU;
  const bool isUnsigned = in.opcode == op::IPDivNU || in.opcode == op::IPModNU;
  const std::string routine =
      std::string("ip") + (remainder ? "mod" : "div") + sizeSuffix(n) + (isUnsigned ? "u" : "");
  if (in.immediate) {
    if (!isNone(e)) g.loadPointer(e, 0);
    loadImmediateIntoR(g, n, in.value);
  } else if (!isNone(e)) {
    g.loadPointer(e, 0, n == 1 && isStack(e));
  }
  g.emitCall(routine);
}

void shiftInPlace(CodeGen& g, const AbstractInstr& in) {
  const Centity& e = in.operand1;
  const long n = in.size;
  const long v = in.value;
  if (sizeSuffix(n).empty()) return;
  const bool isUnsigned = in.opcode != op::IPRshiftN;
  const std::string base = std::string("ip") + (in.opcode == op::IPLshiftNU ? "l" : "r") +
                           "shift" + sizeSuffix(n) + (isUnsigned ? "u" : "");
  if (!in.immediate) {
    if (!isNone(e)) g.loadPointer(e, 0, true);
    g.emitCall(base);
    return;
  }
  if (v == 0) return;
  if (!isNone(e)) g.loadPointer(e, 0);
  if (n == 2 && v == 8) {
    g.emitCall(base + "b8");
  } else if (n == 4 && isUnsigned && (v == 8 || v == 16 || v == 24)) {
    g.emitCall(base + "b" + decimalText(v));
  } else {
    g.loadW(byteOf(v, 0));
    g.emitCall(base);
  }
}

}  // namespace

bool CodeGen::translateArithmetic(const AbstractInstr& in) {
  CodeGen& g = *this;
  if (in.is(op::MulN) && in.immediate && (in.size == 2 || in.size == 4)) {
    multiplyByByte(g, in);
    return true;
  }
  if (emitFixedSequence(g, kFixedSequences, in) || translateTosOperation(g, in))
    return true;
  for (const BitWords& w : kBitOps) {
    if (in.opcode == w.opcode) {
      bitwiseTop(g, w, in);
      return true;
    }
    if (in.opcode == w.inPlaceOpcode) {
      bitwiseInPlace(g, w, in);
      return true;
    }
  }
  for (const ShiftRow& row : kShifts) {
    if (in.opcode == row.opcode) {
      shiftTop(g, row, in.size, in.value);
      return true;
    }
  }
  for (const DirectRow& row : kDirectOperations) {
    if (in.opcode == row.opcode) {
      inPlaceDirect(g, row, in);
      return true;
    }
  }
  switch (in.opcode) {
    case op::BNotN: bitwiseNot(g, in.size); break;
    case op::IncN: stepInPlace(g, kIncrement, in); break;
    case op::DecN: stepInPlace(g, kDecrement, in); break;
    case op::Inc16x2: stepTwoInPlace(g, kIncrement, in); break;
    case op::Dec16x2: stepTwoInPlace(g, kDecrement, in); break;
    case op::Inc16TOS:
      loadW(255);
      emitInstruction("infsnz PLUSW0,F,0");
      emitInstruction("incf INDF0,F,0");
      break;
    case op::Dec16TOS: {
      const std::string skip = newLabel();
      loadW(255);
      emitInstruction("decf PLUSW0,F,0");
      emitInstruction("bc " + skip);
      emitInstruction("decf INDF0,F,0");
      emitLabel(skip);
      break;
    }
    case op::AddCst16PtrIndirect: addConstantAtFsr(g, in.size, in.value); break;
    case op::AddCst16Ptr: addConstantToP(g, in.value); break;
    case op::AddCst8TOS16: addByteToTopWord(g, in.value); break;
    case op::AddCst16TOS16: addConstantToTopWord(g, in.value); break;
    case op::LShiftN8U:
    case op::RShiftN8U:
    case op::RShiftN8: byteShiftTop(g, in.opcode, in.size, in.value); break;
    case op::IPAddN: emitIPAddSubN(g, kAdd, in); break;
    case op::IPSubN: emitIPAddSubN(g, kSub, in); break;
    case op::IPMulN: multiplyInPlace(g, in); break;
    case op::MulWideN: multiplyWidening(g, in); break;
    case op::IPDivN:
    case op::IPDivNU:
    case op::IPModN:
    case op::IPModNU: divideInPlace(g, in); break;
    case op::IPLshiftNU:
    case op::IPRshiftNU:
    case op::IPRshiftN: shiftInPlace(g, in); break;
    default: return false;
  }
  return true;
}

}  // namespace vorn
