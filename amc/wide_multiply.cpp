// The widening multiplications (see amc/wide_multiply.h).
//
// The right operand's code lies between the left operand's cast and the MulN. It is
// checked by the stack effect of each of its instructions (the table below): run from
// the left cast, the depth above the left operand never falls below zero, so no
// instruction reads or changes the left operand, and it ends with just the right
// operand's narrow bytes pushed (none when the right operand is loaded into R).
#include "amc/wide_multiply.h"

#include <iterator>
#include <vector>

namespace vorn {

namespace {

using Position = CodeList::Position;

// How many bytes an instruction takes from the top of the stack and how many it leaves.
enum Amount { kNone, kSize, kValue, kOne, kTwo, kHalfSize };
struct StackEffect {
  int32_t opcode;
  Amount pops;
  Amount pushes;
};
// opcode                     pops    pushes
constexpr StackEffect kStackEffects[] = {
    {op::PushN,                kNone,  kSize},
    {op::PushAddr,             kNone,  kTwo},
    {op::PushP,                kNone,  kTwo},
    {op::PushPtrIndirectN,     kNone,  kSize},
    {op::PushNR,               kNone,  kSize},
    {op::Push8RL,              kNone,  kOne},
    {op::PopNR,                kSize,  kNone},
    {op::Pop8RL,               kOne,   kNone},
    {op::Pop8R,                kOne,   kNone},
    {op::PopP,                 kTwo,   kNone},
    {op::PopNto,               kSize,  kNone},
    {op::IndirectN,            kTwo,   kSize},
    {op::IndirectPopNR,        kTwo,   kNone},
    {op::IndirectPop8RL,       kTwo,   kNone},
    {op::CastN_N,              kValue, kSize},
    {op::CastN_NU,             kValue, kSize},
    {op::AddN,                 kSize,  kSize},
    {op::SubN,                 kSize,  kSize},
    {op::MulN,                 kSize,  kSize},
    {op::MulWideN,             kHalfSize, kSize},
    {op::NegN,                 kSize,  kSize},
    {op::BNotN,                kSize,  kSize},
    {op::AddCst8TOS16,         kTwo,   kTwo},
    {op::AddCst16TOS16,        kTwo,   kTwo},
    {op::Inc16TOS,             kTwo,   kTwo},
    {op::Dec16TOS,             kTwo,   kTwo},
    {op::Inc8TOS,              kOne,   kOne},
    {op::Dec8TOS,              kOne,   kOne},
    {op::Add16scale2,          kTwo,   kTwo},
    {op::Sub16scale2,          kTwo,   kTwo},
    {op::MovNtoR,              kNone,  kNone},
    {op::Mov8toR,              kNone,  kNone},
    {op::Mov8toRL,             kNone,  kNone},
    {op::ExtendRL,             kNone,  kNone},
    {op::MovConst16toR,        kNone,  kNone},
    {op::MovAddrToR,           kNone,  kNone},
    {op::PtrIndirectNtoR,      kNone,  kNone},
    {op::MovToP,               kNone,  kNone},
    {op::MovAddrToP,           kNone,  kNone},
    {op::AddCst16Ptr,          kNone,  kNone},
    {op::MovPtrIndirectToPtr,  kNone,  kNone},
    {op::IncN,                 kNone,  kNone},
    {op::DecN,                 kNone,  kNone},
    {op::IPAddN,               kNone,  kNone},
    {op::IPSubN,               kNone,  kNone},
    {op::IPAddDirectN,         kNone,  kNone},
    {op::IPSubDirectN,         kNone,  kNone},
    {op::IPBAndDirectN,        kNone,  kNone},
    {op::IPBOrDirectN,         kNone,  kNone},
    {op::IPBXorDirectN,        kNone,  kNone},
    {op::AddIndexToP,          kNone,  kNone},
    {op::AddByteSumToP,        kNone,  kNone},
    {op::PtrIndirect8toRL,     kNone,  kNone},
    {op::PopAddRToP,           kTwo,   kNone},
};

int32_t amountOf(Amount amount, const AbstractInstr& in) {
  switch (amount) {
    case kNone: return 0;
    case kSize: return in.size;
    case kValue: return in.value;
    case kOne: return 1;
    case kTwo: return 2;
    case kHalfSize: return in.size / 2;
  }
  return 0;
}

const StackEffect* stackEffectOf(const AbstractInstr& in) {
  if (in.is(op::MulWideN) && in.operand1) return nullptr;  // its operands named, not on the stack
  for (const StackEffect& row : kStackEffects)
    if (in.is(row.opcode)) return &row;
  return nullptr;
}

// The live instruction before p; false at the start of the list or at a TouchStack,
// whose change of the depth the walk would not see.
bool previousLive(CodeList& list, Position& p) {
  while (p != list.begin()) {
    --p;
    if (p->is(op::TouchStack)) return false;
    if (p->isLive()) return true;
  }
  return false;
}

bool isWidening(const AbstractInstr& in, int32_t n) {
  return (in.is(op::CastN_N, n) || in.is(op::CastN_NU, n)) && in.value == n / 2;
}

// The code from `from` up to `to` (both excluded) leaves `pushed` bytes above the
// value at `from` and never takes from it.
bool keepsBelow(Position from, Position to, int32_t pushed) {
  int32_t depth = 0;
  for (Position p = std::next(from); p != to; ++p) {
    if (!p->isLive()) continue;
    const StackEffect* effect = stackEffectOf(*p);
    if (effect == nullptr) return false;
    const int32_t pops = amountOf(effect->pops, *p);
    if (depth < pops) return false;
    depth += amountOf(effect->pushes, *p) - pops;
  }
  return depth == pushed;
}

// The right operand of the MulN at m, narrowed: where its code ends (the left cast lies
// before), how many bytes that code leaves pushed, its signedness, and the rewrite.
struct RightOperand {
  Position end;
  int32_t pushed = 0;
  bool isSigned = false;
  Position cast, load;  // the right cast (or ExtendRL) dropped; the load narrowed
  bool hasCast = false;
};

// A constant fits the narrow operand (of `half` bytes) when the product's bits are
// those of its narrow value widened: unsigned (preferred: no correction) or signed.
bool narrowConstant(int32_t v, int32_t half, bool& isSigned) {
  const uint32_t wideMask = half == 2 ? 0xFFFFFFFFu : 0xFFFFu;
  const uint32_t u = static_cast<uint32_t>(v) & wideMask;
  const uint32_t limit = 1u << (8 * half);
  isSigned = u >= limit;
  return u < limit || u >= wideMask - limit / 2 + 1;
}

bool findRight(CodeList& list, Position m, RightOperand& right) {
  const int32_t n = m->size;
  Position r = m;
  if (!previousLive(list, r)) return false;
  int32_t v = 0;
  if (r->is(op::PopNR, n)) {
    Position c = r;
    if (!previousLive(list, c) || !isWidening(*c, n)) return false;
    right.end = c;
    right.pushed = n / 2;
    right.isSigned = c->is(op::CastN_N);
    right.cast = c;
    right.hasCast = true;
    right.load = r;
    return true;
  }
  if (n == 2 && r->is(op::ExtendRL, 2)) {
    Position load = r;
    if (!previousLive(list, load) || !load->is(op::Mov8toRL)) return false;
    right.end = load;
    right.isSigned = r->value != 0;
    right.cast = r;
    right.hasCast = true;
    right.load = load;
    return true;
  }
  const bool constantLoad = (r->is(op::MovNtoR, n) || (n == 2 && r->is(op::MovConst16toR))) &&
                            r->constantValue(v);
  if (constantLoad && narrowConstant(v, n / 2, right.isSigned)) {
    right.end = r;
    right.load = r;
    return true;
  }
  return false;
}

// The walk back from the right operand's code looks at this many instructions at most.
constexpr int kLongestRightOperand = 24;

bool widen(CodeList& list, Position m) {
  const int32_t n = m->size;
  RightOperand right;
  if (!findRight(list, m, right)) return false;
  Position left = right.end;
  bool found = false;
  for (int k = 0; k < kLongestRightOperand && !found; ++k) {
    if (!previousLive(list, left)) return false;
    found = isWidening(*left, n) && keepsBelow(left, right.end, right.pushed);
    if (!found && stackEffectOf(*left) == nullptr) return false;
  }
  if (!found) return false;
  const bool leftSigned = left->is(op::CastN_N);
  left->opcode = op::Deleted;
  if (right.hasCast) right.cast->opcode = op::Deleted;
  AbstractInstr& load = *right.load;
  if (load.is(op::PopNR)) {
    load.size = n == 2 ? 0 : n / 2;
    if (n == 2) load.opcode = op::Pop8R;
  } else if (load.is(op::Mov8toRL)) {
    load.opcode = op::Mov8toR;
  } else if (n == 2) {
    load.opcode = op::Mov8toR;  // a constant byte into W
    load.size = 0;
  } else {
    load.size = n / 2;
  }
  m->opcode = op::MulWideN;
  m->value = (leftSigned ? 1 : 0) | (right.isSigned ? 2 : 0);
  return true;
}

}  // namespace

int widenMultiplies(CodeList& list) {
  int count = 0;
  for (Position p = list.begin(); p != list.end(); ++p)
    if ((p->is(op::MulN, 2) || p->is(op::MulN, 4)) && widen(list, p)) ++count;
  return count;
}

}  // namespace vorn
