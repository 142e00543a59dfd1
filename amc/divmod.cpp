// One division for / and % of the same operands (see divmod.h).
//
// The statements are recognised as the lowering writes them, before the peephole rules:
//   PushN v; MovNtoR d; DivNU (or ModNU); [a narrowing cast;] PopNto t; CleanStack
// then the second, with the other operation, as
//   PushN v; MovNtoR d; ModNU (or DivNU); [a narrowing cast;] PopNto t2
//   or IPModNU v (IPDivNU v) with the constant d.
// The second becomes MovDivResultNto t2 (v for the in-place form) with K the first R0
// byte of its result, by the table below. Only when nothing lies between but the CleanStack and
// comments, when the first's store changes neither v nor d (t is neither), v and d are
// not volatile (the second's reads of them go), and the sizes are 1, 2 or 4 bytes; for
// one byte only the quotient first: mod8u writes the remainder over the quotient.
#include "amc/divmod.h"

namespace vorn {

namespace {

using Position = CodeList::Position;

// Where the routines leave their results (runtime/rtl/50_div.slb): div8u the remainder
// in R0+1; rtl_div16u (under div16u, mod16u, ipdiv16u, ipmod16u) the remainder in R0+2,
// the quotient in R0+4; rtl_div32u the remainder in R0+4, the quotient in R0+8.
struct ResultPlace {
  int32_t size;
  int32_t remainder, quotient;  // the first R0 byte; -1: not kept
};
//  size  remainder  quotient
constexpr ResultPlace kResultPlaces[] = {
    {1,   1,         -1},  // mod8u writes the remainder over the quotient
    {2,   2,         4},
    {4,   4,         8},
};
int32_t resultByte(int32_t n, bool remainder) {
  for (const ResultPlace& p : kResultPlaces)
    if (p.size == n) return remainder ? p.remainder : p.quotient;
  return -1;
}

bool isVolatile(const Centity& e) { return e && e->type && e->type->isVolatile; }

// The same operand: one entity, or two constants of one value.
bool sameOperand(const Centity& a, const Centity& b) {
  if (!a || !b) return false;
  if (a == b) return true;
  return a->isConstant() && b->isConstant() && a->value == b->value;
}

// A statement's division: PushN v; MovNtoR d; DivNU|ModNU; PopNto t (in place: one
// instruction with v and the constant d).
struct Division {
  Position first, last;
  Centity v, d, target;
  int32_t n = 0;
  int32_t stored = 0;  // the bytes stored: n, or fewer after a narrowing cast
  bool remainder = false;
  bool inPlace = false;
};

// The division that starts at p, if any; p is left at its last instruction.
bool divisionAt(CodeList& list, Position p, Division& out) {
  out.first = p;
  if (p->is(op::IPDivNU) || p->is(op::IPModNU)) {
    if (!p->immediate || !p->operand1) return false;
    out.inPlace = true;
    out.v = out.target = p->operand1;
    out.d = Centity();
    out.n = out.stored = p->size;
    out.remainder = p->is(op::IPModNU);
    out.last = p;
    return true;
  }
  if (!p->is(op::PushN) || !p->operand1) return false;
  out.v = p->operand1;
  out.n = p->size;
  if (!list.nextLive(p) || !p->is(op::MovNtoR, out.n) || !p->operand1) return false;
  out.d = p->operand1;
  if (!list.nextLive(p) || !(p->is(op::DivNU, out.n) || p->is(op::ModNU, out.n))) return false;
  out.remainder = p->is(op::ModNU);
  out.stored = out.n;
  if (!list.nextLive(p)) return false;
  if ((p->is(op::CastN_NU) || p->is(op::CastN_N)) && p->value == out.n && p->size < out.n) {
    out.stored = p->size;
    if (!list.nextLive(p)) return false;
  }
  if (!p->is(op::PopNto, out.stored) || !p->operand1) return false;
  out.target = p->operand1;
  out.inPlace = false;
  out.last = p;
  return true;
}

bool sameDivisor(const Division& first, const Division& second, int32_t immediate) {
  if (!second.inPlace) return sameOperand(first.d, second.d);
  return first.d->isConstant() && first.d->value == immediate;
}

bool pairs(const Division& first, const Division& second, int32_t immediate) {
  if (first.inPlace || first.n != second.n || first.remainder == second.remainder) return false;
  if (resultByte(second.n, second.remainder) < 0) return false;
  if (!sameOperand(first.v, second.v) || !sameDivisor(first, second, immediate)) return false;
  if (first.target == first.v || first.target == first.d) return false;
  return !isVolatile(first.v) && !isVolatile(first.d) && !first.v->isConstant();
}

}  // namespace

int divModPass(CodeList& list) {
  int count = 0;
  for (Position p = list.begin(); p != list.end(); list.nextLive(p)) {
    Division first;
    if (!p->isLive() || !divisionAt(list, p, first) || first.inPlace) continue;
    Position q = first.last;
    if (!list.nextLive(q) || !q->is(op::CleanStack) || !list.nextLive(q)) continue;
    Division second;
    if (!divisionAt(list, q, second) || !pairs(first, second, second.first->value)) continue;
    AbstractInstr result = AbstractInstr::makeSized(second.stored, op::MovDivResultNto, second.target,
                                                    resultByte(second.n, second.remainder));
    const Position end = std::next(second.last);
    const Position at = list.insert(second.first, result);
    for (Position e = std::next(at); e != end;) e = e->isLive() ? list.erase(e) : std::next(e);
    ++count;
    p = at;
  }
  return count;
}

}  // namespace vorn
