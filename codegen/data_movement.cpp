// Instruction selection for the operations that move data: between variables, the
// software stack, the register R (W, or R0...), the pointer P (FSR1) and the memory
// behind P, and the conversions between sizes on the top of the stack.
//
// Up to four bytes move with straight-line movff; larger blocks take a short counted
// loop written inline or a runtime routine. Stack-relative copies reuse one W distance
// over several movff steps: a push through PREINC0 (or a pop through POSTDEC0) moves FSR0
// with every byte, so the same PLUSW0 distance reaches the next byte. Beyond PLUSW0's
// reach (more than 128 bytes below FSR0) FSR2 is pointed at the entity and walks it
// beside FSR0, and the routines that take a distance in W give way to the address
// computed inline.
#include "amc/abstract_instr.h"
#include "codegen/code_gen.h"
#include "codegen/selection.h"
#include "driver/compiler_driver.h"
#include "driver/helpers.h"

namespace vorn {

namespace {

// The operations, or the sizes of an operation (size 0: every size), whose sequence is
// always the same. The 4-byte walks through P step it back to the first byte.
// operation                size  lines                                                  depth  W
constexpr FixedSequence kFixedSequences[] = {
    {op::PushP,                0, "movff FSR1L,PREINC0\nmovff FSR1H,PREINC0",                 +2, false},
    {op::PopP,                 0, "movff POSTDEC0,FSR1H\nmovff POSTDEC0,FSR1L",               -2, false},
    {op::Push8RL,              0, "movff R0,PREINC0",                                        +1, false},
    {op::Pop8RL,               0, "movff POSTDEC0,R0",                                       -1, false},
    {op::Pop8R,                0, "movf POSTDEC0,W,0",                                       -1, true},
    {op::Mov8RLtoTos,          0, "movff R0,INDF0",                                           0, false},
    {op::Mov8RLtoR,            0, "movf R0,W,0",                                              0, true},
    {op::PushNR,               1, "movwf PREINC0,0",                                         +1, false},
    {op::PopNR,                1, "movf POSTDEC0,W,0",                                       -1, true},
    {op::MovNRtoTos,           1, "movwf INDF0,0",                                            0, false},
    {op::PushPtrIndirectN,     1, "movff INDF1,PREINC0",                                     +1, false},
    {op::PushPtrIndirectN,     2, "movff POSTINC1,PREINC0\nmovff POSTDEC1,PREINC0",           +2, false},
    {op::PushPtrIndirectN,     4, "movff POSTINC1,PREINC0\nmovff POSTINC1,PREINC0\n"
                                  "movff POSTINC1,PREINC0\nmovff POSTDEC1,PREINC0\n"
                                  "movf POSTDEC1,F,0\nmovf POSTDEC1,F,0",                     +4, false},
    {op::PtrIndirectNtoR,      1, "movf INDF1,W,0",                                           0, true},
    {op::PtrIndirectNtoR,      2, "movff POSTINC1,R0\nmovff POSTDEC1,R0+1",                    0, false},
    {op::PtrIndirectNtoR,      4, "movff POSTINC1,R0\nmovff POSTINC1,R0+1\n"
                                  "movff POSTINC1,R0+2\nmovff POSTDEC1,R0+3\n"
                                  "movf POSTDEC1,F,0\nmovf POSTDEC1,F,0",                      0, false},
    {op::PopPtrIndirectN,      1, "movff POSTDEC0,INDF1",                                    -1, false},
    {op::PopPtrIndirectN,      2, "movff POSTDEC0,PREINC1\nmovf POSTDEC1,F,0 ; just decr\n"
                                  "movff POSTDEC0,INDF1",                                    -2, false},
    {op::MovTosToPtrIndirectN, 1, "movff INDF0,INDF1",                                        0, false},
    {op::IndirectN,            1, "movff POSTDEC0,FSR1H\nmovff POSTDEC0,FSR1L\n"
                                  "movff INDF1,PREINC0",                                     -1, false},
    {op::IndirectN,            2, "movff POSTDEC0,FSR1H\nmovff POSTDEC0,FSR1L\n"
                                  "movff POSTINC1,PREINC0\nmovff POSTDEC1,PREINC0",            0, false},
    {op::IndirectPopNR,        1, "movff POSTDEC0,FSR1H\nmovff POSTDEC0,FSR1L\n"
                                  "movf INDF1,W,0",                                          -2, true},
    {op::IndirectPop8RL,       0, "movff POSTDEC0,FSR1H\nmovff POSTDEC0,FSR1L\n"
                                  "movff INDF1,R0",                                          -2, false},
    {op::MovPtrIndirectToPtr,  0, "movf POSTINC1,W,0\nmovff INDF1, FSR1H\nmovwf FSR1L,0",     0, true},
};

std::string r0(long k) { return "R0+" + decimalText(k); }  // "R0+0" too

std::string newLabel() { return driver().newLocalLabel(); }

// A counted loop: a fresh label, the body lines, and the branch back while Z is clear.
void countedLoop(CodeGen& g, const std::string& body, const char* branch = "bnz ") {
  const std::string loop = newLabel();
  g.emitLabel(loop);
  g.emitInstructions(body);
  g.emitInstruction(branch + loop);
}

// A counted loop that ends with W = 0: the cache keeps the state its own loadW gave it
// and records 0.
void recordZero(CodeGen& g) { g.wValue = 0; }

// "C18_x" + "+k", the distance written out even when it is 0 ("C18_x+0").
std::string symbolPlus(CodeGen& g, const Centity& e, long k) {
  return g.symbolText(nameOf(e), 0) + "+" + decimalText(k);
}

// The address of e plus v as the operand of LOW ( ... ) and HIGH ( ... ).
void loadAddressBytes(CodeGen& g, const std::string& address, const std::string& lowDestination,
                      const std::string& highDestination) {
  g.emitInstruction("movlw LOW ( " + address + " ) ");
  g.emitInstruction(lowDestination);
  g.emitInstruction("movlw HIGH ( " + address + " ) ");
  g.emitInstruction(highDestination);
  g.wKnown = false;
}

// R0, R0+1 := the address of a function (the entity of function type).
void loadFunctionAddress(CodeGen& g, const Centity& e) {
  const std::string s = g.symbolText(nameOf(e), 0);
  g.emitInstruction("movlw LOW " + s);
  g.emitInstruction("movwf R0,0");
  g.emitInstruction("movlw HIGH " + s);
  g.emitInstruction("movwf R0+1,0");
  g.wKnown = false;
}

// R := the N bytes of the constant c.
void loadConstantIntoR(CodeGen& g, long n, long c) {
  if (n == 1) {
    g.loadW(c);
    return;
  }
  for (long k = 0; k < n; ++k) g.storeConstNamed(byteOf(c, k), r0(k), true);
}

// P += v after FSR1 was loaded from a pointer variable.
void addToPointer(CodeGen& g, long v) {
  if (v == 0) return;
  if (v == 1) {
    g.emitInstruction("incf FSR1L,F,0");
  } else {
    g.loadW(byteOf(v, 0));
    g.emitInstruction("addwf FSR1L,F,0");
  }
  g.loadW(byteOf(v, 1));
  g.emitInstruction("addwfc FSR1H,F,0");
}

// N pushes or pops of a far stack entity's bytes, FSR2 walking it: one movff each, in a
// loop counted in PRODL beyond 4.
void walkBesideFsr0(CodeGen& g, long n, const std::string& move) {
  if (n <= 4) {
    for (long k = 0; k < n; ++k) g.emitInstruction(move);
    return;
  }
  g.loadW(n);
  g.emitInstruction("movwf PRODL,0");
  countedLoop(g, "decf PRODL,F,0\n" + move);
}

void walkPointerLoop(CodeGen& g, long n, const char* setupLine, const char* copyLine);

// N bytes from P to FSR2, P unchanged. movSmallBlock's PLUSW offsets are signed, so it
// counts up to 128 bytes; a larger block walks both pointers, counted in W.
void movBlock(CodeGen& g, long n) {
  if (n > 128) {
    walkPointerLoop(g, n, nullptr, "movff POSTINC1,POSTINC2");
    return;
  }
  g.loadW(n);
  g.emitCall("movSmallBlock");
}

void pushN(CodeGen& g, const AbstractInstr& in) {
  const long n = in.size;
  const Centity& e = in.operand1;
  long c = 0;
  if (constantOperand(in, c)) {
    for (long k = 0; k < n; ++k) g.pushConstByte(byteOf(c, k));
  } else if (isGlobal(e) && n <= 4) {
    for (long k = 0; k < n; ++k)
      g.emitInstruction("movff " + g.symbolText(nameOf(e), k) + ",PREINC0");
  } else if (isGlobal(e)) {
    g.loadPointer(e, 0);
    g.loadW(n);
    g.emitCall("pushSmallBlock");
  } else if (isStack(e) && CodeGen::beyondReach(g.stackOffset(e))) {
    g.pointFsr2At(g.stackOffset(e));
    walkBesideFsr0(g, n, "movff POSTINC2,PREINC0");
  } else if (isStack(e) && n <= 4) {
    const std::string t = g.stackSlot(g.stackOffset(e));
    for (long k = 0; k < n; ++k) g.emitInstruction("movff " + t + ",PREINC0");
  } else if (isStack(e)) {
    g.loadW(n);
    g.emitInstruction("movwf PRODL,0");
    const std::string t = g.stackSlot(g.stackOffset(e));
    countedLoop(g, "decf PRODL,F,0\nmovff " + t + ",PREINC0");
  }
  g.stackDepth += n;
}

void pushNR(CodeGen& g, long n) {
  if (n >= 2 && n <= 4) {
    for (long k = 0; k < n; ++k) g.emitInstruction("movff " + r0(k) + ",PREINC0");
  } else if (n > 4) {
    g.emitInstruction("lfsr 1,R0");
    g.loadW(n);
    countedLoop(g, "addlw -1\nmovff POSTINC1,PREINC0");
    recordZero(g);
  }
  g.stackDepth += n;
}

// Each pop moves FSR0 down before the destination is formed, so the distance of the
// entity's highest byte + 1 reaches every byte from the top down.
void popNto(CodeGen& g, const AbstractInstr& in) {
  const long n = in.size;
  const Centity& e = in.operand1;
  if (isGlobal(e) && n <= 4) {
    for (long k = n - 1; k >= 0; --k)
      g.emitInstruction("movff POSTDEC0," + g.symbolText(nameOf(e), k));
  } else if (isGlobal(e)) {
    g.emitInstruction("ILFSR1 " + g.symbolText(nameOf(e), n - 1));
    g.loadW(n);
    countedLoop(g, "addlw -1\nmovff POSTDEC0,POSTDEC1", "bnz  ");
    recordZero(g);
  } else if (isStack(e) && CodeGen::beyondReach(g.stackOffset(e) + n)) {
    // FSR2 walks down from the highest byte.
    g.pointFsr2At(g.stackOffset(e) + n - 1);
    walkBesideFsr0(g, n, "movff POSTDEC0,POSTDEC2");
  } else if (isStack(e) && n <= 4) {
    const std::string t = g.stackSlot(g.stackOffset(e) + n);
    for (long k = 0; k < n; ++k) g.emitInstruction("movff POSTDEC0," + t);
  } else if (isStack(e)) {
    g.loadW(n);
    g.emitInstruction("movwf PRODL,0");
    g.loadW(g.stackOffset(e) + n);
    countedLoop(g, "decf PRODL,F,0\nmovff POSTDEC0,PLUSW0");
  }
  g.stackDepth -= n;
}

void popNR(CodeGen& g, long n) {
  if (n >= 2 && n <= 4) {
    for (long k = n - 1; k >= 0; --k) g.emitInstruction("movff POSTDEC0," + r0(k));
  } else if (n > 4) {
    g.emitInstruction("lfsr 1,R0");
    g.loadW(n);
    g.emitCall("popSmallBlock");
  }
  g.stackDepth -= n;
}

// The top N bytes := R, without a push.
void movNRtoTos(CodeGen& g, long n) {
  if (n == 2) {
    g.emitInstruction("movff R0+1,INDF0");
    g.loadW(255);
    g.emitInstruction("movff R0,PLUSW0");
  } else if (n > 2) {
    g.loadW(-n);
    g.emitInstruction("lfsr 1,R0");
    countedLoop(g, "addlw 1\nmovff POSTINC1,PLUSW0");
    recordZero(g);
  }
}

// Copies the bytes from W = -N + 1 ... 0 relative to FSR0 to POSTINC1, W ending at 0.
void copyTopThroughPointer(CodeGen& g, long n) {
  g.loadW(-n);
  countedLoop(g, "addlw 1\nmovff PLUSW0,POSTINC1");
  recordZero(g);
}

// The first of the top N bytes lies at 1 - N, beyond a W distance when N > 129.
bool topBeyondReach(long n) { return CodeGen::beyondReach(1 - n); }

// Copies the top N bytes to POSTINC1, FSR2 walking them from the first: the address is
// computed inline and W counts, so any N up to 256 is reached.
void copyFarTopThroughPointer(CodeGen& g, long n) {
  g.pointFsr2At(1 - n);
  g.loadW(n);
  countedLoop(g, "addlw -1\nmovff POSTINC2,POSTINC1");
  recordZero(g);
}

// e := the top N bytes, which stay on the stack.
void movTosToN(CodeGen& g, const AbstractInstr& in) {
  const long n = in.size;
  const Centity& e = in.operand1;
  if ((isGlobal(e) || isStack(e)) && topBeyondReach(n)) {
    g.loadPointer(e, 0);
    copyFarTopThroughPointer(g, n);
  } else if (isGlobal(e) && n <= 4) {
    for (long k = 0; k < n; ++k) {
      const std::string slot = g.stackSlot(1 - n + k);
      g.emitInstruction("movff " + slot + "," + symbolPlus(g, e, k));
    }
  } else if (isGlobal(e)) {
    g.emitInstruction("ILFSR1 " + g.symbolText(nameOf(e), 0));
    copyTopThroughPointer(g, n);
  } else if (isStack(e) && n == 1) {
    g.emitInstruction("movff INDF0," + g.stackSlot(g.stackOffset(e)));
  } else if (isStack(e) && n == 2) {
    g.emitInstruction("movff INDF0," + g.stackSlot(g.stackOffset(e) + 1));
    const std::string low = g.stackSlot(-1);
    g.emitInstruction("movff " + low + ",PRODL");
    g.emitInstruction("movff PRODL," + g.stackSlot(g.stackOffset(e)));
  } else if (isStack(e) && n >= 3) {
    g.loadPointer(e, 0);
    copyTopThroughPointer(g, n);
  }
}

void pushAddr(CodeGen& g, const AbstractInstr& in) {
  const Centity& e = in.operand1;
  if (hasSymbol(e)) {
    loadAddressBytes(g, g.symbolText(nameOf(e), in.value), "movwf PREINC0,0", "movwf PREINC0,0");
  } else if (isStack(e)) {
    const long below = -in.value - g.stackOffset(e);
    if (below >= 0 && below <= 255) {
      g.loadW(below);
      g.emitCall("pushLOCALNEGADDR");
    } else {
      // The address is taken before the pushes move FSR0.
      g.frameAddress(-below, "movwf PRODL,0", "movff PRODL,PREINC0\nmovwf PREINC0,0");
    }
  }
  g.stackDepth += 2;
}

// W := the byte of e, or the constant. A byte of the pool of locals, which only the
// optimiser uses, is read with movf: one word and one cycle where movff takes two.
void mov8toR(CodeGen& g, const AbstractInstr& in) {
  const Centity& e = in.operand1;
  long c = 0;
  if (constantOperand(in, c)) {
    g.loadW(c);
  } else if (isGlobal(e)) {
    const std::string s = g.symbolText(nameOf(e), 0);
    g.emitInstruction(isPoolName(nameOf(e)) ? "movf " + s + ",W,0" : "movff " + s + ",WREG");
    g.wKnown = false;
  } else if (isStack(e)) {
    g.emitInstruction("movf " + g.stackSlot(g.stackOffset(e)) + ",W,0");
    g.wKnown = false;
  }
}

// RL (R0) := the byte of e, or the constant.
void mov8toRL(CodeGen& g, const AbstractInstr& in) {
  const Centity& e = in.operand1;
  long c = 0;
  if (constantOperand(in, c)) {
    if (c == 0) {
      g.emitInstruction("clrf R0,0");
    } else if (byteOf(c, 0) == 0xFF) {
      g.emitInstruction("setf R0,0");
    } else {
      g.loadW(c);
      g.emitInstruction("movwf R0,0");
    }
  } else if (isGlobal(e)) {
    g.emitInstruction("movff " + g.symbolText(nameOf(e), 0) + ",R0");
  } else if (isStack(e)) {
    g.emitInstruction("movff " + g.stackSlot(g.stackOffset(e)) + ",R0");
  }
}

void movNtoR(CodeGen& g, const Centity& e, long n, long v) {
  if (isNone(e) || isConstant(e)) {
    loadConstantIntoR(g, n, isNone(e) ? v : valueOf(e));
  } else if (hasFunctionType(e)) {
    // A function stands for its address: fp = f must make fp call f.
    loadFunctionAddress(g, e);
  } else if (isGlobal(e)) {
    const std::string s = g.symbolText(nameOf(e), 0);
    if (n == 1) {
      g.emitInstruction(g.inAccessBank(e) ? "movf " + s + ",W,0" : "movff " + s + ",WREG");
      g.wKnown = false;
    } else if (n > 4) {
      g.emitInstruction("ILFSR1 " + s);
      g.emitInstruction("ILFSR2 R0");
      g.loadW(n);
      g.emitCall("movSmallBlock");
    } else {
      for (long k = 0; k < n; ++k) g.emitInstruction("movff " + symbolPlus(g, e, k) + "," + r0(k));
    }
  } else if (isStack(e)) {
    if (n == 1) {
      g.emitInstruction("movf " + g.stackSlot(g.stackOffset(e)) + ",W,0");
      g.wKnown = false;
    } else if (n > 4 && CodeGen::beyondReach(g.stackOffset(e))) {
      g.loadPointer(e, 0);
      g.emitInstruction("ILFSR2 R0");
      g.loadW(n);
      g.emitCall("movSmallBlock");
    } else if (n > 4) {
      g.emitInstruction("lfsr 1,R0");
      g.loadW(n);
      g.emitInstruction("movwf PRODL,0");
      g.loadW(g.stackOffset(e));
      g.emitCall("movSmallBlockFromStack");
    } else {
      for (long k = 0; k < n; ++k)
        g.emitInstruction("movff " + g.stackSlot(g.stackOffset(e) + k) + "," + r0(k));
    }
  }
}

void movRtoN(CodeGen& g, const AbstractInstr& in) {
  const long n = in.size;
  const Centity& e = in.operand1;
  if (isGlobal(e)) {
    const std::string s = g.symbolText(nameOf(e), 0);
    if (n == 1) {
      // A pool byte is written with movwf (see mov8toR).
      g.emitInstruction(isPoolName(nameOf(e)) ? "movwf " + s + ",0" : "movff WREG," + s);
    } else if (n > 4) {
      g.emitInstruction("lfsr 1,R0");
      g.emitInstruction("ILFSR2 " + s);
      g.loadW(n);
      g.emitCall("movSmallBlock");
    } else {
      for (long k = 0; k < n; ++k) g.emitInstruction("movff " + r0(k) + "," + symbolPlus(g, e, k));
    }
  } else if (isStack(e)) {
    const long off = g.stackOffset(e);
    if (n == 1 && CodeGen::beyondReach(off)) {
      g.emitInstruction("movwf PREINC0,0");
      g.emitInstruction("movff POSTDEC0," + g.slotUnderPushedByte(off));
    } else if (n == 1 && off != 0) {
      // The byte is pushed to free W for the distance; the post-decrement restores FSR0
      // before the destination is formed.
      g.emitInstruction("movwf PREINC0,0");
      g.loadW(off);
      g.emitInstruction("movff POSTDEC0,PLUSW0");
    } else if (n == 1) {
      g.emitInstruction("movwf INDF0,0");
    } else if (n == 2) {
      g.emitInstruction("movff R0," + g.stackSlot(off));
      g.emitInstruction("movff R0+1," + g.stackSlot(off + 1));
    } else if (CodeGen::beyondReach(off)) {
      g.pointFsr2At(off);
      g.emitInstruction("lfsr 1,R0");
      g.loadW(n);
      g.emitCall("movSmallBlock");
    } else {
      g.emitInstruction("lfsr 1,R0");
      g.loadW(n);
      g.emitInstruction("movwf PRODL,0");
      g.loadW(off);
      g.emitCall("movSmallBlockToStack");
    }
  }
}

void movConst16toR(CodeGen& g, const AbstractInstr& in) {
  const Centity& e = in.operand1;
  long c = 0;
  if (constantOperand(in, c)) {
    g.storeConstNamed(byteOf(c, 0), "R0", false);
    g.storeConstNamed(byteOf(c, 1), "R0+1", false);
  } else if (isGlobal(e)) {
    g.emitInstruction("movff " + g.symbolText(nameOf(e), 0) + ",R0");
    g.emitInstruction("movff " + g.symbolText(nameOf(e), 1) + ",R0+1");
  } else if (hasFunctionType(e)) {
    loadFunctionAddress(g, e);
  } else if (isStack(e)) {
    g.emitInstruction("movff " + g.stackSlot(g.stackOffset(e)) + ",R0");
    g.emitInstruction("movff " + g.stackSlot(g.stackOffset(e) + 1) + ",R0+1");
  }
}

void movAddrToR(CodeGen& g, const AbstractInstr& in) {
  const Centity& e = in.operand1;
  if (hasSymbol(e)) {
    loadAddressBytes(g, g.symbolText(nameOf(e), in.value), "movwf R0,0", "movwf R0+1,0");
  } else if (isStack(e)) {
    const long distance = in.value + g.stackOffset(e);
    if (distance >= -128 && distance <= 127) {
      g.loadW(distance);
      g.emitCall("movLOCALADDRtoR0");
    } else {
      g.frameAddress(distance, "movwf R0,0", "movwf R0+1,0");
    }
  }
}

void movGlobAddrToGlob16(CodeGen& g, const AbstractInstr& in) {
  if (!hasSymbol(in.operand1) || !isGlobal(in.operand2)) return;
  const std::string t = g.symbolText(nameOf(in.operand2), 0);
  loadAddressBytes(g, g.symbolText(nameOf(in.operand1), in.value), "movff WREG," + t,
                   "movff WREG," + t + "+1");
}

// MovN: the N bytes of e2 := those of e (or of the constant). A stack-to-stack byte is
// pushed and popped again, so both distances are taken at the same depth.
void movN(CodeGen& g, const AbstractInstr& in) {
  const long n = in.size;
  const Centity& e = in.operand1;
  const Centity& e2 = in.operand2;
  long c = 0;
  if (constantOperand(in, c)) {
    if (isStack(e2)) {
      for (long k = 0; k < n; ++k) g.storeConstByte(byteOf(c, k), g.stackOffset(e2) + k);
    } else if (isGlobal(e2)) {
      const long address = valueOf(e2);
      for (long k = 0; k < n; ++k) {
        const bool accessible = address != -1 && g.addressInAccessBank(address + k);
        g.storeConstNamed(byteOf(c, k), symbolPlus(g, e2, k), accessible);
      }
    }
    return;
  }
  const bool fromGlobal = isGlobal(e), toGlobal = isGlobal(e2);
  const bool fromStack = isStack(e), toStack = isStack(e2);
  if (fromGlobal && toGlobal) {
    if (n > 4) {
      g.emitInstruction("ILFSR1 " + g.symbolText(nameOf(e), 0));
      g.emitInstruction("ILFSR2 " + g.symbolText(nameOf(e2), 0));
      movBlock(g, n);
    } else {
      for (long k = 0; k < n; ++k)
        g.emitInstruction("movff " + symbolPlus(g, e, k) + "," + symbolPlus(g, e2, k));
    }
  } else if ((fromStack && toGlobal) || (fromGlobal && toStack)) {
    const Centity& global = toGlobal ? e2 : e;
    const Centity& local = toGlobal ? e : e2;
    const long off = g.stackOffset(local);
    if (n > 4 && (off < -128 || off > 127 || n > 128)) {
      // movSmallBlock from P to FSR2 (or the walk of a larger block).
      if (toGlobal) {
        g.loadPointer(local, 0);
        g.emitInstruction("ILFSR2 " + g.symbolText(nameOf(global), 0));
      } else {
        g.pointFsr2At(off);
        g.emitInstruction("ILFSR1 " + g.symbolText(nameOf(global), 0));
      }
      movBlock(g, n);
    } else if (n > 4) {
      g.emitInstruction("ILFSR1 " + g.symbolText(nameOf(global), 0));
      g.loadW(n);
      g.emitInstruction("movwf PRODL,0");
      g.emitInstruction("movlw " + decimalText(g.stackOffset(local)));
      g.wKnown = false;
      g.emitCall(toGlobal ? "movSmallBlockFromStack" : "movSmallBlockToStack");
    } else {
      for (long k = 0; k < n; ++k) {
        const std::string slot = g.stackSlot(g.stackOffset(local) + k);
        const std::string symbol = symbolPlus(g, global, k);
        g.emitInstruction(toGlobal ? "movff " + slot + "," + symbol : "movff " + symbol + "," + slot);
      }
    }
  } else if (fromStack && toStack) {
    const long from = g.stackOffset(e), below = -g.stackOffset(e2);
    if (n > 4 && (from < -128 || from > 127 || below < 0 || below > 255 || n > 128)) {
      g.loadPointer(e, 0);
      g.pointFsr2At(-below);
      movBlock(g, n);
    } else if (n > 4) {
      g.loadW(n);
      g.emitInstruction("movwf PRODL,0");
      g.loadW(-g.stackOffset(e2));
      g.emitInstruction("movwf PRODH,0");
      g.loadW(g.stackOffset(e));
      g.emitCall("movSmallBlockFromStackToStack");
    } else {
      for (long k = 0; k < n; ++k) {
        g.emitInstruction("movff " + g.stackSlot(g.stackOffset(e) + k) + ",PREINC0");
        g.emitInstruction("movff POSTDEC0," + g.slotUnderPushedByte(g.stackOffset(e2) + k));
      }
    }
  }
}

// P := the value of the pointer e plus v, or the address of the array e plus v.
void movToP(CodeGen& g, const AbstractInstr& in) {
  const Centity& e = in.operand1;
  const long v = in.value;
  long c = 0;
  if (isNone(e) || isConstant(e)) {
    c = isNone(e) ? 0 : valueOf(e);
    g.storeConstNamed(byteOf(v + c, 0), "FSR1L", false);
    g.storeConstNamed(byteOf(v + c, 1), "FSR1H", false);
  } else if ((isGlobal(e) || isStack(e)) && hasArrayType(e)) {
    g.loadPointer(e, v);
  } else if (isGlobal(e)) {
    g.emitInstruction("movff " + g.symbolText(nameOf(e), 0) + ",FSR1L");
    g.emitInstruction("movff " + g.symbolText(nameOf(e), 1) + ",FSR1H");
    addToPointer(g, v);
  } else if (isStack(e)) {
    g.emitInstruction("movff " + g.stackSlot(g.stackOffset(e)) + ",FSR1L");
    g.emitInstruction("movff " + g.stackSlot(g.stackOffset(e) + 1) + ",FSR1H");
    addToPointer(g, v);
  }
}

// FSR1 is saved in PRODL/PRODH around a counted copy that walks it.
// setupLine, when given, comes after the count is loaded.
void walkPointerLoop(CodeGen& g, long n, const char* setupLine, const char* copyLine) {
  g.emitInstruction("movff FSR1L,PRODL");
  g.emitInstruction("movff FSR1H,PRODH");
  g.loadW(n);
  if (setupLine != nullptr) g.emitInstruction(setupLine);
  countedLoop(g, std::string("addlw -1\n") + copyLine);
  recordZero(g);
  g.emitInstruction("movff PRODL,FSR1L");
  g.emitInstruction("movff PRODH,FSR1H");
}

// A loop over W = N-1 ... 0 copying byte W: "decf WREG,F,0", the copy, "bnz".
void countDownLoop(CodeGen& g, const std::string& copyLine) {
  countedLoop(g, "decf WREG,F,0\n" + copyLine);
  recordZero(g);
}

// movSmallBlockFromStack reaches a first byte down to 128 below FSR0 and counts up to
// 128 bytes (its PLUSW offsets are signed); a larger block walks FSR2 and P, P restored.
void movTosToPtrIndirectN(CodeGen& g, long n) {
  if (n == 2) {
    g.loadW(255);
    g.emitInstruction("movff PLUSW0,POSTINC1");
    g.emitInstruction("movff INDF0,POSTDEC1");
  } else if (n > 128) {
    g.pointFsr2At(1 - n);
    walkPointerLoop(g, n, nullptr, "movff POSTINC2,POSTINC1");
  } else {
    g.loadW(n);
    g.emitInstruction("movwf PRODL,0");
    g.loadW(1 - n);
    g.emitCall("movSmallBlockFromStack");
  }
}

// The top N bytes popped to P, the top byte to the highest address. PLUSW1 reaches the
// offsets up to 127; a larger block walks FSR2 down from P + N - 1, P unchanged.
void popPtrIndirectN(CodeGen& g, long n) {
  if (n > 128) {
    g.loadW(byteOf(n - 1, 0));
    g.emitInstruction("addwf FSR1L,W,0");
    g.emitInstruction("movwf FSR2L,0");
    g.wKnown = false;
    g.loadW(byteOf(n - 1, 1));
    g.emitInstruction("addwfc FSR1H,W,0");
    g.emitInstruction("movwf FSR2H,0");
    g.wKnown = false;
    walkBesideFsr0(g, n, "movff POSTDEC0,POSTDEC2");
  } else {
    g.loadW(n);
    countDownLoop(g, "movff POSTDEC0,PLUSW1");
  }
  g.stackDepth -= n;
}

// e := the bytes at P; the size is that of e's type.
void movPtrIndirectNto(CodeGen& g, const Centity& e) {
  if (!isGlobal(e) && !isStack(e)) return;
  const long n = typeSizeOf(e);
  if (isGlobal(e)) {
    const std::string s = g.symbolText(nameOf(e), 0);
    if (n == 1) {
      g.emitInstruction("movff INDF1," + s);
    } else if (n == 2) {
      g.emitInstruction("movff POSTINC1," + s);
      g.emitInstruction("movff POSTDEC1," + g.symbolText(nameOf(e), 1));
    } else if (n > 128) {
      g.emitInstruction("ILFSR2 " + s);
      movBlock(g, n);
    } else {
      g.loadW(n);
      g.emitInstruction("ILFSR2 " + s);
      countDownLoop(g, "movff PLUSW1,PLUSW2");
    }
    return;
  }
  const long off = g.stackOffset(e);
  if (n == 1) {
    g.emitInstruction("movff INDF1," + g.stackSlot(off));
  } else if (n == 2) {
    g.emitInstruction("movff POSTINC1," + g.stackSlot(off));
    g.emitInstruction("movff POSTDEC1," + g.stackSlot(off + 1));
  } else if (CodeGen::beyondReach(off)) {
    g.loadW(n);
    g.emitInstruction("movwf PRODL,0");
    g.pointFsr2At(off);
    countedLoop(g, "movff POSTINC1,POSTINC2\ndecf PRODL,F,0");
  } else {
    g.loadW(n);
    g.emitInstruction("movwf PRODL,0");
    g.loadW(off);
    countedLoop(g, "movff POSTINC1,PLUSW0\naddlw 1\ndecf PRODL,F,0");
    g.wValue = static_cast<unsigned char>((off + n) & 0xFF);
  }
}

void popAddressIntoP(CodeGen& g) {
  g.emitInstruction("movff POSTDEC0,FSR1H");
  g.emitInstruction("movff POSTDEC0,FSR1L");
}

void indirectPopNR(CodeGen& g, long n) {
  popAddressIntoP(g);
  if (n > 4) {
    g.emitInstruction("ILFSR2 R0");
    g.loadW(n);
    g.emitCall("movSmallBlock");
  } else {
    for (long k = 0; k < n; ++k) g.emitInstruction("movff POSTINC1," + r0(k));
  }
  g.stackDepth -= 2;
}

void movPTo2(CodeGen& g, const Centity& e) {
  if (isGlobal(e)) {
    g.emitInstruction("movff FSR1L," + g.symbolText(nameOf(e), 0));
    g.emitInstruction("movff FSR1H," + g.symbolText(nameOf(e), 1));
  } else if (isStack(e)) {
    g.emitInstruction("movff FSR1L," + g.stackSlot(g.stackOffset(e)));
    g.emitInstruction("movff FSR1H," + g.stackSlot(g.stackOffset(e) + 1));
  }
}

void movCstNToPtrIndirect(CodeGen& g, long n, long v) {
  for (long k = 0; k < n; ++k) {
    const long b = byteOf(v, k);
    if (b == 0) {
      g.emitInstruction("clrf POSTINC1,0");
    } else if (b == 0xFF) {
      g.emitInstruction("setf POSTINC1,0");
    } else {
      g.loadW(b);
      g.emitInstruction("movwf POSTINC1,0");
    }
  }
}

// Size conversions of the value on top: from S bytes to N bytes. The new high bytes of
// an unsigned widening are pushed zeros; a signed widening calls a sign-extending
// routine; a narrowing pops the high bytes by clearing them.
struct CastRow {
  int from, to;
  const char* routine;   // signed widening, or nullptr
  int clearPushes;       // unsigned widening: zero bytes pushed
  int clearPops;         // narrowing: bytes dropped
};
// from  to  signed routine  pushes  pops
constexpr CastRow kCasts[] = {
    {1, 2, "cast8_16",  1, 0},
    {1, 4, "cast8_32",  3, 0},
    {2, 1, nullptr,     0, 1},
    {2, 4, "cast16_32", 2, 0},
    {4, 1, nullptr,     0, 3},
    {4, 2, nullptr,     0, 2},
};

void castN(CodeGen& g, long from, long to, bool isSigned) {
  for (const CastRow& row : kCasts) {
    if (row.from != from || row.to != to) continue;
    if (row.routine != nullptr && isSigned) {
      g.emitCall(row.routine);
    } else {
      for (int i = 0; i < row.clearPushes; ++i) g.emitInstruction("clrf PREINC0,0");
    }
    for (int i = 0; i < row.clearPops; ++i) g.emitInstruction("clrf POSTDEC0,0");
  }
  g.stackDepth += to - from;
}

// The loops and routines of the block moves count in one byte: a block of 256 bytes or
// more is refused rather than copied wrong. The code is generated at the function's end,
// so the message names the function.
constexpr int kBlockMoves[] = {op::PushN,           op::PopNto,
                               op::MovTosToN,       op::MovN,
                               op::PushPtrIndirectN, op::PopPtrIndirectN,
                               op::MovTosToPtrIndirectN, op::MovPtrIndirectNto,
                               op::IndirectN};

bool refuseLongBlock(CodeGen& g, const AbstractInstr& in) {
  bool block = false;
  for (int o : kBlockMoves) block = block || in.opcode == o;
  if (!block) return false;
  const long n = in.opcode == op::MovPtrIndirectNto ? typeSizeOf(in.operand1) : in.size;
  if (n < 256) return false;
  driver().parser.reportError("Function '" + g.context().functionName() + "' copies a block of " +
                              decimalText(n) + " bytes as a whole; such a copy takes at most 255 bytes.");
  return true;
}

}  // namespace

bool CodeGen::translateDataMovement(const AbstractInstr& in) {
  CodeGen& g = *this;
  if (emitFixedSequence(g, kFixedSequences, in)) return true;
  const long n = in.size;
  if (refuseLongBlock(g, in)) return true;
  switch (in.opcode) {
    case op::PushN: pushN(g, in); break;
    case op::PushNR: pushNR(g, n); break;
    case op::PopNto: popNto(g, in); break;
    case op::PopNR: popNR(g, n); break;
    case op::MovNRtoTos: movNRtoTos(g, n); break;
    case op::MovTosToN: movTosToN(g, in); break;
    case op::PushAddr: pushAddr(g, in); break;
    case op::PushPtr:
      emitInstruction("movff FSR" + decimalText(in.value) + "L,PREINC0");
      emitInstruction("movff FSR" + decimalText(in.value) + "H,PREINC0");
      stackDepth += 2;
      break;
    case op::PopPtr:
      emitInstruction("movff POSTDEC0,FSR" + decimalText(in.value) + "H");
      emitInstruction("movff POSTDEC0,FSR" + decimalText(in.value) + "L");
      stackDepth -= 2;
      break;
    case op::Mov8toR:
    case op::MovConst8toR: mov8toR(g, in); break;
    case op::Mov8toRL: mov8toRL(g, in); break;
    case op::ExtendRL:
      emitInstruction("clrf R0H,0");
      if (in.value != 0) {
        emitInstruction("btfsc R0L,7,0");
        emitInstruction("setf R0H,0");
      }
      break;
    case op::MovNtoR: movNtoR(g, in.operand1, n, in.value); break;
    case op::MovRLto8:
      if (isGlobal(in.operand1))
        emitInstruction("movff R0," + symbolText(nameOf(in.operand1), 0));
      else if (isStack(in.operand1))
        emitInstruction("movff R0," + stackSlot(stackOffset(in.operand1)));
      break;
    case op::MovRtoN: movRtoN(g, in); break;
    case op::MovConst16toR: movConst16toR(g, in); break;
    case op::MovAddrToR: movAddrToR(g, in); break;
    case op::MovGlobAddrToGlob16: movGlobAddrToGlob16(g, in); break;
    case op::MovN: movN(g, in); break;
    case op::MovToP: movToP(g, in); break;
    case op::MovAddrToP: loadPointer(in.operand1, in.value); break;
    case op::PushPtrIndirectN:
      walkPointerLoop(g, n, nullptr, "movff POSTINC1,PREINC0");
      stackDepth += n;
      break;
    case op::PtrIndirectNtoR: walkPointerLoop(g, n, "ILFSR2 R0", "movff POSTINC1,POSTINC2"); break;
    case op::PopPtrIndirectN: popPtrIndirectN(g, n); break;
    case op::MovTosToPtrIndirectN: movTosToPtrIndirectN(g, n); break;
    case op::MovPtrIndirectNto: movPtrIndirectNto(g, in.operand1); break;
    case op::IndirectN:
      // The routine returns with W = 0.
      loadW(n);
      emitCall("indirectN", false);
      recordZero(g);
      stackDepth += n - 2;
      break;
    case op::IndirectPopNR: indirectPopNR(g, n); break;
    case op::MovPTo2: movPTo2(g, in.operand1); break;
    case op::MovCstNTOPtrIndirect: movCstNToPtrIndirect(g, n, in.value); break;
    case op::Cast8_16: castN(g, 1, 2, true); break;
    case op::Cast8_16U: castN(g, 1, 2, false); break;
    case op::Cast16_8: castN(g, 2, 1, true); break;
    case op::CastN_N: castN(g, in.value, n, true); break;
    case op::CastN_NU: castN(g, in.value, n, false); break;
    default: return false;
  }
  return true;
}

}  // namespace vorn
