// Count-down loops (see count_down.h).
//
// The loop as the lowering writes it, before the peephole rules:
//   PushBreakLabel B; PushContinueLabel C; PushN c0; PopNto i; CleanStack; PutLabel Top;
//   the test: PushN i; MovNtoR K; CompareN Ult (Lt); PopTestN     (i < K, counting up)
//         or  MovNtoR i; CompareN NeZero (GtZero); PopTestN      (i > 0, counting down)
//   CleanStack; GotoLabelIf B; body; PutLabel C; IncN i (DecN i); CleanStack; GotoLabel Top;
//   PutLabel B
// becomes
//   PushN T; PopNto i; CleanStack; PutLabel Top; CleanStack; body; PutLabel C;
//   CountDown8 i Top; CleanStack; PutLabel B [; MovN K to i]
// with T = K - c0 (counting up) or T = c0 (counting down), 1 to 255 (1 to 127 for a
// signed test). Counting down, i takes the values it had in the source at every point;
// counting up it ends at K, which is stored after the loop when i is named anywhere
// else in the function. Only when:
//   - i is one byte, not volatile, and its address is taken nowhere in the function;
//   - the body never names i, nor jumps to Top, and no jump from outside the loop lands
//     inside it;
//   - counting up with i named elsewhere, or i a global, the body leaves the loop only at
//     its end (no break, return or goto out of it: i would not hold K there);
//   - i a global, the body calls nothing, writes through no pointer and has no inline
//     assembly (which could read or write i).
//
// while (n--) body, with any byte n the body does not name,
//   PushBreakLabel B; PushContinueLabel W; PutLabel W; PushN n; DecN n; PopTestN;
//   CleanStack; GotoLabelIf B; body; GotoLabel W; PutLabel B
// becomes
//   TestN n; CleanStack; GotoLabelIf B; PutLabel W; body; CountDown8 n W; PutLabel B
//   [; DecN n; CleanStack]
// n ends at 0 where the source leaves 255: the DecN after the loop gives it when n is
// named elsewhere (or is a global), under the same conditions as K above; a body with
// a continue (which would skip the count) stays as it is.
#include "amc/count_down.h"

#include <iterator>
#include <set>
#include <string>

