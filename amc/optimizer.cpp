// The abstract-code optimiser.
//
// Each pass walks the list with a scan position a; the window is a and the next one,
// two or three live instructions b, c, d (comments, TouchStack and marked instructions
// are looked through). The rules of the pass are tried in table order and the first
// that matches is applied: its rewrite changes fields in place, then the instructions
// of its Erase column are unlinked at once, and the scan goes on as its Then column
// says. Rules that must leave positions valid for later searches mark instructions
// Deleted instead; purgeDeleted erases them at the end of the iteration. No rule adds
// an instruction.
//
// Notation of the tables: a pattern is an opcode and a size (any size when left out);
// kAnyOp matches every instruction, kJumpOp every unconditional jump. "const v" is
// AbstractInstr::constantValue.
#include "amc/optimizer.h"

#include <cstdlib>
#include <iterator>
#include <set>
#include <utility>

#include "amc/byte_sum_index.h"
#include "amc/compare_jumps.h"
#include "amc/count_down.h"
#include "amc/divmod.h"
#include "amc/jump_threading.h"

#include "amc/wide_multiply.h"

namespace vorn {

namespace {

using Position = CodeList::Position;

constexpr int32_t kAnySize = -1;
constexpr int32_t kAnyOp = -1;
constexpr int32_t kJumpOp = -2;

struct Pattern {
  int32_t opcode;
  int32_t size;
  constexpr Pattern(int32_t code = kAnyOp, int32_t n = kAnySize) : opcode(code), size(n) {}

