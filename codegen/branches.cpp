// Instruction selection for the control-flow side of the machine: tests that set Z,
// comparisons that push a 0/1 byte, jumps, calls and the break/continue/case label
// stacks of the function context. Jumps and calls are the macros IBRA, IBZ, IBNZ, IBC
// and ICALL; the assembler driver later gives each the shortest form that reaches.
#include "amc/abstract_instr.h"
#include "codegen/code_gen.h"
#include "codegen/function_context.h"
#include "codegen/selection.h"
#include "driver/helpers.h"

namespace vorn {

namespace {

// The comparison routines of conditions 0 to 15 by operand size; a null 1-byte entry is
// a zero test written inline. The two-operand routines replace the N-byte left operand
// by the result byte; the zero tests push the result.
struct CompareRow {
  const char* one;
  const char* two;
  const char* four;
};
// condition            1 byte      2 bytes      4 bytes
constexpr CompareRow kCompareRoutines[] = {
    /*  0 Ueq    */ {"UEQ8",     "UEQ16",     "UEQ32"},
    /*  1 Une    */ {"UNE8",     "UNE16",     "UNE32"},
    /*  2 Ule    */ {"ULE8",     "ULE16",     "ULE32"},
    /*  3 Uge    */ {"UGE8",     "UGE16",     "UGE32"},
    /*  4 Ult    */ {"ULT8",     "ULT16",     "ULT32"},
    /*  5 Ugt    */ {"UGT8",     "UGT16",     "UGT32"},
    /*  6 Eq     */ {"UEQ8",     "UEQ16",     "UEQ32"},
    /*  7 Ne     */ {"UNE8",     "UNE16",     "UNE32"},
    /*  8 Le     */ {"LE8",      "LE16",      "LE32"},
    /*  9 Ge     */ {"GE8",      "GE16",      "GE32"},
    /* 10 Lt     */ {"LT8",      "LT16",      "LT32"},
    /* 11 Gt     */ {"GT8",      "GT16",      "GT32"},
    /* 12 EqZero */ {nullptr,    "EQ16ZERO",  "EQ32ZERO"},
    /* 13 NeZero */ {nullptr,    "NE16ZERO",  "NE32ZERO"},
    /* 14 LeZero */ {"LE8ZERO",  "LE16ZERO",  "LE32ZERO"},
    /* 15 GtZero */ {"GT8ZERO",  "GT16ZERO",  "GT32ZERO"},
};

// CompareN: the result byte, 0 or 1, ends on top of the stack. A two-operand comparison
// changes the depth by 1 - N, a zero test or a constant condition by + 1, RTL by 0.
void compare(CodeGen& g, long k, long n) {
  if (k >= 0 && k <= cond::GtZero) {
    const CompareRow& row = kCompareRoutines[k];
    if (n == 1 && row.one != nullptr) {
      g.emitCall(row.one);
    } else if (n == 2) {
      g.emitCall(row.two);
      g.stackDepth -= 1;
    } else if (n == 4) {
      g.emitCall(row.four);
      g.stackDepth -= 3;
    }
  }
  // The byte of R that holds its sign.
  const std::string m = n < 2 ? "WREG" : "R0+" + decimalText(n - 1);
  switch (k) {
    case cond::EqZero:
    case cond::NeZero:
      if (n == 1) {
        // tstfsz skips the load of 1 when W is zero.
        g.emitInstruction("tstfsz WREG,0");
        g.emitInstruction("movlw 1");
        if (k == cond::EqZero) g.emitInstruction("xorlw 1");
        g.emitInstruction("movwf PREINC0,0");
        g.wKnown = false;
      }
      g.stackDepth += n;
      break;
    case cond::LeZero:
    case cond::GtZero:
      g.stackDepth += n;
      break;
    case cond::True:
      g.emitInstruction("clrf PREINC0,0");
      g.emitInstruction("incf INDF0,F,0");
      g.stackDepth += 1;
      break;
    case cond::False:
      g.emitInstruction("clrf PREINC0,0");
      g.stackDepth += 1;
      break;
    case cond::LtZero:
    case cond::GeZero:
      g.emitInstruction("clrf PREINC0,0");
      g.emitInstruction((k == cond::LtZero ? "btfsc " : "btfss ") + m + ",7,0");
      g.emitInstruction("incf INDF0,F,0");
      g.stackDepth += 1;
      break;
    default:
      break;
  }
}

// TestN: Z := the value is zero.
void test(CodeGen& g, const AbstractInstr& in) {
  const Centity& e = in.operand1;
  const long n = in.size;
  long c = 0;
  if (constantOperand(in, c)) {
    g.emitInstruction(c != 0 ? "bcf STATUS,Z,0" : "bsf STATUS,Z,0");
  } else if (n == 1 && isGlobal(e)) {
    const std::string s = g.symbolText(nameOf(e), 0);
    if (g.inAccessBank(e)) {
      g.emitInstruction("movf  " + s + ",W,0");
    } else {
      g.emitInstruction("movlb HIGH (" + s + "); BSR used here ");
      g.emitInstruction("movf  " + s + ",W,1");
    }
    g.wKnown = false;
  } else if (n == 1 && isStack(e)) {
    g.emitInstruction("movf " + g.stackSlot(g.stackOffset(e)) + ",F,0");
  } else if (n == 2 && isGlobal(e)) {
    const std::string s = g.symbolText(nameOf(e), 0);
    const std::string high = g.symbolText(nameOf(e), 1);
    if (g.inAccessBank(e) && g.inAccessBank(e, 1)) {
      g.emitInstruction("movf  " + s + ",W,0");
      g.emitInstruction("iorwf " + high + ",W,0");
    } else {
      g.emitInstruction("movlb HIGH (" + s + "); BSR used here ");
      g.emitInstruction("movf  " + s + ",W,1");
      g.emitInstruction("movlb HIGH (" + high + ")" + "; can cross page boundary ");
      g.emitInstruction("iorwf " + high + ",W,1");
    }
    g.wKnown = false;
  } else if (n == 2 && isStack(e) && CodeGen::beyondReach(g.stackOffset(e))) {
    g.pointFsr2At(g.stackOffset(e));
    g.emitInstruction("movf POSTINC2,W,0");
    g.emitInstruction("iorwf INDF2,W,0");
    g.wKnown = false;
  } else if (n == 2 && isStack(e)) {
    // The low byte is pushed, which moves FSR0 up by one: the same distance then
    // reaches the high byte.
    g.loadW(g.stackOffset(e));
    g.emitInstruction("movff PLUSW0,PREINC0");
    g.emitInstruction("movf PLUSW0,W,0");
    g.emitInstruction("iorwf POSTDEC0,W,0");
    g.wKnown = false;
  } else if (n == 4 && (isGlobal(e) || isStack(e))) {
    g.loadPointer(e, 0);
    g.emitInstruction("movf POSTINC1,W,0");
    for (long k = 1; k < n; ++k) g.emitInstruction("iorwf POSTINC1,W,0");
    g.wKnown = false;
  }
}

void popTest(CodeGen& g, long n) {
  g.emitInstruction("movf POSTDEC0,W,0");
  for (long k = 1; k < n; ++k) g.emitInstruction("iorwf POSTDEC0,W,0");
  g.wKnown = false;
  g.stackDepth -= n;
}

void jumpIfNotEmpty(CodeGen& g, const std::string& label) {
  if (!label.empty()) g.emitInstruction("IBRA " + label);
}

}  // namespace

bool CodeGen::translateBranch(const AbstractInstr& in) {
  CodeGen& g = *this;
  FunctionContext& frame = context();
  switch (in.opcode) {
    case op::TestN: test(g, in); break;
    case op::PopTestN: popTest(g, in.size); break;
    case op::IBAndTest8:
    case op::IBIorTest8:
    case op::IBXorTest8: {
      if (isNone(in.operand1)) {
        emitInstruction("movf INDF1,W,0");
      } else {
        translateDataMovement(AbstractInstr::makeSized(1, op::MovNtoR, in.operand1));
      }
      const char* word = in.opcode == op::IBAndTest8   ? "andlw "
                         : in.opcode == op::IBIorTest8 ? "iorlw "
                                                       : "xorlw ";
      emitInstruction(word + decimalText(in.value));
      wKnown = false;
      break;
    }
    case op::GotoLabel:
    case op::Return0: emitInstruction("IBRA " + in.text); break;
    case op::GotoLabelIf: emitInstruction((in.value != 0 ? "IBNZ " : "IBZ ") + in.text); break;
    case op::CallFunction:
      if (!isNone(in.operand1)) emitCall("C18_" + nameOf(in.operand1));
      releaseStack(in.value);
      stackDepth -= in.value;
      break;
    case op::CallTos:
      // indirect_call pops the address and calls the function there.
      emitCall("indirect_call");
      releaseStack(in.value);
      stackDepth -= 2 + in.value;
      break;
    case op::PushBreakLabel: frame.pushBreakLabel(in.text); break;
    case op::PopBreakLabel: frame.popBreakLabel(); break;
    case op::GotoBreakLabel: jumpIfNotEmpty(g, frame.topBreakLabel()); break;
    case op::PushContinueLabel: frame.pushContinueLabel(in.text); break;
    case op::PopContinueLabel: frame.popContinueLabel(); break;
    case op::GotoContinueLabel: jumpIfNotEmpty(g, frame.topContinueLabel()); break;
    case op::PushCaseLabel: frame.pushCaseLabel(in.text); break;
    case op::PopCaseLabel: frame.popCaseLabel(); break;
    case op::GotoCaseLabel:
      if (!frame.topCaseLabel().empty()) emitSwitchDispatch(frame.topCaseLabel(), in.text, in.size, in.value == 0);
      break;
    case op::PutCaseLabel:
      if (!frame.topCaseLabel().empty()) emitLabel(frame.topCaseLabel() + "_" + in.text);
      wKnown = false;
      break;
    case op::CompareN: compare(g, in.value, in.size); break;
    default: return false;
  }
  return true;
}

}  // namespace vorn
