// Instruction selection for GotoLabelIfCompare: a comparison of two N-byte operands (or
// of one with zero) that decides a jump, written inline instead of a runtime call that
// pushes a truth byte.
//
// The operands are A (the left one) and B (the right one). Every form computes A - B
// (or A - B - 1) byte by byte from the low byte, with B's byte in W and A's byte as the
// file operand of subwf / subwfb, and jumps on the carry; a signed result is read from
// N xor OV of the last byte, or, for one byte against a constant, from the carry of
// the operands with their sign bits flipped. Each byte of each operand is read exactly
// once and in the order of its bytes, so volatile operands are read as written.
//
// A must be a file register: a global (access bank or banked) or the bytes of R. A frame
// entity or a constant on the left changes sides with the relation mirrored when B is
// one; otherwise it is first copied to RTL_TMP, as is the pushed left operand (TOS).
// Frame entities beyond PLUSW0's reach take the general path: pushed, or loaded into R.
// The jumps are the macros IBRA, IBZ, IBNZ, IBC and IBNC, which the jump optimiser gives
// the shortest form; a jump after a skip may take any of them, a skip passes over both
// words of a goto.
#include "amc/abstract_instr.h"
#include "codegen/code_gen.h"
#include "codegen/selection.h"
#include "driver/helpers.h"

