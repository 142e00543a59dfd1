/* The compound assignments +=, -=, *=, /=, %=, &=, |=, ^=, <<=, >>= at 1, 2 and 4 bytes,
   signed and unsigned, on a parameter, on a global and through a pointer, with variable
   and constant right operands (steps of 1 and 2, byte moves for shifts by 8 and 16) and a
   right operand narrower than the target. Each global keeps the value after one step. */
#include "vorn_test.h"

/* One global for each operator. CHAIN, CONSTANT_CHAIN and REPORT_STEPS paste the same suffixes, so
   a step added here needs a store in both chains and a line in the report. */
#define STEPS(T, p)                                                            \
  T p##_add, p##_sub, p##_mul, p##_div, p##_mod, p##_and, p##_or, p##_xor, p##_shl, p##_shr;
/* The suffix tells the target: _l the parameter, _g the global, _p the object behind the pointer,
   _k the parameter again with constant operands. */
#define DECLARE(T, p) STEPS(T, p##_l) STEPS(T, p##_g) STEPS(T, p##_p) STEPS(T, p##_k)

/* The same chain of steps on x: y and n are variables, d is a narrower value. */
#define CHAIN(p, x, y, n, d)                                                   \
  x += y;  p##_add = x;                                                        \
  x -= d;  p##_sub = x;                                                        \
  x *= y;  p##_mul = x;                                                        \
  x /= d;  p##_div = x;                                                        \
  x %= y;  p##_mod = x;                                                        \
  x += y;                                                                      \
  x &= y;  p##_and = x;                                                        \
  x |= d;  p##_or = x;                                                         \
  x ^= y;  p##_xor = x;                                                        \
  x <<= n; p##_shl = x;                                                        \
  x >>= n; p##_shr = x;

/* The same with constant right operands. */
#define CONSTANT_CHAIN(p, x, big)                                              \
  x += 1;  x += 2; x -= -1; p##_add = x;                                       \
  x -= 2;  x -= 1; x += -2; p##_sub = x;                                       \
  x *= 3;  p##_mul = x;                                                        \
  x /= 5;  p##_div = x;                                                        \
  x += big; x %= 7; p##_mod = x;                                               \
  x -= big; x &= big; p##_and = x;                                             \
  x |= 0x11; p##_or = x;                                                       \
  x ^= big; p##_xor = x;                                                       \
  x <<= 3; x <<= 8; p##_shl = x;                                               \
  x >>= 8; x >>= 1; p##_shr = x;

/* No chain changes y, n or d, so all of them can share one set of arguments. They start from
   different values: x, y + d, y - d, and y for the constants. Callers must pass nonzero y and d,
   since both serve as divisors, and n below the width of T. */
#define FUNCTIONS(T, p, D, big)                                                \
  DECLARE(T, p)                                                                \
  T p##_global;                                                                \
  void p##_steps(T x, T y, u8 n, D d) {                                        \
    T* at;                                                                     \
    T target;                                                                  \
    CHAIN(p##_l, x, y, n, d)                                                   \
    p##_global = y + d;                                                        \
    CHAIN(p##_g, p##_global, y, n, d)                                          \
    at = &target;                                                              \
    *at = y - d;                                                               \
    CHAIN(p##_p, *at, y, n, d)                                                 \
    x = y;                                                                     \
    CONSTANT_CHAIN(p##_k, x, big)                                              \
  }

/* D has the signedness of T but half its size, except at one byte, where both are the same. The
   top bit of big is clear at the width of T, so it stays positive in the signed types. */
FUNCTIONS(u8, u8, u8, 0x5a)
FUNCTIONS(s8, s8, s8, 0x5a)
FUNCTIONS(u16, u16, u8, 0x5aa5lu)
FUNCTIONS(s16, s16, s8, 0x5aa5l)
FUNCTIONS(u32, u32, u16, 0x5aa5c33cllu)
FUNCTIONS(s32, s32, s16, 0x5aa5c33cll)

u32 shift_by_16;
s32 shift_by_24;

void main(void) {
  /* On the parameter: 200 + 57 wraps to 1, less 6 is 251, times 57 keeps 227, and 227 / 6 is 37.
     The remainder by 57 leaves 37, so y is added again, giving 94, before the bitwise steps. */
  u8_steps(200, 57, 3, 6);
  s8_steps(-20, -37, 2, 5);
  u16_steps(40000, 0x1234, 5, 9);
  /* The narrow operand must be sign-extended: -21234 less -7 is -21227, where a zero-extended byte
     would take off 249. */
  s16_steps(-20000, -1234, 6, -7);
  u32_steps(3000000000, 0x12345678, 9, 1000);
  s32_steps(-300000, -54321, 12, -300);
  /* The left shift leaves 0xcdef0000 and the right one 0x00cdef00, with zeros coming in at the
     top. */
  shift_by_16 = 0x89abcdef;
  shift_by_16 <<= 16;
  shift_by_16 >>= 8;
  /* The low byte of this value is 0x88. Moved to the top and back with the sign copied in, it
     gives -120. */
  shift_by_24 = -0x12345678;
  shift_by_24 <<= 24;
  shift_by_24 >>= 24;
}

#ifdef HOST
/* Must name the same ten suffixes as STEPS, or a result goes unreported. */
#define REPORT_STEPS(p)                                                        \
  REPORT(p##_add); REPORT(p##_sub); REPORT(p##_mul); REPORT(p##_div); REPORT(p##_mod); \
  REPORT(p##_and); REPORT(p##_or); REPORT(p##_xor); REPORT(p##_shl); REPORT(p##_shr);
#define REPORT_ALL(p) REPORT_STEPS(p##_l) REPORT_STEPS(p##_g) REPORT_STEPS(p##_p) REPORT_STEPS(p##_k)
void report(void) {
  REPORT_ALL(u8) REPORT_ALL(s8) REPORT_ALL(u16) REPORT_ALL(s16) REPORT_ALL(u32) REPORT_ALL(s32)
  REPORT(shift_by_16); REPORT(shift_by_24);
}
#endif
