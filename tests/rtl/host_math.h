// What the runtime routines compute, on the host: the reference the benches compare
// the simulated results with. Values are little-endian integers of `bytes` bytes held
// in the low bits of a uint64_t; results are taken modulo 2^(8 * bytes) by the caller.
#pragma once

#include <algorithm>
#include <cstdint>

#include "tests/rtl/rtl_harness.h"

namespace vorn::rtltest {

// Unsigned division; by zero the quotient is all ones and the remainder the dividend.
inline uint64_t divU(uint64_t a, uint64_t b, int bytes) { return b == 0 ? maskOf(bytes) : a / b; }
inline uint64_t modU(uint64_t a, uint64_t b, int) { return b == 0 ? a : a % b; }

// Signed division truncates towards zero; by zero the all-ones magnitude takes the
// dividend's sign (-1 for a dividend >= 0, 1 for a negative one) and the remainder
// is the dividend; the minimum divided by -1 wraps to itself.
inline uint64_t divS(uint64_t a, uint64_t b, int bytes) {
  int64_t x = signExtend(a, bytes), y = signExtend(b, bytes);
  if (y == 0) return static_cast<uint64_t>(x < 0 ? 1 : -1);
  return static_cast<uint64_t>(x / y);
}
inline uint64_t modS(uint64_t a, uint64_t b, int bytes) {
  int64_t x = signExtend(a, bytes), y = signExtend(b, bytes);
  if (y == 0) return a;
  return static_cast<uint64_t>(x % y);
}

// Shifts by an unsigned count: the width or more gives 0 ('l', 'r') or copies of the
// sign bit ('s').
inline uint64_t shifted(uint64_t a, unsigned count, int bytes, char kind) {
  unsigned bits = 8u * bytes;
  if (kind == 'l') return count >= bits ? 0 : a << count;
  if (kind == 'r') return count >= bits ? 0 : (a & maskOf(bytes)) >> count;
  return static_cast<uint64_t>(signExtend(a, bytes) >> std::min(count, bits - 1));
}

}  // namespace vorn::rtltest
