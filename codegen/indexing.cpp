// Instruction selection for element addresses formed in P (FSR1) without the stack:
// PopAddRToP adds a scaled R to the base on the top of the stack as it pops it into P,
// AddIndexToP adds a scaled index variable to a P that already holds the base,
// AddByteSumToP adds the byte sum of an index variable and a constant,
// PtrIndirect8toRL reads the element byte into RL, as IndirectPop8RL does through an
// address on the stack, and MovNtoPtrIndirect stores a variable at P with movff.
//
// Scales of 1 (and 2, the word arrays) add the index bytes with addwf/addwfc; other
// scales multiply each index byte with mullw and add PRODL:PRODH. A signed byte index
// is sign-extended as ExtendRL does it: its high byte is 0xFF when bit 7 is set, that
// is FSR1H is one lower for scale 1, K lower for scale K.
//
//   form                               cycles (index in the access bank)
//   PopAddRToP 1                       8      base popped into FSR1, R0 and R0+1 added
//   PopAddRToP 2                       12     the same, R added twice
//   PopAddRToP K                       14     mullw K on each byte of R
//   AddIndexToP 1 byte, scale 1        4      movf i,W ; addwf FSR1L ; movlw 0 ; addwfc FSR1H
//   AddIndexToP 1 signed, scale 1      6      btfsc WREG,7 ; decf FSR1H first
//   AddIndexToP 1 byte, scale K        7      mullw K ; PRODL, PRODH added
//   AddIndexToP 2 word, scale 1        4      low byte with addwf, high byte with addwfc
//   AddIndexToP 2 word, scale K        10     each byte through mullw
//   AddByteSumToP j, k                 5      movf j,W ; addlw k ; addwf FSR1L ; movlw 0 ; addwfc FSR1H
//
// Everything is changed only in W, STATUS, FSR1 and PRODL/PRODH (the interrupt
// context's save rule reads the names from the assembly text).
#include "amc/abstract_instr.h"
#include "codegen/code_gen.h"
#include "codegen/selection.h"
#include "driver/helpers.h"