namespace vorn {

namespace {

enum class Relation { Eq, Ne, Lt, Ge, Gt, Le };

// What each condition of GotoLabelIfCompare asks of A and B (B is 0 for the zero forms).
struct ConditionRow {
  int condition;
  Relation relation;
  bool isSigned;
  bool againstZero;
};
// condition       relation          signed  zero
constexpr ConditionRow kConditions[] = {
    {cond::Ueq,    Relation::Eq,     false,  false},
    {cond::Une,    Relation::Ne,     false,  false},
    {cond::Ule,    Relation::Le,     false,  false},
    {cond::Uge,    Relation::Ge,     false,  false},
    {cond::Ult,    Relation::Lt,     false,  false},
    {cond::Ugt,    Relation::Gt,     false,  false},
    {cond::Eq,     Relation::Eq,     true,   false},
    {cond::Ne,     Relation::Ne,     true,   false},
    {cond::Le,     Relation::Le,     true,   false},
    {cond::Ge,     Relation::Ge,     true,   false},
    {cond::Lt,     Relation::Lt,     true,   false},
    {cond::Gt,     Relation::Gt,     true,   false},
    {cond::EqZero, Relation::Eq,     false,  true},
    {cond::NeZero, Relation::Ne,     false,  true},
    {cond::LeZero, Relation::Le,     true,   true},
    {cond::GtZero, Relation::Gt,     true,   true},
    {cond::LtZero, Relation::Lt,     true,   true},
    {cond::GeZero, Relation::Ge,     true,   true},
};

// How each relation is decided.
//   mirrored:   the relation with A and B exchanged
//   minusOne:   the chain computes A - B - 1 (bcf STATUS,C first, subwfb from byte 0),
//               else A - B (subwf, then subwfb)
//   unsigned:   the jump on the carry of the chain
//   signedSkip: after N := N xor OV, the skip that passes over IBRA unless the relation holds
//   constantStep, wordJump: one byte against a constant K, in W: sublw K + step computes
//               K + step - A with the carry set when A <= K + step; the jump on it
//   equality:   xorwf / iorwf and the jump on Z
struct RelationRow {
  Relation relation;
  Relation mirrored;
  bool minusOne;
  const char* unsignedJump;
  const char* signedSkip;
  int constantStep;
  const char* byteJump;
};
// relation      mirrored       A-B-1  unsigned  signed    K step  byte jump
constexpr RelationRow kRelations[] = {
    {Relation::Eq, Relation::Eq, false, "IBZ ",   nullptr,  0,      "IBZ "},
    {Relation::Ne, Relation::Ne, false, "IBNZ ",  nullptr,  0,      "IBNZ "},
    {Relation::Lt, Relation::Gt, false, "IBNC ",  "btfsc",  -1,     "IBC "},
    {Relation::Ge, Relation::Le, false, "IBC ",   "btfss",  -1,     "IBNC "},
    {Relation::Gt, Relation::Lt, true,  "IBC ",   "btfss",  0,      "IBNC "},
    {Relation::Le, Relation::Ge, true,  "IBNC ",  "btfsc",  0,      "IBC "},
};

const RelationRow& rowOf(Relation r) {
  for (const RelationRow& row : kRelations)
    if (row.relation == r) return row;
  return kRelations[0];
}

bool isEquality(Relation r) { return r == Relation::Eq || r == Relation::Ne; }

// Where an operand is, for this translation.
enum class Kind {
  Access,    // global in the access bank
  Banked,    // global elsewhere: movlb, then access bit 1
  Frame,     // local or parameter, through PLUSW0
  Constant,  // its value
  Tos,       // pushed: the N bytes on top of the stack, popped by the comparison
  R,         // the value register: W for one byte, R0... for more
  Temp,      // copied to RTL_TMP
};

struct Operand {
  Kind kind;
  Centity e;
  long value = 0;
};

Operand operandOf(CodeGen& g, const Centity& e, Kind whenNone) {
  if (isNone(e)) return {whenNone, e};
  if (isConstant(e)) return {Kind::Constant, e, valueOf(e)};
  if (isStack(e)) return {Kind::Frame, e};
  return {g.inAccessBank(e) ? Kind::Access : Kind::Banked, e};
}

// A and B of the table's forms: A is reached as a file register.
bool isFile(const Operand& o, long n) {
  return o.kind == Kind::Access || o.kind == Kind::Banked || o.kind == Kind::Temp || (o.kind == Kind::R && n > 1);
}
bool isVolatileOperand(const Operand& o) { return o.e && o.e->type && o.e->type->isVolatile; }

std::string tempByte(long k) { return k == 0 ? "RTL_TMP" : "RTL_TMP+" + decimalText(k); }
std::string registerByte(long k) { return k == 0 ? "R0" : "R0+" + decimalText(k); }

// The byte k of the operand in W. The moves set Z and N from the byte; a constant's
// movlw sets nothing.
void loadByte(CodeGen& g, const Operand& o, long k, long n) {
  switch (o.kind) {
    case Kind::Access:
    case Kind::Banked: {
      const CodeGen::Banked b = g.bankedSymbol(o.e, k);
      g.emitInstruction("movf " + b.symbol + ",W," + b.access);
      g.wKnown = false;
      break;
    }
    case Kind::Frame:
      g.emitInstruction("movf " + g.stackSlot(g.stackOffset(o.e) + k) + ",W,0");
      g.wKnown = false;
      break;
    case Kind::Constant: g.loadW(byteOf(o.value, static_cast<int>(k))); break;
    case Kind::Tos:
      // Only a one-byte value is loaded from the stack: it is popped.
      g.emitInstruction("movf POSTDEC0,W,0");
      g.stackDepth -= 1;
      g.wKnown = false;
      break;
    case Kind::R:
      if (n > 1) g.emitInstruction("movf " + registerByte(k) + ",W,0");
      g.wKnown = false;
      break;
    case Kind::Temp:
      g.emitInstruction("movf " + tempByte(k) + ",W,0");
      g.wKnown = false;
      break;
  }
}

// "register<middle>,access" of byte k of a file operand, its bank selected: middle ",W"
// for a result in W, ",7" for the sign bit.
std::string fileByte(CodeGen& g, const Operand& o, long k, const std::string& middle) {
  if (o.kind == Kind::Temp) return tempByte(k) + middle + ",0";
  if (o.kind == Kind::R) return registerByte(k) + middle + ",0";
  const CodeGen::Banked b = g.bankedSymbol(o.e, k);
  return b.symbol + middle + "," + b.access;
}

// The operand copied to RTL_TMP: a pushed value is popped from its high byte down.
void stage(CodeGen& g, Operand& o, long n) {
  if (o.kind == Kind::Tos) {
    for (long k = n - 1; k >= 0; --k) g.emitInstruction("movff POSTDEC0," + tempByte(k));
    g.stackDepth -= static_cast<int>(n);
  } else if (o.kind == Kind::Frame) {
    for (long k = 0; k < n; ++k) g.emitInstruction("movff " + g.stackSlot(g.stackOffset(o.e) + k) + "," + tempByte(k));
  } else if (o.kind == Kind::Constant) {
    for (long k = 0; k < n; ++k) {
      g.loadW(byteOf(o.value, static_cast<int>(k)));
      g.emitInstruction("movwf " + tempByte(k) + ",0");
    }
  } else {
    return;
  }
  o.kind = Kind::Temp;
}

bool farFrame(CodeGen& g, const Operand& o) {
  return o.kind == Kind::Frame && CodeGen::beyondReach(g.stackOffset(o.e));
}

// The largest value of n bytes, signed or not.
long maximumOf(long n, bool isSigned) {
  const long bits = 8 * n - (isSigned ? 1 : 0);
  return static_cast<long>((1ULL << bits) - 1);
}

void jumpUnlessSkipped(CodeGen& g, const char* skip, const std::string& bit, const std::string& label) {
  g.emitInstruction(std::string(skip) + " " + bit);
  g.emitInstruction("IBRA " + label);
}

// One byte against a constant, in W: with the sign bits flipped a signed order is the
// unsigned order. `setsZ`: loading A set Z from it.
void byteAgainstConstant(CodeGen& g, Operand a, long k, Relation r, bool isSigned, const std::string& label) {
  const bool setsZ = a.kind != Kind::Constant && a.kind != Kind::R;
  loadByte(g, a, 0, 1);
  const RelationRow& row = rowOf(r);
  if (isEquality(r)) {
    if ((k & 0xFF) != 0 || !setsZ) g.emitInstruction("xorlw " + decimalText(k & 0xFF));
    g.emitInstruction(row.byteJump + label);
    g.wKnown = false;
    return;
  }
  long bound = k & 0xFF;
  if (isSigned) {
    g.emitInstruction("xorlw 0x80");
    bound ^= 0x80;
  }
  bound += row.constantStep;
  if (bound < 0) {
    // A < 0 (flipped: the smallest value) never holds, A >= it always does.
    if (r == Relation::Ge) g.emitInstruction("IBRA " + label);
    g.wKnown = false;
    return;
  }
  g.emitInstruction("sublw " + decimalText(bound));
  g.emitInstruction(row.byteJump + label);
  g.wKnown = false;
}

// A against zero, where reading fewer bytes is right: equality by or-ing the bytes, the
// sign by its bit. False when the table's chain is to do it.
bool againstZero(CodeGen& g, Operand& a, long n, Relation r, bool isVolatile, const std::string& label) {
  if (isEquality(r)) {
    const char* jump = rowOf(r).unsignedJump;
    if (a.kind == Kind::Frame && n <= 2) {
      AbstractInstr test = AbstractInstr::makeSized(static_cast<int32_t>(n), op::TestN, a.e);
      g.translateInstruction(test);
    } else if (a.kind == Kind::Tos) {
      g.emitInstruction("movf POSTDEC0,W,0");
      for (long k = 1; k < n; ++k) g.emitInstruction("iorwf POSTDEC0,W,0");
      g.stackDepth -= static_cast<int>(n);
    } else if (a.kind == Kind::R && n == 1) {
      g.emitInstruction("iorlw 0");
    } else {
      stage(g, a, n);
      g.emitInstruction("movf " + fileByte(g, a, 0, ",W"));
      for (long k = 1; k < n; ++k) g.emitInstruction("iorwf " + fileByte(g, a, k, ",W"));
    }
    g.emitInstruction(jump + label);
    g.wKnown = false;
    return true;
  }
  if ((r != Relation::Lt && r != Relation::Ge) || (isVolatile && n > 1)) return false;
  const char* skip = r == Relation::Lt ? "btfsc" : "btfss";
  if (a.kind == Kind::Access || a.kind == Kind::Banked || (a.kind == Kind::R && n > 1)) {
    jumpUnlessSkipped(g, skip, fileByte(g, a, n - 1, ",7"), label);
    return true;
  }
  if (a.kind == Kind::Tos) {
    g.emitInstruction("movf POSTDEC0,W,0");
    for (long k = 1; k < n; ++k) g.emitInstruction("movf POSTDEC0,F,0");
    g.stackDepth -= static_cast<int>(n);
  } else if (a.kind != Kind::R) {
    loadByte(g, a, n - 1, n);
  }
  g.wKnown = false;
  jumpUnlessSkipped(g, skip, "WREG,7,0", label);
  return true;
}

}  // namespace

bool CodeGen::translateCompareBranch(const AbstractInstr& in) {
  if (!in.is(op::GotoLabelIfCompare)) return false;
  CodeGen& g = *this;
  const ConditionRow* condition = nullptr;
  for (const ConditionRow& row : kConditions)
    if (row.condition == in.value) condition = &row;
  if (condition == nullptr) return true;
  const long n = in.size;
  const std::string& label = in.text;
  Relation r = condition->relation;
  const bool isSigned = condition->isSigned;

  Operand a = operandOf(g, in.operand1, condition->againstZero ? Kind::R : Kind::Tos);
  Operand b = condition->againstZero ? Operand{Kind::Constant, Centity(), 0} : operandOf(g, in.operand2, Kind::R);
  const bool isVolatile = isVolatileOperand(a) || isVolatileOperand(b);

  // Beyond PLUSW0's reach the operands take the general path: A pushed, B in R.
  if (farFrame(g, a) || farFrame(g, b)) {
    if (a.kind != Kind::Tos && a.kind != Kind::R) {
      translateDataMovement(AbstractInstr::makeSized(static_cast<int32_t>(n), op::PushN, a.e));
      a = {Kind::Tos, Centity()};
    }
    if (farFrame(g, b)) {
      stage(g, a, n);
      translateDataMovement(AbstractInstr::makeSized(static_cast<int32_t>(n), op::MovNtoR, b.e));
      b = {Kind::R, Centity()};
    }
  }

  if (b.kind == Kind::Constant && b.value == 0 && condition->againstZero &&
      againstZero(g, a, n, r, isVolatile, label))
    return true;
  if (n == 1 && b.kind == Kind::Constant && a.kind != Kind::Constant) {
    byteAgainstConstant(g, a, b.value, r, isSigned, label);
    return true;
  }
  if (!isFile(a, n)) {
    if (isFile(b, n) && a.kind != Kind::Tos) {
      std::swap(a, b);
      r = rowOf(r).mirrored;
    } else {
      stage(g, a, n);
    }
  }
  const RelationRow& row = rowOf(r);

  if (isEquality(r)) {
    for (long k = 0; k < n; ++k) {
      // A zero byte of a constant: the byte of A itself.
      if (b.kind == Kind::Constant && byteOf(b.value, static_cast<int>(k)) == 0) {
        g.emitInstruction("movf " + fileByte(g, a, k, ",W"));
      } else {
        loadByte(g, b, k, n);
        g.emitInstruction("xorwf " + fileByte(g, a, k, ",W"));
      }
      g.wKnown = false;
      if (n > 1 && k == 0) g.emitInstruction("movwf PRODL,0");
      if (k > 0 && k < n - 1) g.emitInstruction("iorwf PRODL,F,0");
      if (k > 0 && k == n - 1) g.emitInstruction("iorwf PRODL,W,0");
    }
    g.emitInstruction(row.unsignedJump + label);
    g.wKnown = false;
    return true;
  }

  bool minusOne = row.minusOne;
  const long mask = maximumOf(n, false);
  if (minusOne && b.kind == Kind::Constant && (b.value & mask) != maximumOf(n, isSigned)) {
    // A > K is A >= K + 1, A <= K is A < K + 1, for a K below the largest value: the
    // chain then needs no borrow in.
    b.value = (b.value & mask) + 1;
    r = r == Relation::Gt ? Relation::Ge : Relation::Lt;
    minusOne = false;
  }
  const RelationRow& decided = rowOf(r);
  if (minusOne) g.emitInstruction("bcf STATUS,C,0");
  for (long k = 0; k < n; ++k) {
    loadByte(g, b, k, n);
    g.emitInstruction(((k == 0 && !minusOne) ? "subwf " : "subwfb ") + fileByte(g, a, k, ",W"));
    g.wKnown = false;
  }
  g.wKnown = false;
  if (!isSigned) {
    g.emitInstruction(decided.unsignedJump + label);
    return true;
  }
  g.emitInstruction("btfsc STATUS,OV,0");
  g.emitInstruction("btg STATUS,N,0");
  jumpUnlessSkipped(g, decided.signedSkip, "STATUS,N,0", label);
  return true;
}

}  // namespace vorn