namespace vorn {

namespace {

using Position = CodeList::Position;

bool isVolatile(const Centity& e) { return e && e->type && e->type->isVolatile; }
bool names(const AbstractInstr& in, const Centity& e) { return in.operand1 == e || in.operand2 == e; }
bool constantOf(const AbstractInstr& in, int32_t& v) { return in.constantValue(v); }

// Steps p to the next live instruction; false at the end or when it is not `opcode`.
bool next(CodeList& list, Position& p, int32_t opcode) { return list.nextLive(p) && p->is(opcode); }

constexpr int32_t kTakesAddress[] = {op::PushAddr, op::MovAddrToR, op::MovAddrToP, op::MovGlobAddrToGlob16};
// Instructions by which a body could read or write a global counter behind its name.
constexpr int32_t kReachesMemory[] = {
    op::CallFunction, op::CallTos, op::PutAsm, op::PopPtrIndirectN, op::MovTosToPtrIndirectN,
    op::MovCstNTOPtrIndirect, op::AddCst16PtrIndirect};
// Leaving the body elsewhere than at its end.
constexpr int32_t kLeaves[] = {op::GotoBreakLabel, op::Return0, op::GotoLabel, op::GotoLabelIf,
                               op::GotoLabelIfBitSet, op::GotoLabelIfBitClear, op::GotoCaseLabel};

bool among(const AbstractInstr& in, const int32_t* first, const int32_t* last) {
  for (const int32_t* op = first; op != last; ++op)
    if (in.is(*op)) return true;
  return false;
}

struct Loop {
  Position init, top, test, exitJump, cont, step, back, exit;
  Centity counter;
  int32_t passes = 0, finalValue = 0;
  bool countsUp = false;
  bool storesFinal = false;  // i is named after the loop: it must end at K (255)
  bool whileForm = false;    // while (n--)
};

// while (n--): the loop whose PushBreakLabel is at p.
bool whileLoopAt(CodeList& list, Position p, Loop& loop) {
  const std::string breakLabel = p->text;
  if (!next(list, p, op::PushContinueLabel)) return false;
  const std::string continueLabel = p->text;
  if (!next(list, p, op::PutLabel) || p->text != continueLabel) return false;
  loop.init = loop.top = p;
  if (!next(list, p, op::PushN) || p->size != 1 || !p->operand1 || p->operand1->isConstant()) return false;
  loop.counter = p->operand1;
  loop.test = p;
  if (!next(list, p, op::DecN) || p->size != 1 || p->operand1 != loop.counter) return false;
  if (!next(list, p, op::PopTestN) || p->size != 1 || !next(list, p, op::CleanStack)) return false;
  if (!next(list, p, op::GotoLabelIf) || p->text != breakLabel || p->value != 0) return false;
  loop.exitJump = p;
  for (;;) {
    if (!list.nextLive(p)) return false;
    if (p->is(op::GotoContinueLabel)) return false;
    if (p->is(op::GotoLabel) && p->text == continueLabel) break;
  }
  loop.back = loop.cont = p;
  if (!next(list, p, op::PutLabel) || p->text != breakLabel) return false;
  loop.exit = p;
  loop.countsUp = true;  // the counter ends elsewhere than the source leaves it
  loop.whileForm = true;
  return true;
}

// The loop whose PushBreakLabel is at p.
bool loopAt(CodeList& list, Position p, Loop& loop) {
  const std::string breakLabel = p->text;
  if (!next(list, p, op::PushContinueLabel)) return false;
  const std::string continueLabel = p->text;
  if (!next(list, p, op::PushN) || p->size != 1) return false;
  loop.init = p;
  int32_t c0 = 0;
  if (!constantOf(*p, c0)) return false;
  if (!next(list, p, op::PopNto) || p->size != 1 || !p->operand1) return false;
  loop.counter = p->operand1;
  if (!next(list, p, op::CleanStack) || !next(list, p, op::PutLabel)) return false;
  loop.top = p;
  if (!list.nextLive(p)) return false;
  loop.test = p;
  int32_t limit = 0;
  if (p->is(op::PushN, 1) && p->operand1 == loop.counter) {
    if (!next(list, p, op::MovNtoR) || p->size != 1 || !constantOf(*p, limit)) return false;
    if (!next(list, p, op::CompareN) || p->size != 1) return false;
    const bool isSigned = p->value == cond::Lt;
    if (p->value != cond::Ult && !isSigned) return false;
    if (c0 < 0 || c0 >= limit || limit > (isSigned ? 127 : 255)) return false;
    loop.countsUp = true;
    loop.passes = limit - c0;
    loop.finalValue = limit;
  } else if (p->is(op::MovNtoR, 1) && p->operand1 == loop.counter) {
    if (!next(list, p, op::CompareN) || p->size != 1) return false;
    const bool isSigned = p->value == cond::GtZero;
    if (p->value != cond::NeZero && !isSigned) return false;
    if (c0 < 1 || c0 > (isSigned ? 127 : 255)) return false;
    loop.countsUp = false;
    loop.passes = c0;
  } else {
    return false;
  }
  if (!next(list, p, op::PopTestN) || p->size != 1 || !next(list, p, op::CleanStack)) return false;
  if (!next(list, p, op::GotoLabelIf) || p->text != breakLabel || p->value != 0) return false;
  loop.exitJump = p;
  // The body, up to the continue label.
  for (;;) {
    if (!list.nextLive(p)) return false;
    if (p->is(op::PutLabel) && p->text == continueLabel) break;
  }
  loop.cont = p;
  if (!next(list, p, loop.countsUp ? op::IncN : op::DecN) || p->size != 1 || p->operand1 != loop.counter)
    return false;
  loop.step = p;
  if (!next(list, p, op::CleanStack) || !next(list, p, op::GotoLabel) || p->text != loop.top->text) return false;
  loop.back = p;
  if (!next(list, p, op::PutLabel) || p->text != breakLabel) return false;
  loop.exit = p;
  return true;
}

bool admissible(CodeList& list, Loop& loop) {
  const Centity& i = loop.counter;
  if (isVolatile(i) || (!i->isOnStack() && !i->isGlobal())) return false;
  std::set<std::string> inside;  // labels defined in the body
  bool leaves = false, reaches = false;
  for (Position p = std::next(loop.exitJump); p != loop.cont; ++p) {
    if (!p->isLive()) continue;
    if (names(*p, i)) return false;
    if (p->is(op::PutLabel)) inside.insert(p->text);
    if (among(*p, std::begin(kLeaves), std::end(kLeaves))) leaves = true;
    if (among(*p, std::begin(kReachesMemory), std::end(kReachesMemory))) reaches = true;
  }
  // Jumps within the body to its own labels do not leave it.
  if (leaves) {
    leaves = false;
    for (Position p = std::next(loop.exitJump); p != loop.cont; ++p) {
      if (!p->isLive() || !among(*p, std::begin(kLeaves), std::end(kLeaves))) continue;
      const bool local = (p->is(op::GotoLabel) || p->is(op::GotoLabelIf) || p->is(op::GotoLabelIfBitSet) ||
                          p->is(op::GotoLabelIfBitClear)) &&
                         (inside.count(p->text) > 0 || p->text == loop.cont->text);
      if (!local) leaves = true;
    }
  }
  bool namedElsewhere = false;
  bool inLoop = false;
  for (Position p = list.begin(); p != list.end(); ++p) {
    if (p == loop.init) inLoop = true;
    if (p->isLive() && among(*p, std::begin(kTakesAddress), std::end(kTakesAddress)) && p->operand1 == i)
      return false;
    const bool jumps = p->is(op::GotoLabel) || p->is(op::GotoLabelIf) || p->is(op::GotoLabelIfBitSet) ||
                       p->is(op::GotoLabelIfBitClear);
    if (jumps && p != loop.back && p->text == loop.top->text) return false;
    if (loop.whileForm && p->is(op::GotoContinueLabel) && inLoop) return false;
    if (!inLoop && jumps && inside.count(p->text)) return false;
    if (!inLoop && p->isLive() && names(*p, i)) namedElsewhere = true;
    if (p == loop.exit) inLoop = false;
  }
  if (i->isGlobal() && reaches) return false;
  if ((i->isGlobal() || (loop.countsUp && namedElsewhere)) && leaves) return false;
  loop.storesFinal = loop.countsUp && (namedElsewhere || i->isGlobal());
  return true;
}

void rewriteWhile(CodeList& list, Loop& loop) {
  const Centity& n = loop.counter;
  const std::string top = loop.top->text;
  // The label becomes the test of n, the push, step and pop of the test go.
  *loop.top = AbstractInstr::makeSized(1, op::TestN, n);
  for (Position p = loop.test; p != loop.exitJump;) p = p->isLive() && !p->is(op::CleanStack) ? list.erase(p) : std::next(p);
  list.insert(std::next(loop.exitJump), AbstractInstr::makeText(op::PutLabel, top));
  loop.back->opcode = op::CountDown8;
  loop.back->operand1 = n;
  if (loop.storesFinal) {
    const Position after = std::next(loop.exit);
    list.insert(after, AbstractInstr::makeSized(1, op::DecN, n));
    list.insert(after, AbstractInstr::makeSized(0, op::CleanStack, Centity()));
  }
}

void rewrite(CodeList& list, Loop& loop) {
  const Centity& i = loop.counter;
  if (loop.init->operand1)
    loop.init->operand1 = Centity::make(std::to_string(loop.passes), entityConstant, loop.passes, i->type);
  else
    loop.init->value = loop.passes;
  // The test goes, its CleanStack stays.
  const Position body = std::next(loop.exitJump);
  for (Position p = loop.test; p != body;) {
    if (p->isLive() && !p->is(op::CleanStack)) {
      p = list.erase(p);
    } else {
      ++p;
    }
  }
  loop.step->opcode = op::CountDown8;
  loop.step->text = loop.top->text;
  list.erase(loop.back);
  if (loop.storesFinal) {
    AbstractInstr store = AbstractInstr::makeFull(
        op::MovN, Centity::make(std::to_string(loop.finalValue), entityConstant, loop.finalValue, i->type), i, 0, "");
    store.size = 1;
    list.insert(std::next(loop.exit), store);
  }
}

}  // namespace

int countDownPass(CodeList& list) {
  int count = 0;
  for (Position p = list.begin(); p != list.end(); ++p) {
    if (!p->is(op::PushBreakLabel)) continue;
    Loop loop, whileLoop;
    if (loopAt(list, p, loop) && admissible(list, loop)) {
      rewrite(list, loop);
    } else if (whileLoopAt(list, p, whileLoop) && admissible(list, whileLoop)) {
      rewriteWhile(list, whileLoop);
    } else {
      continue;
    }
    ++count;
  }
  return count;
}

}  // namespace vorn