  bool matches(const AbstractInstr& in) const {
    if (opcode == kJumpOp) return in.isJump();
    if (opcode != kAnyOp && in.opcode != opcode) return false;
    return size == kAnySize || in.size == size;
  }
};

// Where the scan goes on after a rule: at a again, at b, or at the instruction that
// followed a, b or c before the rule was applied (live or not).
enum class Then { Stay, ToB, AfterA, AfterB, AfterC };

// The Erase column: which window members are unlinked after the rewrite.
constexpr unsigned kNone = 0, kA = 1, kB = 2, kC = 4, kD = 8;

struct Window {
  CodeList& list;
  Position a, b, c, d;
};

using When = bool (*)(const Window&);
// Changes fields; false when it decided to change nothing (nothing counted, scan to b).
using Rewrite = bool (*)(Window&);

template <int W>
struct Rule {
  int number;
  Pattern at[W];
  When when;        // nullptr: no further condition
  Rewrite rewrite;  // nullptr: nothing but the erasures
  unsigned erase;
  Then then;
  const char* why;  // why the rewrite computes the same
};

// ---------------------------------------------------------------------------------------
// Conditions

bool constant(const AbstractInstr& in, int32_t& v) { return in.constantValue(v); }
bool isConstantOf(const AbstractInstr& in, int32_t wanted) {
  int32_t v = 0;
  return in.constantValue(v) && v == wanted;
}
bool noConstant(const AbstractInstr& in) {
  int32_t v = 0;
  return !in.constantValue(v);
}
// A pushed 2-byte value that MovToP can load as it stands: a constant, or a pointer
// variable; a function's name would be read as a RAM address.
bool loadableIntoP(const AbstractInstr& in) { return !in.operand1 || !in.operand1->isFunction(); }
// A pointer held in a variable, so that MovToP's K is free for the offset.
bool pointerVariable(const AbstractInstr& in) {
  return in.operand1 && !in.operand1->isFunction() && !in.operand1->isConstant();
}

// An object of a volatile type: each access the source makes to it is made, once and in
// order, so no rule drops, narrows, merges or moves one.
bool isVolatile(const Centity& e) { return e && e->type && e->type->isVolatile; }

bool sameNab(const Window& w) { return w.a->size == w.b->size; }
bool sameNbc(const Window& w) { return w.b->size == w.c->size; }
bool sameTab(const Window& w) { return w.a->text == w.b->text; }
bool aIntoP(const Window& w) { return loadableIntoP(*w.a); }
bool aPointerVariable(const Window& w) { return pointerVariable(*w.a); }
bool aKPositive(const Window& w) { return w.a->value > 0; }
bool aKOne(const Window& w) { return w.a->value == 1; }
bool aConstantEntityOne(const Window& w) {
  return w.a->operand1 && w.a->operand1->isConstant() && w.a->operand1->value == 1;
}
bool bothGlobal(const Window& w) {
  return w.a->operand1 && w.a->operand1->isGlobal() && w.b->operand1 && w.b->operand1->isGlobal();
}
// The cast narrows exactly the value just pushed, which is not a volatile object's:
// each of its bytes is read.
bool narrowsPushed(const Window& w) {
  return w.b->size < w.b->value && w.a->size == w.b->value && !isVolatile(w.a->operand1);
}
// x = x, of an x that is not volatile: reading and writing it again is nothing.
bool selfMove(const Window& w) {
  return w.b->operand1 && w.b->operand1 == w.b->operand2 && !isVolatile(w.b->operand1);
}
// The first of two loads is dropped only when it reads no volatile object.
bool aDroppable(const Window& w) { return !isVolatile(w.a->operand1); }
bool sameNabDroppable(const Window& w) { return sameNab(w) && aDroppable(w); }
bool bKOne(const Window& w) { return w.b->value == 1; }
bool constantStore(const Window& w) { return !noConstant(*w.a) && w.a->size == w.c->size; }
bool smallConstantStore(const Window& w) { return constantStore(w) && w.a->size <= 4; }
// BAndN and its kin carry a constant only when immediate; otherwise they use R.
bool variableWithImmediate(const Window& w) { return noConstant(*w.a) && w.b->immediate; }
bool bImmediate(const Window& w) { return w.b->immediate; }
bool wordStore(const Window& w) { return w.d->size == 2; }
bool sameNcd(const Window& w) { return w.c->size == w.d->size; }

// A constant right operand of a 2- or 4-byte product that is a byte once taken modulo
// the size: the product needs one partial product per byte of the left operand.
// A product that may be an element's offset (MulN 2, PopNR 2, then the sum with the
// address: AddN 2 or PopAddRToP) is left to the address sum, which takes the scale
// itself when the base is an address.
bool scalesAnAddress(const Window& w) {
  Position next = w.b;
  if (!w.list.nextLive(next) || !next->is(op::PopNR, 2)) return false;
  return w.list.nextLive(next) && (next->is(op::PopAddRToP) || next->is(op::AddN, 2));
}
bool byteMultiplier(const Window& w) {
  int32_t v = 0;
  if (!constant(*w.a, v) || (w.b->size != 2 && w.b->size != 4) || scalesAnAddress(w)) return false;
  if (w.a->is(op::MovNtoR) && w.a->size != w.b->size) return false;
  const uint32_t bits = w.b->size == 2 ? 0xFFFFu : 0xFFFFFFFFu;
  return (static_cast<uint32_t>(v) & bits) <= 0xFF;
}

// The three sizes of a comparison with zero agree.
bool sameNabc(const Window& w) { return w.a->size == w.b->size && w.b->size == w.c->size; }
bool equality(const AbstractInstr& compare) {
  return compare.value == cond::Eq || compare.value == cond::Ueq;
}
bool inequality(const AbstractInstr& compare) {
  return compare.value == cond::Ne || compare.value == cond::Une;
}
// The test of a comparison for equality with zero becomes an LNotN and a TestN; the
// LNotN is only right when a statement's CleanStack and GotoLabelIf follow, whose jump
// rule 7 of the quadruplets then inverts, dropping the LNotN. Before the jumps of &&,
// || and ?: it would stay and negate bytes that are not on the stack.
bool lnotFoldsIntoJump(const Window& w) {
  Position e = w.d;
  if (!w.list.nextLive(e) || !e->is(op::CleanStack)) return false;
  return w.list.nextLive(e) && e->is(op::GotoLabelIf);
}
bool zeroOnRightEqual(const Window& w) {
  return sameNabc(w) && isConstantOf(*w.b, 0) && equality(*w.c) && noConstant(*w.a) && lnotFoldsIntoJump(w);
}
bool zeroOnLeftEqual(const Window& w) {
  return sameNabc(w) && isConstantOf(*w.a, 0) && equality(*w.c) && noConstant(*w.b) && lnotFoldsIntoJump(w);
}
bool zeroOnRightUnequal(const Window& w) { return sameNabc(w) && isConstantOf(*w.b, 0) && inequality(*w.c); }
bool zeroOnLeftUnequal(const Window& w) { return sameNabc(w) && isConstantOf(*w.a, 0) && inequality(*w.c); }
bool lnotOfVariable(const Window& w) { return sameNab(w) && noConstant(*w.b); }

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A range of code can go when no jump from outside it lands inside: no label defined in
// it is the target of a jump elsewhere (a goto into a dead branch), and no case label of
// an enclosing switch lies in it.
bool closedRange(CodeList& list, Position from, Position to) {
  std::set<std::string> labels;
  int caseDepth = 0;
  Position end = std::next(to);
  for (Position p = from; p != end; ++p) {
    if (p->is(op::PutLabel)) labels.insert(p->text);
    if (p->is(op::PushCaseLabel)) ++caseDepth;
    if (p->is(op::PopCaseLabel)) --caseDepth;
    if (p->is(op::PutCaseLabel) && caseDepth <= 0) return false;
  }
  bool inside = false;
  for (Position p = list.begin(); p != list.end(); ++p) {
    if (p == from) inside = true;
    const bool jumps = p->is(op::GotoLabel) || p->is(op::GotoLabelIf) || p->is(op::GotoLabelIfCompare);
    if (!inside && jumps && labels.count(p->text)) return false;
    if (p == to) inside = false;
  }
  return true;
}

// do … while (0): the jump back is never taken.
bool doWhileZero(const Window& w) {
  return isConstantOf(*w.a, 0) && w.c->value == 1 && contains(w.c->text, "_loop");
}
// while (1): the exit jump is never taken.
bool whileForever(const Window& w) {
  int32_t v = 0;
  return constant(*w.a, v) && v != 0 && w.c->value == 0 && contains(w.c->text, "_exit");
}
// while (0): the exit jump is always taken, over a body that nothing else enters.
bool whileNever(const Window& w) {
  if (!isConstantOf(*w.a, 0) || w.c->value != 0 || !contains(w.c->text, "_exit")) return false;
  Position label = w.c;
  return findForward(w.list, label, op::PutLabel, w.c->text) && closedRange(w.list, w.c, label);
}
bool constantIfCondition(const Window& w) {
  int32_t v = 0;
  return constant(*w.a, v) && (contains(w.c->text, "_else") || contains(w.c->text, "_endif"));
}

// A test of one bit jumps on the bit alone when W and Z, which the test sets, are not
// read where control goes on: after the jump and at its target, the next instruction
// past labels, the like and unconditional jumps is one that sets them before any use
// (or leaves the function, whose value a return statement has already put in R). Any
// other, the test stays.
constexpr int32_t kIgnoresTestResult[] = {
    op::PushN,     op::PushAddr,  op::MovN,       op::Mov8toR,      op::Mov8toRL,     op::MovNtoR,
    op::MovToP,    op::MovAddrToP, op::MovConst16toR, op::MovCstNTOPtrIndirect, op::TestN,
    op::IBAndTest8, op::IBIorTest8, op::IBXorTest8, op::IncN,       op::DecN,         op::SetBit8,
    op::ClearBit8, op::ToggleBit8, op::GotoLabelIfBitSet, op::GotoLabelIfBitClear,  op::ExitFunction,
    op::CallFunction, op::PushPtrIndirectN, op::PopTestN, op::PopNto, op::Inc8TOS,  op::Dec8TOS,
};
// Jumps followed to their label before giving up.
constexpr int kJumpsFollowed = 8;
// Looked through: they write no code that reads W or Z (CleanStack at most pops, which
// sets Z itself; the inline shifts read and write bytes and C only, and W as an offset).
constexpr int32_t kPassesTestResultOn[] = {
    op::PutLabel, op::CleanStack, op::PushBreakLabel, op::PopBreakLabel, op::PushContinueLabel,
    op::PopContinueLabel, op::LshiftConstNU, op::RshiftConstNU, op::RshiftConstN, op::IPLshiftConstNU,
    op::IPRshiftConstNU, op::IPRshiftConstN,
};
bool passesOn(const AbstractInstr& in) {
  if (!in.isLive()) return true;
  for (int32_t opcode : kPassesTestResultOn)
    if (in.is(opcode)) return true;
  return false;
}
bool ignoresTestResult(CodeList& list, Position p) {
  for (int jumps = 0; jumps <= kJumpsFollowed; ++jumps) {
    while (p != list.end() && passesOn(*p)) ++p;
    if (p == list.end()) return false;
    if (!p->is(op::GotoLabel) && !p->is(op::Return0)) {
      for (int32_t opcode : kIgnoresTestResult)
        if (p->is(opcode)) return true;
      return false;
    }
    const std::string label = p->text;
    p = list.begin();
    if (!findForward(list, p, op::PutLabel, label)) return false;
  }
  return false;
}
// The test at a and its jump, right after it or past a CleanStack.
bool singleBitJump(const Window& w, Position jump) {
  const int32_t mask = w.a->value & 0xFF;
  if (mask == 0 || (mask & (mask - 1)) != 0) return false;
  const Centity& e = w.a->operand1;
  if (e != 0 && !e->isGlobal() && !e->isOnStack()) return false;
  Position target = w.list.begin();
  if (!findForward(w.list, target, op::PutLabel, jump->text)) return false;
  return ignoresTestResult(w.list, std::next(jump)) && ignoresTestResult(w.list, std::next(target));
}
bool singleBitJumpB(const Window& w) { return singleBitJump(w, w.b); }
bool singleBitJumpC(const Window& w) { return singleBitJump(w, w.c); }

// ---------------------------------------------------------------------------------------
// Rewrites

void mark(Position p) { p->opcode = op::Deleted; }
// An AddCst8TOS16 whose constant no longer fits a byte takes the 16-bit form.
void widenIfNeeded(AbstractInstr& in) {
  if (in.value < 0 || in.value > 255) in.opcode = op::AddCst16TOS16;
}

bool aMovToP(Window& w) { w.a->opcode = op::MovToP; return true; }
bool aMovN(Window& w) { w.a->opcode = op::MovN; w.a->operand2 = w.b->operand1; return true; }
bool aMovToPbPushIndirect(Window& w) {
  w.a->opcode = op::MovToP;
  w.b->opcode = op::PushPtrIndirectN;
  return true;
}
bool aPtrIndirectToR(Window& w) { w.a->opcode = op::PtrIndirectNtoR; return true; }
bool aMovAddrToP(Window& w) { w.a->opcode = op::MovAddrToP; return true; }
bool aIndirectPopNR(Window& w) { w.a->opcode = op::IndirectPopNR; return true; }
bool aIndirectPop8RL(Window& w) { w.a->opcode = op::IndirectPop8RL; return true; }
bool aMovNtoR(Window& w) { w.a->opcode = op::MovNtoR; return true; }
bool aPtrIndirect8toRL(Window& w) { w.a->opcode = op::PtrIndirect8toRL; w.a->size = 0; return true; }
bool callLeavesResultByte(Window& w) {
  w.a->value -= 1;
  w.b->opcode = op::Mov8RLtoTos;
  return true;
}
bool callLeavesResult(Window& w) {
  if (w.b->size == 1 || w.b->size > w.a->value) return false;
  w.a->value -= w.b->size;
  w.b->opcode = op::MovNRtoTos;
  return true;
}
bool bMovRtoN(Window& w) { w.b->opcode = op::MovRtoN; return true; }
bool aMovRLto8(Window& w) { w.a->opcode = op::MovRLto8; w.a->operand1 = w.b->operand1; return true; }
bool aMovGlobAddr(Window& w) {
  w.a->opcode = op::MovGlobAddrToGlob16;
  w.a->operand2 = w.b->operand1;
  return true;
}
bool aTestN(Window& w) { w.a->opcode = op::TestN; return true; }
bool aNarrowed(Window& w) { w.a->size = w.b->size; return true; }
bool aMovPtrIndirectNto(Window& w) {
  w.a->opcode = op::MovPtrIndirectNto;
  w.a->operand1 = w.b->operand1;
  return true;
}
bool bInc16(Window& w) { w.b->opcode = op::Inc16TOS; return true; }
bool bDec16(Window& w) { w.b->opcode = op::Dec16TOS; return true; }
bool aMov8toRL(Window& w) { w.a->opcode = op::Mov8toRL; return true; }
bool aAddBK(Window& w) { w.a->value += w.b->value; return true; }
bool aMovPTo2(Window& w) {
  w.a->opcode = op::MovPTo2;
  w.a->operand1 = w.b->operand1;
  w.a->value = 0;
  w.a->size = 0;
  return true;
}
bool aAddOneWiden(Window& w) { w.a->value += 1; widenIfNeeded(*w.a); return true; }
bool aAddBKWiden(Window& w) { w.a->value += w.b->value; widenIfNeeded(*w.a); return true; }
bool aAddCst16(Window& w) { w.a->opcode = op::AddCst16TOS16; return true; }
bool aAddCst16Sum(Window& w) {
  w.a->opcode = op::AddCst16TOS16;
  w.a->value += w.b->value;
  return true;
}
bool aPopPbMovPtrIndirect(Window& w) {
  w.a->opcode = op::PopP;
  w.b->opcode = op::MovPtrIndirectNto;
  return true;
}
bool aAddOne(Window& w) { w.a->value += 1; return true; }
bool aMovAddrToR(Window& w) { w.a->opcode = op::MovAddrToR; return true; }
bool aIndirectN(Window& w) { w.a->opcode = op::IndirectN; return true; }

// The operands of a widening product named in the MulWideN itself: variables that are
// read where they are (twice each, so none volatile).
bool twoVariables(const Window& w) {
  for (const AbstractInstr* in : {&*w.a, &*w.b}) {
    const Centity& e = in->operand1;
    if (!e || e->isConstant() || e->isFunction() || isVolatile(e)) return false;
  }
  return true;
}
bool cMultipliesOperands(Window& w) {
  w.c->operand1 = w.a->operand1;
  w.c->operand2 = w.b->operand1;
  return true;
}

bool bByteMultiplier(Window& w) {
  int32_t v = 0;
  w.a->constantValue(v);
  w.b->setImmediate(v & 0xFF);
  return true;
}

// Triplets.
bool offsetLoadThroughP(Window& w) {
  w.a->opcode = op::MovToP;
  w.a->value = w.b->value;
  w.a->size = 0;
  w.b->opcode = op::PushPtrIndirectN;
  w.b->size = w.c->size;
  w.b->value = 0;
  return true;
}
bool pointerFromPointee(Window& w) {
  w.a->opcode = op::MovPtrIndirectToPtr;
  w.a->value = 0;
  w.a->size = 0;
  w.b->opcode = op::AddCst16Ptr;
  return true;
}
bool aMovToPOffset(Window& w) {
  w.a->opcode = op::MovToP;
  w.a->value = w.b->value;
  w.a->size = 0;
  return true;
}
bool aAddCst16Ptr(Window& w) {
  w.a->opcode = op::AddCst16Ptr;
  w.a->value = w.b->value;
  w.a->size = 0;
  return true;
}
bool cStoreConstant(Window& w) {
  int32_t v = 0;
  w.a->constantValue(v);
  w.c->opcode = op::MovCstNTOPtrIndirect;
  w.c->size = w.a->size;
  w.c->value = v;
  return true;
}
bool wordLoadThroughP(Window& w) {
  w.a->opcode = op::MovToP;
  w.a->value = w.b->value;
  w.a->size = 0;
  w.b->opcode = op::PushPtrIndirectN;
  w.b->size = w.c->size;
  return true;
}
bool addressCopy(Window& w) {
  w.a->opcode = op::MovAddrToP;
  w.a->size = 0;
  w.c->opcode = op::MovPtrIndirectNto;
  return true;
}
bool aMovAddrToPSum(Window& w) {
  w.a->opcode = op::MovAddrToP;
  w.a->size = 0;
  w.a->value += w.b->value;
  return true;
}
bool testBits(Window& w, int32_t opcode, bool throughP) {
  int32_t v = 0;
  w.b->constantValue(v);
  w.a->opcode = opcode;
  w.a->value = v;
  if (throughP) w.a->operand1 = 0;
  return true;
}
bool andTest(Window& w) { return testBits(w, op::IBAndTest8, false); }
bool orTest(Window& w) { return testBits(w, op::IBIorTest8, false); }
bool xorTest(Window& w) { return testBits(w, op::IBXorTest8, false); }
bool andTestP(Window& w) { return testBits(w, op::IBAndTest8, true); }
bool orTestP(Window& w) { return testBits(w, op::IBIorTest8, true); }
bool xorTestP(Window& w) { return testBits(w, op::IBXorTest8, true); }
bool widenByte(Window& w, int32_t sign) {
  w.a->opcode = op::Mov8toRL;
  w.b->opcode = op::ExtendRL;
  w.b->value = sign;
  return true;
}
bool zeroExtendByte(Window& w) { return widenByte(w, 0); }
bool signExtendByte(Window& w) { return widenByte(w, 1); }

// if with a constant condition: keeps the branch that runs, drops the other and the
// labels. The CleanStack between test and jump stays.
bool constantIf(Window& w) {
  CodeList& list = w.list;
  int32_t v = 0;
  w.a->constantValue(v);
  const std::string target = w.c->text;
  const std::string base = target.substr(0, target.rfind('_'));
  const std::string endif = base + "_endif";
  const bool taken = (w.c->value != 0) == (v != 0);
  if (taken) {
    Position label = w.a;
    if (!findForward(list, label, op::PutLabel, target) || !closedRange(list, w.c, label)) return false;
    mark(w.a);
    markRange(list, w.c, label);
    Position end = label;
    if (findForward(list, end, op::PutLabel, endif)) mark(end);
    return true;
  }
  mark(w.a);
  mark(w.c);
  if (contains(target, "_else")) {
    Position jump = w.a;
    if (findForward(list, jump, op::GotoLabel, endif)) {
      Position end = jump;
      if (findForward(list, end, op::PutLabel, endif)) {
        // An else part that a goto enters stays, with the jump over it.
        if (closedRange(list, jump, end)) markRange(list, jump, end);
        return true;
      }
    }
  }
  Position end = w.a;
  if (findForward(list, end, op::PutLabel, endif)) mark(end);
  return true;
}
bool markAC(Window& w) { mark(w.a); mark(w.c); return true; }
bool dropDeadLoop(Window& w) {
  Position label = w.c;
  findForward(w.list, label, op::PutLabel, w.c->text);  // found: the condition says so
  mark(w.a);
  markRange(w.list, w.c, label);
  return true;
}
// K of the jump: 0 jumps when the masked byte is zero, that is when the bit is clear.
bool bitJump(Window& w, Position jump) {
  int32_t bit = 0;
  while ((w.a->value & (1 << bit)) == 0) ++bit;  // the mask has one bit of its low byte
  jump->opcode = jump->value == 0 ? op::GotoLabelIfBitClear : op::GotoLabelIfBitSet;
  jump->operand1 = w.a->operand1;
  jump->value = bit;
  return true;
}
bool bitJumpB(Window& w) { return bitJump(w, w.b); }
bool bitJumpC(Window& w) { return bitJump(w, w.c); }
bool switchByteToW(Window& w) { w.a->opcode = op::Mov8toR; mark(w.c); return true; }
bool popByteToW(Window& w) { w.a->opcode = op::Pop8R; mark(w.c); return true; }

// Quadruplets.
bool pointerPlusConstant(Window& w) { w.a->opcode = op::MovToP; w.a->value = w.b->value; return true; }
bool wordThroughPointee(Window& w) {
  w.a->opcode = op::MovPtrIndirectToPtr;
  w.a->value = 0;
  w.a->size = 0;
  w.b->opcode = op::AddCst16Ptr;
  w.d->opcode = op::MovPtrIndirectNto;
  return true;
}
bool memberCopy(Window& w) {
  w.a->opcode = op::MovAddrToP;
  w.b->opcode = op::AddCst16Ptr;
  w.d->opcode = op::MovPtrIndirectNto;
  return true;
}
bool invertJump(Window& w) { w.d->value = w.d->value == 0 ? 1 : 0; return true; }
bool equalZeroRight(Window& w) {
  w.b->opcode = op::TestN;
  w.b->operand1 = w.a->operand1;
  w.a->opcode = op::LNotN;
  w.a->operand1 = 0;
  w.a->value = 0;
  return true;
}
bool equalZeroLeft(Window& w) {
  w.b->opcode = op::TestN;
  w.a->opcode = op::LNotN;
  w.a->operand1 = 0;
  w.a->value = 0;
  return true;
}
bool unequalZeroRight(Window& w) { w.a->opcode = op::TestN; return true; }
bool unequalZeroLeft(Window& w) {
  w.a->opcode = op::TestN;
  w.a->operand1 = w.b->operand1;
  return true;
}

// ---------------------------------------------------------------------------------------
// P after an in-place operation

// An in-place operation leaves P at the variable it changed, and the lowering reads the
// new value through P when the source uses it (`r = (x += 3)`, `*++p`). A form that
// changes the variable where it is, without P, is taken only where the next operation
// does not read P: one of the operations at P, or one whose missing operand means *P.
bool readsP(const AbstractInstr& in) {
  switch (in.opcode) {
    case op::PushPtrIndirectN: case op::PtrIndirectNtoR: case op::PtrIndirect8toRL:
    case op::PopPtrIndirectN: case op::MovTosToPtrIndirectN: case op::MovPtrIndirectNto:
    case op::MovPtrIndirectToPtr: case op::MovPTo2: case op::PushP: case op::AddCst16Ptr:
    case op::MovCstNTOPtrIndirect: case op::AddIndexToP: case op::MovNtoPtrIndirect:
    case op::AddCst16PtrIndirect:
      return true;
    case op::IncN: case op::DecN: case op::IPAddN: case op::IPSubN: case op::IPMulN:
    case op::IPDivN: case op::IPDivNU: case op::IPModN: case op::IPModNU: case op::IPLshiftNU:
    case op::IPRshiftNU: case op::IPRshiftN: case op::IPBAndN: case op::IPBOrN: case op::IPBXorN:
    case op::IPLshiftConstNU: case op::IPRshiftConstNU: case op::IPRshiftConstN:
    case op::SetBit8: case op::ClearBit8: case op::ToggleBit8: case op::GotoLabelIfBitSet:
    case op::GotoLabelIfBitClear:
      return in.operand1.isNull();
    default:
      return false;
  }
}
bool pNotReadNext(const Window& w) { return !readsP(*w.b); }

// ---------------------------------------------------------------------------------------
// Shifts by a constant, and single bits of wider values

// The inline forms of the shifts, on the top of the stack and in place.
struct InlineShift {
  int32_t onTop, inPlace, onTopInline, inPlaceInline;
};
constexpr InlineShift kInlineShifts[] = {
    {op::LshiftNU, op::IPLshiftNU, op::LshiftConstNU, op::IPLshiftConstNU},
    {op::RshiftNU, op::IPRshiftNU, op::RshiftConstNU, op::IPRshiftConstNU},
    {op::RshiftN,  op::IPRshiftN,  op::RshiftConstN,  op::IPRshiftConstN},
};
int32_t inlinedShift(int32_t opcode) {
  for (const InlineShift& s : kInlineShifts) {
    if (s.onTop == opcode) return s.onTopInline;
    if (s.inPlace == opcode) return s.inPlaceInline;
  }
  return op::None;
}
// The in-place form of an inline shift of the top of the stack, or None.
int32_t inPlaceShift(int32_t opcode) {
  for (const InlineShift& s : kInlineShifts)
    if (s.onTopInline == opcode) return s.inPlaceInline;
  return op::None;
}
// A count the inline forms take: 1 to 8N - 1 of a 1-, 2- or 4-byte value. Larger counts
// keep the routine and its result (0, or the sign in every bit).
bool inlineCount(int32_t n, int32_t count) {
  return (n == 1 || n == 2 || n == 4) && count >= 1 && count < 8 * n;
}
// A variable the inline code may read and write a byte at a time, bit by bit: not
// volatile (each access of a volatile object stays one read and one write), not *P,
// whose pointee's type the code does not know.
bool reworkable(const Centity& e) {
  return e && (e->isGlobal() || e->isOnStack()) && !isVolatile(e);
}
// The count in R, a constant loaded just before the shift of a wider value.
bool constantCountInR(const Window& w) {
  int32_t c = 0;
  return w.a->constantValue(c) && w.b->value == 0 && w.b->size > 1 && inlineCount(w.b->size, c);
}
bool countInK(const Window& w) { return inlineCount(w.a->size, w.a->value); }
bool immediateCountOfVariable(const Window& w) {
  return w.a->immediate && reworkable(w.a->operand1) && countInK(w) && pNotReadNext(w);
}
// x = x op k of a variable the shift may rework in place.
bool sameVariable(const AbstractInstr& push, const AbstractInstr& pop) {
  return push.operand1 == pop.operand1 && push.size == pop.size && reworkable(push.operand1);
}
bool shiftBack(const Window& w) {
  return inPlaceShift(w.b->opcode) != op::None && sameNab(w) && sameVariable(*w.a, *w.c);
}
bool shiftThenBitsBack(const Window& w) {
  return inPlaceShift(w.b->opcode) != op::None && sameNab(w) && sameNbc(w) && w.c->immediate &&
         sameVariable(*w.a, *w.d);
}

// The position of the one bit set in the low n bytes of v, or -1.
int32_t singleBitIn(int64_t v, int32_t n) {
  const uint64_t bits = static_cast<uint64_t>(v) & ((uint64_t(1) << (8 * n)) - 1);
  if (bits == 0 || (bits & (bits - 1)) != 0) return -1;
  int32_t k = 0;
  while ((bits >> k) != 1) ++k;
  return k;
}
// if (x & bit) of a wider x: the masked copy tested as a whole is the one bit tested,
// when the test's W and Z are not read after the jump.
bool wideBitTest(const Window& w) {
  if ((w.a->size != 2 && w.a->size != 4) || !sameNab(w) || !sameNbc(w) || !w.b->immediate) return false;
  if (!reworkable(w.a->operand1) || singleBitIn(w.b->value, w.b->size) < 0) return false;
  Position jump = w.c;
  if (!w.list.nextLive(jump) || !jump->is(op::CleanStack)) return false;
  if (!w.list.nextLive(jump) || !jump->is(op::GotoLabelIf)) return false;
  Position target = w.list.begin();
  if (!findForward(w.list, target, op::PutLabel, jump->text)) return false;
  return ignoresTestResult(w.list, std::next(jump)) && ignoresTestResult(w.list, std::next(target));
}
// x |= bit, x &= ~bit of a wider x: one bsf or bcf.
bool wideBitSet(const Window& w) {
  return (w.a->size == 2 || w.a->size == 4) && w.a->immediate && reworkable(w.a->operand1) &&
         singleBitIn(w.a->value, w.a->size) >= 0 && pNotReadNext(w);
}
bool wideBitClear(const Window& w) {
  return (w.a->size == 2 || w.a->size == 4) && w.a->immediate && reworkable(w.a->operand1) &&
         singleBitIn(~static_cast<int64_t>(w.a->value), w.a->size) >= 0 && pNotReadNext(w);
}

bool bInlineShiftByA(Window& w) {
  int32_t c = 0;
  w.a->constantValue(c);
  w.b->opcode = inlinedShift(w.b->opcode);
  w.b->value = c;
  return true;
}
bool aInlineShift(Window& w) { w.a->opcode = inlinedShift(w.a->opcode); return true; }
// The shift of the pushed copy made in place on the variable.
bool aShiftInPlace(Window& w) {
  w.a->opcode = inPlaceShift(w.b->opcode);
  w.a->value = w.b->value;
  return true;
}
// ... and the bitwise operation after it too.
bool aShiftdBitsInPlace(Window& w) {
  aShiftInPlace(w);
  const int32_t inPlace = w.c->is(op::BAndN) ? op::IPBAndN : w.c->is(op::BOrN) ? op::IPBOrN : op::IPBXorN;
  w.d->opcode = inPlace;
  w.d->value = w.c->value;
  w.d->immediate = true;
  return true;
}
bool wideBitJump(Window& w) {
  Position jump = w.c;
  w.list.nextLive(jump);
  w.list.nextLive(jump);
  jump->opcode = jump->value == 0 ? op::GotoLabelIfBitClear : op::GotoLabelIfBitSet;
  jump->operand1 = w.a->operand1;
  jump->value = singleBitIn(w.b->value, w.b->size);
  return true;
}
bool aSetBit(Window& w) {
  w.a->value = singleBitIn(w.a->value, w.a->size);
  w.a->opcode = op::SetBit8;
  w.a->immediate = false;
  w.a->size = 0;
  return true;
}
bool aClearBit(Window& w) {
  w.a->value = singleBitIn(~static_cast<int64_t>(w.a->value), w.a->size);
  w.a->opcode = op::ClearBit8;
  w.a->immediate = false;
  w.a->size = 0;
  return true;
}

// ---------------------------------------------------------------------------------------
// *p++ and *p--

// The pointer pushed is the one stepped, a variable whose 2-byte step leaves P alone (a
// global or a frame variable: IncN and DecN change those bytes where they are).
bool steppedPointer(const Window& w) {
  const Centity& p = w.a->operand1;
  return pointerVariable(*w.a) && p == w.b->operand1 && (p->isGlobal() || p->isOnStack());
}
// P := p, p stepped, the pointee pushed from P: the old value never goes on the stack.
bool pointeeOfOldValue(Window& w) {
  w.a->opcode = op::MovToP;
  w.a->size = 0;
  w.a->value = 0;
  w.c->opcode = op::PushPtrIndirectN;
  return true;
}

// ---------------------------------------------------------------------------------------
// Element addresses in P and in-place updates of variables

// The scale of an addition of R to an address on the stack.
int32_t scaleOf(const AbstractInstr& add) { return add.is(op::Add16scale2) ? 2 : 1; }
// The consumer of an address on the stack, reading through P instead once the address
// is there: the address is popped into P (nothing left of the consumer), or the pointee
// is read through P into RL, into R or onto the stack.
bool throughP(AbstractInstr& consumer) {
  switch (consumer.opcode) {
    case op::PopP: consumer.opcode = op::Deleted; return true;
    case op::IndirectPop8RL: consumer.opcode = op::PtrIndirect8toRL; consumer.size = 0; return true;
    case op::IndirectPopNR: consumer.opcode = op::PtrIndirectNtoR; return true;
    case op::IndirectN: consumer.opcode = op::PushPtrIndirectN; return true;
    default: return false;
  }
}
// TOS + R (or + 2R) and its consumer: P := TOS + R popped, the consumer through P.
bool sumIntoP(Window& w) {
  w.a->value = scaleOf(*w.a);
  w.a->opcode = op::PopAddRToP;
  w.a->size = 0;
  return throughP(*w.b);
}
// The same with a constant offset between: the offset is added to P.
bool sumWithOffsetIntoP(Window& w) {
  w.a->value = scaleOf(*w.a);
  w.a->opcode = op::PopAddRToP;
  w.a->size = 0;
  w.b->opcode = op::AddCst16Ptr;
  return throughP(*w.c);
}
// R := K * the index pushed, then P := base + R: the scale belongs to the address sum.
bool scaleFitsByte(const Window& w) {
  int32_t k = 0;
  if (!w.a->constantValue(k)) return false;
  const long scale = static_cast<long>(k) * w.d->value;
  return scale > 0 && scale <= 255;
}
bool scaledSum(Window& w) {
  int32_t k = 0;
  w.a->constantValue(k);
  w.a->opcode = op::PopNR;
  w.a->size = 2;
  w.a->value = 0;
  w.a->operand1 = 0;
  w.b->opcode = op::PopAddRToP;
  w.b->size = 0;
  w.b->value = k * w.d->value;
  return true;
}
// An index read as it stands: a variable or a constant, not a function's address.
bool plainIndex(const AbstractInstr& load) {
  return load.operand1 && !load.operand1->isFunction() &&
         (load.operand1->isGlobal() || load.operand1->isOnStack() || load.operand1->isConstant());
}
bool byteIndexOfAddress(const Window& w) { return plainIndex(*w.b) && w.c->size == 2; }
bool byteIndexOfPointer(const Window& w) { return pointerVariable(*w.a) && byteIndexOfAddress(w); }
bool wordIndexOfAddress(const Window& w) { return plainIndex(*w.b); }
bool wordIndexOfPointer(const Window& w) { return pointerVariable(*w.a) && plainIndex(*w.b); }
// The base into P (the address of an array, or a pointer's value), the index added to it.
bool indexIntoP(Window& w, int32_t indexSize, bool isSigned, int32_t scale) {
  w.a->opcode = w.a->is(op::PushAddr) ? op::MovAddrToP : op::MovToP;
  w.a->size = 0;
  w.b->opcode = op::AddIndexToP;
  w.b->size = indexSize;
  w.b->value = scale;
  w.b->immediate = isSigned;
  return true;
}
bool byteIndexIntoP(Window& w) { return indexIntoP(w, 1, w.c->value != 0, w.d->value); }
bool wordIndexIntoP(Window& w) { return indexIntoP(w, 2, false, w.c->value); }
// A constant offset after the index goes before it, towards the base it joins.
bool swapAB(Window& w) { std::swap(*w.a, *w.b); return true; }
// A constant stored at the element: the store takes it without the stack.
bool constantElementStore(const Window& w) { return !noConstant(*w.a) && w.a->size == w.d->size && w.a->size <= 4; }
bool dStoreConstant(Window& w) {
  int32_t v = 0;
  w.a->constantValue(v);
  w.d->opcode = op::MovCstNTOPtrIndirect;
  w.d->size = w.a->size;
  w.d->value = v;
  return true;
}

// A byte on the stack widened to a word, then popped into R: it goes to RL, R0H follows.
bool aWidensByte(const Window& w) { return w.a->value == 1; }
bool popByteWidened(Window& w) {
  const int32_t sign = w.a->is(op::CastN_N) ? 1 : 0;
  w.a->opcode = op::Pop8RL;
  w.a->size = 0;
  w.a->value = 0;
  w.b->opcode = op::ExtendRL;
  w.b->size = 2;
  w.b->value = sign;
  return true;
}

// (base + s * (byte widened + k)): the sum is a word, so it is base + s * widened byte,
// then s * k added to P; the constant then joins the base (pairs 47, 38).
bool offsetAfterIndex(Window& w) {
  int32_t k = w.b->value;
  if (w.b->is(op::Inc16TOS)) k = 1;
  if (w.b->is(op::Dec16TOS)) k = -1;
  const int32_t scale = w.d->value;
  popByteWidened(w);
  w.c->opcode = op::PopAddRToP;
  w.c->size = 0;
  w.c->value = scale;
  w.d->opcode = op::AddCst16Ptr;
  w.d->size = 0;
  w.d->value = static_cast<int16_t>(k * scale);
  return true;
}

// A variable stored at an element: read after the address is formed, which reads only
// plain variables, so a volatile one keeps its place before them.
bool variableElementStore(const Window& w) {
  const Centity& x = w.a->operand1;
  return x && !isVolatile(x) && !x->isFunction() && !x->isConstant() && (x->isGlobal() || x->isOnStack()) &&
         w.a->size == w.d->size && (w.a->size == 1 || w.a->size == 2 || w.a->size == 4);
}
bool dStoreVariable(Window& w) {
  const AbstractInstr value = *w.a;
  *w.a = *w.b;
  *w.b = *w.c;
  w.c->opcode = op::MovNtoPtrIndirect;
  w.c->size = value.size;
  w.c->operand1 = value.operand1;
  w.c->operand2 = 0;
  w.c->value = 0;
  w.c->immediate = false;
  return true;
}

// The in-place form that works on the operand itself, of each in-place operation.
int32_t directForm(int32_t opcode) {
  switch (opcode) {
    case op::IPAddN: case op::AddN: case op::IncN: return op::IPAddDirectN;
    case op::IPSubN: case op::SubN: case op::DecN: return op::IPSubDirectN;
    case op::IPBAndN: case op::BAndN: return op::IPBAndDirectN;
    case op::IPBOrN: case op::BOrN: return op::IPBOrDirectN;
    case op::IPBXorN: case op::BXorN: return op::IPBXorDirectN;
    default: return op::None;
  }
}
// A variable of 1, 2 or 4 bytes, global or in the frame.
// Not a volatile one: the operation at P reads every byte (a byte the constant leaves
// unchanged too), where the direct form skips it.
bool directTarget(const Centity& e, int32_t n) {
  return e && !e->isFunction() && !e->isConstant() && (e->isGlobal() || e->isOnStack()) && !isVolatile(e) &&
         (n == 1 || n == 2 || n == 4);
}
bool aDirectTarget(const Window& w) { return directTarget(w.a->operand1, w.a->size) && pNotReadNext(w); }
bool aDirect(Window& w) { w.a->opcode = directForm(w.a->opcode); return true; }
// x++ and x-- of 4 bytes: a step of one added in place.
bool aStepDirect(Window& w) {
  w.a->opcode = directForm(w.a->opcode);
  w.a->setImmediate(1);
  return true;
}
// x = x op y: x read and written by the same statement, not volatile (its read would
// move after y's).
bool selfUpdate(const Window& w, const AbstractInstr& op, const AbstractInstr& store) {
  const Centity& x = w.a->operand1;
  return x && x == store.operand1 && !isVolatile(x) && directTarget(x, w.a->size) &&
         w.a->size == op.size && w.a->size == store.size;
}
bool selfUpdateWithR(const Window& w) {
  return selfUpdate(w, *w.c, *w.d) && w.b->size == w.a->size && !w.c->immediate && w.b->operand1 &&
         !w.b->operand1->isFunction();
}
bool selfUpdateWithConstant(const Window& w) { return selfUpdate(w, *w.b, *w.c) && w.b->immediate; }
// The load of y stays, then x op= R; a constant y becomes the immediate operand.
bool updateWithR(Window& w) {
  const int32_t opcode = directForm(w.c->opcode);
  const Centity x = w.a->operand1;
  int32_t v = 0;
  if (w.b->constantValue(v)) {
    w.a->opcode = opcode;
    w.a->setImmediate(v);
    mark(w.b);
    return true;
  }
  *w.a = *w.b;
  w.b->opcode = opcode;
  w.b->operand1 = x;
  w.b->operand2 = 0;
  w.b->value = 0;
  w.b->immediate = false;
  return true;
}
bool updateWithConstant(Window& w) {
  w.a->opcode = directForm(w.b->opcode);
  w.a->setImmediate(w.b->value);
  return true;
}

// ---------------------------------------------------------------------------------------
// The rules

using op::AddCst16Ptr, op::AddCst16TOS16, op::AddCst8TOS16, op::AddN, op::BAndN, op::BOrN,
    op::BXorN, op::CallFunction, op::CastN_N, op::CastN_NU, op::CleanStack, op::CompareN,
    op::ExitFunction, op::GotoLabel, op::GotoLabelIf, op::Inc16TOS, op::IndirectN,
    op::IndirectPopNR, op::LNotN, op::Mov8RLtoR, op::Mov8toRL, op::MovAddrToP,
    op::MovConst16toR, op::MovN, op::MovNtoR, op::MovToP, op::Pop8R, op::Pop8RL, op::PopNR,
    op::PopNto, op::PopP, op::PopPtrIndirectN, op::PopTestN, op::Push8RL, op::PushAddr,
    op::PushN, op::PushNR, op::PushP, op::PushPtrIndirectN, op::PutLabel, op::Return0,
    op::SubN, op::TestN, op::Add16scale2, op::IndirectPop8RL, op::ExtendRL, op::MulN,
    op::AddIndexToP, op::PopAddRToP, op::IPAddN, op::IPSubN, op::IPBAndN, op::IPBOrN,
    op::IPBXorN, op::IncN, op::DecN, op::Dec16TOS;

using S = Then;

// #   a                        b                       condition            rewrite               erase    then       why it computes the same
constexpr Rule<2> kPairRules[] = {
  { 1, {{PushN, 2},             {PopP}},                aIntoP,              aMovToP,              kB,      S::AfterB, "P takes the value that went through the stack"},
  { 2, {{PushN},                {PopNto}},              sameNab,             aMovN,                kB,      S::AfterB, "a push popped at once into a variable is a move"},
  { 3, {{PushN, 2},             {IndirectN}},           aIntoP,              aMovToPbPushIndirect, kNone,   S::AfterB, "the address reaches P directly, the pointee is pushed through it"},
  { 4, {{PushPtrIndirectN},     {PopNR}},               sameNab,             aPtrIndirectToR,      kB,      S::AfterB, "the pointee goes to R without the stack"},
  { 5, {{PopNR},                {PushNR}},              sameNab,             nullptr,              kA | kB, S::AfterB, "the stack holds the same bytes; R is reloaded before its next use"},
  { 6, {{PushAddr},             {PopP}},                nullptr,             aMovAddrToP,          kB,      S::AfterB, "the address reaches P directly"},
  { 7, {{IndirectN},            {PopNR}},               sameNab,             aIndirectPopNR,       kB,      S::AfterB, "the loaded bytes go to R without being pushed"},
  { 8, {{IndirectN, 1},         {Pop8RL}},              nullptr,             aIndirectPop8RL,      kB,      S::AfterB, "the loaded byte goes to RL without being pushed"},
  { 9, {{PushN},                {PopNR}},               sameNab,             aMovNtoR,             kB,      S::AfterB, "a push popped at once into R is a load"},
  {10, {{GotoLabel},            {PutLabel}},            sameTab,             nullptr,              kA,      S::AfterB, "a jump to the next instruction"},
  {10, {{GotoLabel},            {ExitFunction}},        sameTab,             nullptr,              kA,      S::AfterB, "a jump to the exit right after it"},
  {11, {{Return0},              {ExitFunction}},        sameTab,             nullptr,              kA,      S::AfterB, "a return right before the exit"},
  {12, {{CallFunction},         {Push8RL}},             aKPositive,          callLeavesResultByte, kNone,   S::AfterA, "one argument byte stays and takes the result"},
  {13, {{CallFunction},         {PushNR}},              nullptr,             callLeavesResult,     kNone,   S::ToB,    "the top argument bytes stay and take the result"},
  {14, {{PushNR},               {PopNR}},               sameNab,             nullptr,              kA | kB, S::AfterB, "R pushed and popped back is unchanged"},
  {15, {{PushNR},               {PopNto}},              sameNab,             bMovRtoN,             kA,      S::ToB,    "R stored directly"},
  {16, {{kJumpOp},              {kJumpOp}},             nullptr,             nullptr,              kB,      S::Stay,   "nothing reaches a jump right after a jump"},
  {17, {{Push8RL},              {PopNto, 1}},           nullptr,             aMovRLto8,            kB,      S::Stay,   "RL stored directly"},
  {18, {{MovNtoR},              {MovNtoR}},             sameNabDroppable,    nullptr,              kA,      S::ToB,    "the second load overwrites R"},
  {19, {{Mov8toRL},             {Mov8toRL}},            aDroppable,          nullptr,              kA,      S::ToB,    "the second load overwrites RL"},
  {20, {{PushAddr},             {PopNto, 2}},           bothGlobal,          aMovGlobAddr,         kB,      S::Stay,   "a global's address stored into a global"},
  {21, {{PushN},                {PopTestN}},            sameNab,             aTestN,               kB,      S::Stay,   "the variable is tested where it is"},
  {22, {{PushN},                {CastN_N}},             narrowsPushed,       aNarrowed,            kB,      S::Stay,   "the low bytes come first in memory"},
  {23, {{PushN},                {CastN_NU}},            narrowsPushed,       aNarrowed,            kB,      S::Stay,   "the low bytes come first in memory"},
  {24, {{kAnyOp},               {MovN}},                selfMove,            nullptr,              kB,      S::Stay,   "x = x"},
  {25, {{PushPtrIndirectN},     {PopNto}},              sameNab,             aMovPtrIndirectNto,   kB,      S::Stay,   "the pointee copied without the stack"},
  {26, {{MovConst16toR},        {AddN, 2}},             aKOne,               bInc16,               kA,      S::ToB,    "+ 1"},
  {27, {{MovConst16toR},        {SubN, 2}},             aKOne,               bDec16,               kA,      S::ToB,    "- 1"},
  {28, {{MovNtoR, 2},           {AddN, 2}},             aConstantEntityOne,  bInc16,               kA,      S::ToB,    "+ 1"},
  {29, {{MovNtoR, 2},           {SubN, 2}},             aConstantEntityOne,  bDec16,               kA,      S::ToB,    "- 1"},
  {30, {{PushN, 1},             {Pop8RL}},              nullptr,             aMov8toRL,            kB,      S::Stay,   "a byte loaded into RL directly"},
  {31, {{MovToP},               {AddCst16Ptr}},         nullptr,             aAddBK,               kB,      S::Stay,   "MovToP adds its K"},
  {32, {{PushP},                {PopNto, 2}},           nullptr,             aMovPTo2,             kB,      S::Stay,   "P stored directly"},
  {33, {{AddCst8TOS16},         {Inc16TOS}},            nullptr,             aAddOneWiden,         kB,      S::Stay,   "constants add up; past a byte the 16-bit form"},
  {34, {{AddCst8TOS16},         {AddCst8TOS16}},        nullptr,             aAddBKWiden,          kB,      S::Stay,   "constants add up; past a byte the 16-bit form"},
  {35, {{MovConst16toR},        {AddN, 2}},             nullptr,             aAddCst16,            kB,      S::Stay,   "the constant added without R"},
  {36, {{AddCst8TOS16},         {AddCst16TOS16}},       nullptr,             aAddCst16Sum,         kB,      S::Stay,   "constants add up"},
  {37, {{AddCst16TOS16},        {AddCst16TOS16}},       nullptr,             aAddBK,               kB,      S::Stay,   "constants add up"},
  {37, {{AddCst16TOS16},        {AddCst8TOS16}},        nullptr,             aAddBK,               kB,      S::Stay,   "constants add up"},
  {38, {{MovAddrToP},           {AddCst16Ptr}},         nullptr,             aAddBK,               kB,      S::Stay,   "MovAddrToP adds its K"},
  {39, {{IndirectN},            {PopNto}},              sameNab,             aPopPbMovPtrIndirect, kNone,   S::Stay,   "the address goes to P, the pointee is copied through it"},
  {40, {{PushAddr},             {Inc16TOS}},            nullptr,             aAddOne,              kB,      S::Stay,   "the offset belongs to the address"},
  {41, {{PushAddr},             {AddCst16TOS16}},       nullptr,             aAddBK,               kB,      S::Stay,   "the offset belongs to the address"},
  {42, {{PushAddr},             {PopNR, 2}},            nullptr,             aMovAddrToR,          kB,      S::Stay,   "the address loaded into R directly"},
  {43, {{IndirectPopNR},        {PushNR}},              sameNab,             aIndirectN,           kB,      S::Stay,   "loading into R to push it is pushing the pointee"},
  {44, {{PushPtrIndirectN, 1},  {Pop8R}},               nullptr,             aPtrIndirectToR,      kB,      S::Stay,   "the pointee byte loaded into W directly"},
  {45, {{op::IBAndTest8},       {GotoLabelIf}},         singleBitJumpB,      bitJumpB,             kA,      S::ToB,    "a mask of one bit is zero exactly when that bit is clear"},
  {46, {{MovNtoR, 1},           {op::LshiftNU}},        constantCountInR,    bInlineShiftByA,      kA,      S::ToB,    "the count is the constant R was loaded with"},
  {46, {{MovNtoR, 1},           {op::RshiftNU}},        constantCountInR,    bInlineShiftByA,      kA,      S::ToB,    "the count is the constant R was loaded with"},
  {46, {{MovNtoR, 1},           {op::RshiftN}},         constantCountInR,    bInlineShiftByA,      kA,      S::ToB,    "the count is the constant R was loaded with"},
  {47, {{op::RshiftN, 1},       {kAnyOp}},              countInK,            aInlineShift,         kNone,   S::ToB,    "the same shift, inline"},
  {48, {{op::IPLshiftNU},       {kAnyOp}},              immediateCountOfVariable, aInlineShift,    kNone,   S::ToB,    "the same shift, inline"},
  {48, {{op::IPRshiftNU},       {kAnyOp}},              immediateCountOfVariable, aInlineShift,    kNone,   S::ToB,    "the same shift, inline"},
  {48, {{op::IPRshiftN},        {kAnyOp}},              immediateCountOfVariable, aInlineShift,    kNone,   S::ToB,    "the same shift, inline"},
  {49, {{op::IPBOrN},           {kAnyOp}},              wideBitSet,          aSetBit,              kNone,   S::ToB,    "or with one bit sets that bit"},
  {50, {{op::IPBAndN},          {kAnyOp}},              wideBitClear,        aClearBit,            kNone,   S::ToB,    "and with one bit clear clears that bit"},
  {51, {{AddN, 2},              {PopP}},                nullptr,             sumIntoP,             kNone,   S::Stay,   "P takes the sum that went through the stack"},
  {51, {{AddN, 2},              {IndirectPop8RL}},      nullptr,             sumIntoP,             kNone,   S::Stay,   "the element read through P, its address not pushed"},
  {51, {{AddN, 2},              {IndirectPopNR}},       nullptr,             sumIntoP,             kNone,   S::Stay,   "the element read through P, its address not pushed"},
  {51, {{AddN, 2},              {IndirectN}},           nullptr,             sumIntoP,             kNone,   S::Stay,   "the element read through P, its address not pushed"},
  {51, {{Add16scale2},          {PopP}},                nullptr,             sumIntoP,             kNone,   S::Stay,   "P takes the sum that went through the stack"},
  {51, {{Add16scale2},          {IndirectPop8RL}},      nullptr,             sumIntoP,             kNone,   S::Stay,   "the element read through P, its address not pushed"},
  {51, {{Add16scale2},          {IndirectPopNR}},       nullptr,             sumIntoP,             kNone,   S::Stay,   "the element read through P, its address not pushed"},
  {51, {{Add16scale2},          {IndirectN}},           nullptr,             sumIntoP,             kNone,   S::Stay,   "the element read through P, its address not pushed"},
  {52, {{AddIndexToP},          {AddCst16Ptr}},         nullptr,             swapAB,               kNone,   S::Stay,   "additions to P in either order; the constant joins the base"},
  {53, {{IPAddN},               {kAnyOp}},              aDirectTarget,       aDirect,              kNone,   S::ToB,    "the variable changed where it is"},
  {53, {{IPSubN},               {kAnyOp}},              aDirectTarget,       aDirect,              kNone,   S::ToB,    "the variable changed where it is"},
  {53, {{IPBAndN},              {kAnyOp}},              aDirectTarget,       aDirect,              kNone,   S::ToB,    "the variable changed where it is"},
  {53, {{IPBOrN},               {kAnyOp}},              aDirectTarget,       aDirect,              kNone,   S::ToB,    "the variable changed where it is"},
  {53, {{IPBXorN},              {kAnyOp}},              aDirectTarget,       aDirect,              kNone,   S::ToB,    "the variable changed where it is"},
  {54, {{IncN, 4},              {kAnyOp}},              aDirectTarget,       aStepDirect,          kNone,   S::ToB,    "a step of one added where the variable is"},
  {54, {{DecN, 4},              {kAnyOp}},              aDirectTarget,       aStepDirect,          kNone,   S::ToB,    "a step of one subtracted where the variable is"},
  {55, {{PushPtrIndirectN, 1},  {Pop8RL}},              nullptr,             aPtrIndirect8toRL,    kB,      S::Stay,   "the pointee byte loaded into RL directly"},
  {56, {{CastN_NU, 2},          {PopNR, 2}},            aWidensByte,         popByteWidened,       kNone,   S::Stay,   "the byte popped into RL and widened there"},
  {56, {{CastN_N, 2},           {PopNR, 2}},            aWidensByte,         popByteWidened,       kNone,   S::Stay,   "the byte popped into RL and widened there"},
  {57, {{Push8RL},              {Pop8RL}},              nullptr,             nullptr,              kA | kB, S::AfterB, "RL pushed and popped back is unchanged"},
  {58, {{MovNtoR},              {op::MulN}},            byteMultiplier,      bByteMultiplier,      kA,      S::ToB,    "the constant byte multiplies each byte of the top value"},
  {58, {{MovConst16toR},        {op::MulN, 2}},         byteMultiplier,      bByteMultiplier,      kA,      S::ToB,    "the constant byte multiplies each byte of the top value"},
};

// #   a                        b                       c                       condition            rewrite               erase    then       why it computes the same
constexpr Rule<3> kTripletRules[] = {
  { 1, {{PushNR, 2},            {MovToP},               {PopNR, 2}},            nullptr,             nullptr,              kA | kC, S::ToB,    "MovToP leaves R as it is"},
  { 2, {{kAnyOp},               {PushP},                {PopP}},                nullptr,             nullptr,              kB | kC, S::Stay,   "P pushed and popped back"},
  { 3, {{PushP},                {MovNtoR, 1},           {PopP}},                nullptr,             nullptr,              kA | kC, S::AfterC, "loading R leaves P as it is"},
  { 3, {{PushP},                {MovNtoR, 2},           {PopP}},                nullptr,             nullptr,              kA | kC, S::AfterC, "loading R leaves P as it is"},
  { 3, {{PushP},                {MovConst16toR},        {PopP}},                nullptr,             nullptr,              kA | kC, S::AfterC, "loading R leaves P as it is"},
  { 4, {{PushAddr},             {MovConst16toR},        {AddN, 2}},             nullptr,             aAddBK,               kB | kC, S::AfterC, "the offset belongs to the address"},
  { 5, {{PushN, 2},             {AddCst8TOS16},         {IndirectN}},           aPointerVariable,    offsetLoadThroughP,   kC,      S::AfterC, "pointer plus offset reaches P directly"},
  { 6, {{PushPtrIndirectN, 2},  {AddCst8TOS16},         {PopP}},                nullptr,             pointerFromPointee,   kC,      S::AfterC, "P follows the pointer it points to, then the offset"},
  { 7, {{PushN, 2},             {AddCst8TOS16},         {PopP}},                aPointerVariable,    aMovToPOffset,        kB | kC, S::AfterC, "pointer plus offset reaches P directly"},
  { 8, {{PushP},                {AddCst8TOS16},         {PopP}},                nullptr,             aAddCst16Ptr,         kB | kC, S::AfterC, "the offset added to P in place"},
  { 9, {{PushN},                {MovToP},               {PopPtrIndirectN}},     smallConstantStore,  cStoreConstant,       kA,      S::AfterC, "the constant stored through P directly"},
  {10, {{PushN, 2},             {AddCst16TOS16},        {IndirectN}},           aPointerVariable,    wordLoadThroughP,     kC,      S::AfterC, "pointer plus offset reaches P directly"},
  {11, {{PushAddr},             {IndirectN},            {PopNto}},              sameNbc,             addressCopy,          kB,      S::Stay,   "the variable copied through P"},
  {12, {{PushAddr},             {AddCst8TOS16},         {PopP}},                nullptr,             aMovAddrToPSum,       kB | kC, S::Stay,   "the address with its offset reaches P directly"},
  {13, {{PushN},                {MovAddrToP},           {PopPtrIndirectN}},     constantStore,       cStoreConstant,       kA,      S::AfterA, "the constant stored through P directly"},
  {14, {{PushN, 1},             {BAndN, 1},             {PopTestN, 1}},         variableWithImmediate, andTest,            kB | kC, S::Stay,   "the bits tested in W"},
  {15, {{PushN, 1},             {BOrN, 1},              {PopTestN, 1}},         variableWithImmediate, orTest,             kB | kC, S::Stay,   "the bits tested in W"},
  {16, {{PushN, 1},             {BXorN, 1},             {PopTestN, 1}},         variableWithImmediate, xorTest,            kB | kC, S::Stay,   "the bits tested in W"},
  {17, {{PushPtrIndirectN, 1},  {BAndN, 1},             {PopTestN, 1}},         bImmediate,          andTestP,             kB | kC, S::Stay,   "the bits of the pointee tested in W"},
  {18, {{PushPtrIndirectN, 1},  {BOrN, 1},              {PopTestN, 1}},         bImmediate,          orTestP,              kB | kC, S::Stay,   "the bits of the pointee tested in W"},
  {19, {{PushPtrIndirectN, 1},  {BXorN, 1},             {PopTestN, 1}},         bImmediate,          xorTestP,             kB | kC, S::Stay,   "the bits of the pointee tested in W"},
  {20, {{PushN, 1},             {CastN_NU, 2},          {PopNR, 2}},            bKOne,               zeroExtendByte,       kC,      S::Stay,   "the byte widened in R"},
  {21, {{PushN, 1},             {CastN_N, 2},           {PopNR, 2}},            bKOne,               signExtendByte,       kC,      S::Stay,   "the byte widened in R"},
  {22, {{TestN},                {CleanStack},           {GotoLabelIf}},         constantIfCondition, constantIf,           kNone,   S::Stay,   "only the branch that runs is kept"},
  {23, {{TestN},                {CleanStack},           {GotoLabelIf}},         doWhileZero,         markAC,               kNone,   S::Stay,   "do ... while (0) never jumps back"},
  {24, {{TestN},                {CleanStack},           {GotoLabelIf}},         whileForever,        markAC,               kNone,   S::Stay,   "while (1) never leaves by its test"},
  {25, {{TestN},                {CleanStack},           {GotoLabelIf}},         whileNever,          dropDeadLoop,         kNone,   S::Stay,   "while (0) never runs its body"},
  {26, {{Mov8toRL},             {CleanStack},           {Mov8RLtoR}},           nullptr,             switchByteToW,        kNone,   S::Stay,   "the byte goes to W; CleanStack leaves W"},
  {27, {{Pop8RL},               {CleanStack},           {Mov8RLtoR}},           nullptr,             popByteToW,           kNone,   S::Stay,   "the byte goes to W; CleanStack leaves W"},
  {28, {{op::IBAndTest8},       {CleanStack},           {GotoLabelIf}},         singleBitJumpC,      bitJumpC,             kA,      S::ToB,    "a mask of one bit is zero exactly when that bit is clear"},
  {29, {{PushN},                {BAndN},                {PopTestN}},            wideBitTest,         wideBitJump,          kA | kB | kC, S::AfterC, "a mask of one bit is zero exactly when that bit is clear"},
  {30, {{PushN},                {kAnyOp},               {PopNto}},              shiftBack,           aShiftInPlace,        kB | kC, S::Stay,   "x = x shifted is x shifted in place"},
  {31, {{AddN, 2},              {AddCst8TOS16},         {PopP}},                nullptr,             sumWithOffsetIntoP,   kNone,   S::Stay,   "P takes the sum, then the offset"},
  {31, {{AddN, 2},              {AddCst8TOS16},         {IndirectPop8RL}},      nullptr,             sumWithOffsetIntoP,   kNone,   S::Stay,   "the member read through P, its address not pushed"},
  {31, {{AddN, 2},              {AddCst8TOS16},         {IndirectPopNR}},       nullptr,             sumWithOffsetIntoP,   kNone,   S::Stay,   "the member read through P, its address not pushed"},
  {31, {{AddN, 2},              {AddCst8TOS16},         {IndirectN}},           nullptr,             sumWithOffsetIntoP,   kNone,   S::Stay,   "the member read through P, its address not pushed"},
  {32, {{PushAddr},             {MovNtoR, 2},           {PopAddRToP}},          wordIndexOfAddress,  wordIndexIntoP,       kC,      S::Stay,   "the array's address into P, the index added there"},
  {32, {{PushN, 2},             {MovNtoR, 2},           {PopAddRToP}},          wordIndexOfPointer,  wordIndexIntoP,       kC,      S::Stay,   "the pointer into P, the index added there"},
  {33, {{PushN},                {BAndN},                {PopNto}},              selfUpdateWithConstant, updateWithConstant, kB | kC, S::Stay,   "x = x & k is x &= k"},
  {33, {{PushN},                {BOrN},                 {PopNto}},              selfUpdateWithConstant, updateWithConstant, kB | kC, S::Stay,   "x = x | k is x |= k"},
  {33, {{PushN},                {BXorN},                {PopNto}},              selfUpdateWithConstant, updateWithConstant, kB | kC, S::Stay,   "x = x ^ k is x ^= k"},
  {34, {{PushN, 2},             {IncN, 2},              {IndirectN}},           steppedPointer,      pointeeOfOldValue,    kNone,   S::Stay,   "*p++: P takes p before the step, the pointee is read through P"},
  {34, {{PushN, 2},             {DecN, 2},              {IndirectN}},           steppedPointer,      pointeeOfOldValue,    kNone,   S::Stay,   "*p--: P takes p before the step, the pointee is read through P"},
  {35, {{PushN, 2},             {MovNtoR, 2},           {op::MulWideN, 4}},     twoVariables,        cMultipliesOperands,  kA | kB, S::AfterC, "the product reads both operands where they are"},
};

// #   a                        b                       c                       d                    condition            rewrite               erase         then      why it computes the same
constexpr Rule<4> kQuadrupletRules[] = {
  { 1, {{PushN, 2},             {MovConst16toR},        {AddN, 2},              {PopP}},             aPointerVariable,    pointerPlusConstant,  kB | kC | kD, S::Stay,  "pointer plus constant reaches P directly"},
  { 2, {{PushPtrIndirectN, 2},  {AddCst8TOS16},         {IndirectN, 2},         {PopNto}},           wordStore,           wordThroughPointee,   kC,           S::Stay,  "the member copied through P"},
  { 3, {{PushAddr},             {AddCst8TOS16},         {IndirectN},            {PopNto}},           sameNcd,             memberCopy,           kC,           S::Stay,  "the member copied through P"},
  { 4, {{LNotN},                {PopTestN},             {CleanStack},           {GotoLabelIf}},      sameNab,             invertJump,           kA,           S::ToB,   "testing !x is testing x with the jump inverted"},
  { 5, {{PushN},                {MovNtoR},              {CompareN},             {PopTestN, 1}},      zeroOnRightEqual,    equalZeroRight,       kC | kD,      S::Stay,  "x == 0 is !x; the jump after it takes the !"},
  { 6, {{PushN},                {MovNtoR},              {CompareN},             {PopTestN, 1}},      zeroOnLeftEqual,     equalZeroLeft,        kC | kD,      S::Stay,  "0 == x is !x; the jump after it takes the !"},
  { 7, {{LNotN},                {TestN},                {CleanStack},           {GotoLabelIf}},      lnotOfVariable,      invertJump,           kA,           S::ToB,   "testing !x is testing x with the jump inverted"},
  { 8, {{PushN},                {MovNtoR},              {CompareN},             {PopTestN, 1}},      zeroOnRightUnequal,  unequalZeroRight,     kB | kC | kD, S::Stay,  "x != 0 tests as x"},
  { 9, {{PushN},                {MovNtoR},              {CompareN},             {PopTestN, 1}},      zeroOnLeftUnequal,   unequalZeroLeft,      kB | kC | kD, S::Stay,  "0 != x tests as x"},
  {10, {{PushN},                {kAnyOp},               {BAndN},                {PopNto}},           shiftThenBitsBack,   aShiftdBitsInPlace,   kB | kC,      S::Stay,  "x = (x shifted) & k is x shifted, then & k, in place"},
  {10, {{PushN},                {kAnyOp},               {BOrN},                 {PopNto}},           shiftThenBitsBack,   aShiftdBitsInPlace,   kB | kC,      S::Stay,  "x = (x shifted) | k is x shifted, then | k, in place"},
  {10, {{PushN},                {kAnyOp},               {BXorN},                {PopNto}},           shiftThenBitsBack,   aShiftdBitsInPlace,   kB | kC,      S::Stay,  "x = (x shifted) ^ k is x shifted, then ^ k, in place"},
  {11, {{MovConst16toR},        {MulN, 2},              {PopNR, 2},             {PopAddRToP}},       scaleFitsByte,       scaledSum,            kC | kD,      S::Stay,  "the index's scale belongs to the address sum"},
  {12, {{PushAddr},             {Mov8toRL},             {ExtendRL},             {PopAddRToP}},       byteIndexOfAddress,  byteIndexIntoP,       kC | kD,      S::Stay,  "the array's address into P, the widened index added there"},
  {12, {{PushN, 2},             {Mov8toRL},             {ExtendRL},             {PopAddRToP}},       byteIndexOfPointer,  byteIndexIntoP,       kC | kD,      S::Stay,  "the pointer into P, the widened index added there"},
  {13, {{PushN},                {MovAddrToP},           {AddIndexToP},          {PopPtrIndirectN}},  constantElementStore, dStoreConstant,      kA,           S::ToB,   "the constant stored at the element directly"},
  {13, {{PushN},                {MovToP},               {AddIndexToP},          {PopPtrIndirectN}},  constantElementStore, dStoreConstant,      kA,           S::ToB,   "the constant stored at the element directly"},
  {13, {{PushN},                {MovAddrToP},           {AddIndexToP},          {PopPtrIndirectN}},  variableElementStore, dStoreVariable,      kD,           S::Stay,  "the variable stored at the element directly"},
  {13, {{PushN},                {MovToP},               {AddIndexToP},          {PopPtrIndirectN}},  variableElementStore, dStoreVariable,      kD,           S::Stay,  "the variable stored at the element directly"},
  {14, {{PushN},                {MovNtoR},              {AddN},                 {PopNto}},           selfUpdateWithR,     updateWithR,          kC | kD,      S::Stay,  "x = x + y is x += y"},
  {14, {{PushN},                {MovNtoR},              {SubN},                 {PopNto}},           selfUpdateWithR,     updateWithR,          kC | kD,      S::Stay,  "x = x - y is x -= y"},
  {14, {{PushN},                {MovNtoR},              {BAndN},                {PopNto}},           selfUpdateWithR,     updateWithR,          kC | kD,      S::Stay,  "x = x & y is x &= y"},
  {14, {{PushN},                {MovNtoR},              {BOrN},                 {PopNto}},           selfUpdateWithR,     updateWithR,          kC | kD,      S::Stay,  "x = x | y is x |= y"},
  {14, {{PushN},                {MovNtoR},              {BXorN},                {PopNto}},           selfUpdateWithR,     updateWithR,          kC | kD,      S::Stay,  "x = x ^ y is x ^= y"},
  {15, {{CastN_NU, 2},          {Inc16TOS},             {PopNR, 2},             {PopAddRToP}},       aWidensByte,         offsetAfterIndex,     kNone,        S::Stay,  "a constant added to a widened index joins the base"},
  {15, {{CastN_NU, 2},          {Dec16TOS},             {PopNR, 2},             {PopAddRToP}},       aWidensByte,         offsetAfterIndex,     kNone,        S::Stay,  "a constant added to a widened index joins the base"},
  {15, {{CastN_NU, 2},          {AddCst8TOS16},         {PopNR, 2},             {PopAddRToP}},       aWidensByte,         offsetAfterIndex,     kNone,        S::Stay,  "a constant added to a widened index joins the base"},
  {15, {{CastN_NU, 2},          {AddCst16TOS16},        {PopNR, 2},             {PopAddRToP}},       aWidensByte,         offsetAfterIndex,     kNone,        S::Stay,  "a constant added to a widened index joins the base"},
  {15, {{CastN_N, 2},           {Inc16TOS},             {PopNR, 2},             {PopAddRToP}},       aWidensByte,         offsetAfterIndex,     kNone,        S::Stay,  "a constant added to a widened index joins the base"},
  {15, {{CastN_N, 2},           {Dec16TOS},             {PopNR, 2},             {PopAddRToP}},       aWidensByte,         offsetAfterIndex,     kNone,        S::Stay,  "a constant added to a widened index joins the base"},
  {15, {{CastN_N, 2},           {AddCst8TOS16},         {PopNR, 2},             {PopAddRToP}},       aWidensByte,         offsetAfterIndex,     kNone,        S::Stay,  "a constant added to a widened index joins the base"},
  {15, {{CastN_N, 2},           {AddCst16TOS16},        {PopNR, 2},             {PopAddRToP}},       aWidensByte,         offsetAfterIndex,     kNone,        S::Stay,  "a constant added to a widened index joins the base"},
};

template <int W, std::size_t R>
int runPass(CodeList& list, const Rule<W> (&rules)[R]) {
  int count = 0;
  Position a = list.begin();
  while (a != list.end()) {
    Window w{list, a, a, list.end(), list.end()};
    Position* slot[4] = {&w.a, &w.b, &w.c, &w.d};
    bool complete = true;
    for (int k = 1; k < W && complete; ++k) {
      *slot[k] = *slot[k - 1];
      complete = list.nextLive(*slot[k]);
    }
    if (!complete) break;

    const Rule<W>* rule = nullptr;
    for (const Rule<W>& r : rules) {
      bool matches = true;
      for (int k = 0; k < W && matches; ++k) matches = r.at[k].matches(**slot[k]);
      if (matches && (r.when == nullptr || r.when(w))) {
        rule = &r;
        break;
      }
    }
    const Position b = w.b;
    if (rule == nullptr) {
      a = b;
      continue;
    }
    const Position after[3] = {std::next(w.a), std::next(w.b), W > 2 ? std::next(w.c) : list.end()};
    if (rule->rewrite != nullptr && !rule->rewrite(w)) {
      a = b;
      continue;
    }
    ++count;
    for (int k = 0; k < W; ++k)
      if (rule->erase & (1u << k)) list.erase(*slot[k]);
    switch (rule->then) {
      case Then::Stay: break;
      case Then::ToB: a = b; break;
      case Then::AfterA: a = after[0]; break;
      case Then::AfterB: a = after[1]; break;
      case Then::AfterC: a = after[2]; break;
    }
  }
  return count;
}

}  // namespace

bool optimizerDisabled() {
  static const bool disabled = [] {
    const char* setting = std::getenv("VORN_NO_OPTIMIZE");
    return setting != nullptr && std::string(setting) == "1";
  }();
  return disabled;
}

int pairPass(CodeList& list) { return runPass(list, kPairRules); }
int tripletPass(CodeList& list) { return runPass(list, kTripletRules); }
int quadrupletPass(CodeList& list) { return runPass(list, kQuadrupletRules); }

void purgeDeleted(CodeList& list) {
  for (Position p = list.begin(); p != list.end();) p = p->is(op::Deleted) ? list.erase(p) : std::next(p);
}

void markRange(CodeList& list, Position from, Position to) {
  for (Position p = from; p != list.end(); ++p) {
    const bool last = p == to;
    if (p == from || p->isLive() || p->is(op::TouchStack)) mark(p);
    if (last) break;
  }
}

bool findForward(CodeList& list, Position& position, int32_t opcode, const std::string& text) {
  for (; position != list.end(); list.nextLive(position))
    if (position->opcode == opcode && position->text == text) return true;
  return false;
}

void optimize(CodeList& list) {
  if (optimizerDisabled()) return;
  divModPass(list);
  countDownPass(list);
  for (;;) {
    int count = pairPass(list);
    count += tripletPass(list);
    count += quadrupletPass(list);
    count += compareJumpPass(list);
    count += logicalJumpPass(list);
    count += jumpThreadingPass(list);
    count += byteSumIndexPass(list);
    count += widenMultiplies(list);
    purgeDeleted(list);
    if (count == 0) break;
  }
}

}  // namespace vorn