namespace vorn {

namespace {

// W := byte k of the index. The stack forms reach the byte through PLUSW0 (or FSR2 beyond
// its reach), which leaves the carry alone; so do movff and movlw.
void loadIndexByte(CodeGen& g, const Centity& e, long k) {
  if (isConstant(e)) {
    g.loadW(byteOf(valueOf(e), static_cast<int>(k)));
    return;
  }
  if (isStack(e)) {
    const std::string slot = g.stackSlot(g.stackOffset(e) + k);
    g.emitInstruction("movf " + slot + ",W,0");
  } else if (g.inAccessBank(e, k)) {
    g.emitInstruction("movf " + g.symbolText(nameOf(e), k) + ",W,0");
  } else {
    g.emitInstruction("movff " + g.symbolText(nameOf(e), k) + ",WREG");
  }
  g.wKnown = false;
}

// P += W * scale as the low byte of a product, the high byte of the product added with
// the carry: PRODL:PRODH after mullw.
void addProductToP(CodeGen& g, long scale, bool highByteOnly) {
  g.emitInstruction("mullw " + decimalText(scale));
  if (highByteOnly) {
    g.emitInstruction("movf PRODL,W,0");
    g.emitInstruction("addwf FSR1H,F,0");
  } else {
    g.emitInstruction("movf PRODL,W,0");
    g.emitInstruction("addwf FSR1L,F,0");
    g.emitInstruction("movf PRODH,W,0");
    g.emitInstruction("addwfc FSR1H,F,0");
  }
  g.wKnown = false;
}

// P := TOS + scale * R, the two bytes of TOS popped. The base goes to P first: gpsim
// reads a stale byte in an addwf through POSTDEC0 right after a post-step (docs/gpsim.md).
void popAddRToP(CodeGen& g, long scale) {
  g.emitInstruction("movff POSTDEC0,FSR1H");
  g.emitInstruction("movff POSTDEC0,FSR1L");
  if (scale == 1 || scale == 2) {
    for (long k = 0; k < scale; ++k) {
      g.emitInstruction("movf R0,W,0");
      g.emitInstruction("addwf FSR1L,F,0");
      g.emitInstruction("movf R0+1,W,0");
      g.emitInstruction("addwfc FSR1H,F,0");
    }
  } else {
    g.emitInstruction("movf R0,W,0");
    addProductToP(g, scale, false);
    g.emitInstruction("movf R0+1,W,0");
    addProductToP(g, scale, true);
  }
  g.stackDepth -= 2;
  g.wKnown = false;
}

// P += scale * e, e of n bytes (1 or 2); a byte is signed when the instruction says so.
void addIndexToP(CodeGen& g, const AbstractInstr& in) {
  const Centity& e = in.operand1;
  const long scale = in.value;
  const bool isSigned = in.immediate;
  if (in.size == 1) {
    loadIndexByte(g, e, 0);
    if (scale == 1) {
      if (isSigned) {
        g.emitInstruction("btfsc WREG,7,0");
        g.emitInstruction("decf FSR1H,F,0");
      }
      g.emitInstruction("addwf FSR1L,F,0");
      g.loadW(0);
      g.emitInstruction("addwfc FSR1H,F,0");
      return;
    }
    g.emitInstruction("mullw " + decimalText(scale));
    if (isSigned) {
      // A negative byte stands for itself - 256: the product is 256 * scale too large.
      g.emitInstruction("rlcf WREG,W,0");
      g.wKnown = false;
      g.loadW(scale);
      g.emitInstruction("btfsc STATUS,C,0");
      g.emitInstruction("subwf PRODH,F,0");
    }
    g.emitInstruction("movf PRODL,W,0");
    g.emitInstruction("addwf FSR1L,F,0");
    g.emitInstruction("movf PRODH,W,0");
    g.emitInstruction("addwfc FSR1H,F,0");
    g.wKnown = false;
    return;
  }
  if (scale == 1) {
    // The high byte is read first where reaching it could take the carry (a frame byte).
    if (isStack(e)) {
      loadIndexByte(g, e, 1);
      g.emitInstruction("movwf PRODH,0");
      loadIndexByte(g, e, 0);
      g.emitInstruction("addwf FSR1L,F,0");
      g.emitInstruction("movf PRODH,W,0");
    } else {
      loadIndexByte(g, e, 0);
      g.emitInstruction("addwf FSR1L,F,0");
      loadIndexByte(g, e, 1);
    }
    g.emitInstruction("addwfc FSR1H,F,0");
    g.wKnown = false;
    return;
  }
  loadIndexByte(g, e, 0);
  addProductToP(g, scale, false);
  loadIndexByte(g, e, 1);
  addProductToP(g, scale, true);
}

// P += (unsigned char)(e + k): the byte sum of an index and a constant (a[j + 1] of a byte
// j, which wraps at 256), widened without a sign.
void addByteSumToP(CodeGen& g, const AbstractInstr& in) {
  loadIndexByte(g, in.operand1, 0);
  if (byteOf(in.value, 0) != 0) g.emitInstruction("addlw " + decimalText(byteOf(in.value, 0)));
  g.emitInstruction("addwf FSR1L,F,0");
  g.wKnown = false;
  g.loadW(0);
  g.emitInstruction("addwfc FSR1H,F,0");
}

// *P := e, byte by byte; P ends where it began.
void moveToElement(CodeGen& g, const AbstractInstr& in) {
  const Centity& e = in.operand1;
  const long n = in.size;
  for (long k = 0; k < n; ++k) {
    const std::string to = n == 1 ? "INDF1" : k + 1 < n ? "POSTINC1" : "POSTDEC1";
    const std::string from = isStack(e) ? g.stackSlot(g.stackOffset(e) + k) : g.symbolText(nameOf(e), k);
    g.emitInstruction("movff " + from + "," + to);
  }
  for (long k = 2; k < n; ++k) g.emitInstruction("movf POSTDEC1,F,0");
}

// The element byte read through P into RL.
constexpr FixedSequence kIndexingSequences[] = {
    {op::PtrIndirect8toRL, 0, "movff INDF1,R0", 0, false},
};

}  // namespace

bool CodeGen::translateIndexing(const AbstractInstr& in) {
  if (emitFixedSequence(*this, kIndexingSequences, in)) return true;
  switch (in.opcode) {
    case op::PopAddRToP: popAddRToP(*this, in.value); return true;
    case op::AddIndexToP: addIndexToP(*this, in); return true;
    case op::MovNtoPtrIndirect: moveToElement(*this, in); return true;
    case op::AddByteSumToP: addByteSumToP(*this, in); return true;
    default: return false;
  }
}

}  // namespace vorn
