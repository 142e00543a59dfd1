/* The six comparisons at 1, 2 and 4 bytes, signed and unsigned, both as branch conditions
   and as values: operands that differ only in a low byte, only in a high byte, across the
   sign, equal ones, and comparisons with the constant 0. Each result packs six outcomes. */
#include "vorn_test.h"

/* Bit 0 <, 1 <=, 2 >, 3 >=, 4 ==, 5 !=; branches in bits 0-5, values in bits 8-13. */
#define RELATIONS(name, T)                                                          \
  u16 name(T a, T b) {                                                              \
    u16 r;                                                                          \
    r = 0;                                                                          \
    if (a < b) r = r | 1;                                                           \
    if (a <= b) r = r | 2;                                                          \
    if (a > b) r = r | 4;                                                           \
    if (a >= b) r = r | 8;                                                          \
    if (a == b) r = r | 16;                                                         \
    if (a != b) r = r | 32;                                                         \
    r = r | (u16)((a < b) | (a <= b) << 1 | (a > b) << 2 | (a >= b) << 3 | (a == b) << 4 | \
                  (a != b) << 5) << 8;                                              \
    return r;                                                                       \
  }

/* Each expansion defines a function whose parameters convert its arguments to the given type,
   which fixes the signedness of the comparisons. Only three results are consistent: 0x2323 for
   less, 0x2c2c for greater and 0x1a1a for equal. Unequal high and low bytes mean that the branch
   and value forms disagree. */
RELATIONS(rel_u8, u8)
RELATIONS(rel_s8, s8)
RELATIONS(rel_u16, u16)
RELATIONS(rel_s16, s16)
RELATIONS(rel_u32, u32)
RELATIONS(rel_s32, s32)

u16 u8_lt, u8_gt, u8_eq, u8_ends, u8_top;
u16 s8_lt, s8_gt, s8_ends, s8_eq, s8_neg;
u16 u16_low, u16_high, u16_eq, u16_near, u16_ends, u16_top;
u16 s16_sign, s16_rsign, s16_low, s16_high, s16_eq, s16_neg;
u16 u32_b0, u32_b1, u32_b2, u32_b3, u32_eq, u32_top;
u16 s32_sign, s32_ends, s32_low, s32_high, s32_eq, s32_neg;
/* One byte each, so outcomes shifted beyond bit 7 are lost when the packed values are stored. */
u8 zero_s8, zero_s16, zero_s32, zero_s32_high, zero_u16, zero_u32;

/* Comparisons with 0 take special forms; bit 0 < 0, 1 <= 0, 2 > 0, 3 >= 0, 4 == 0, 5 != 0. */
u8 signs_s16(s16 a) {
  /* The outcomes are combined as values, without an if: a negative argument gives 0x23, zero 0x1a
     and a positive one 0x2c. */
  return (a < 0) | (a <= 0) << 1 | (a > 0) << 2 | (a >= 0) << 3 | (a == 0) << 4 | (a != 0) << 5;
}

/* Uses the same encoding as signs_s16 but reaches it through branches: -65536 sets 1, 2 and 32,
   giving 0x23. */
u8 signs_s32(s32 a) {
  u8 r;
  r = 0;
  if (a < 0) r = r | 1;
  if (a <= 0) r = r | 2;
  if (a > 0) r = r | 4;
  if (a >= 0) r = r | 8;
  if (a == 0) r = r | 16;
  if (a != 0) r = r | 32;
  return r;
}

void main(void) {
  s8 k;
  u16 w;
  u32 d;
  u8_lt = rel_u8(3, 5);
  u8_gt = rel_u8(200, 100);       /* 200 is no negative value here */
  u8_eq = rel_u8(7, 7);
  u8_ends = rel_u8(0, 255);
  u8_top = rel_u8(128, 127);
  s8_lt = rel_s8(-1, 1);
  s8_gt = rel_s8(1, -1);
  /* The difference, -255, wraps to 1 in eight bits, so the sign of a byte subtraction alone would
     give the wrong order. */
  s8_ends = rel_s8(-128, 127);
  s8_eq = rel_s8(-5, -5);
  s8_neg = rel_s8(-3, -2);
  u16_low = rel_u16(0x1234, 0x1235);
  u16_high = rel_u16(0x1300, 0x12ff);   /* the high bytes decide against the low ones */
  u16_eq = rel_u16(0xabcd, 0xabcd);
  u16_near = rel_u16(0x00ff, 0x0100);
  u16_ends = rel_u16(0xffff, 0);
  u16_top = rel_u16(0x8000, 0x7fff);
  s16_sign = rel_s16(-1, 1);
  s16_rsign = rel_s16(32767, -32768);
  /* These are 0xff00 and 0xff01: the high bytes agree and the low byte decides, as an unsigned
     quantity. */
  s16_low = rel_s16(-256, -255);
  s16_high = rel_s16(256, 255);
  s16_eq = rel_s16(-300, -300);
  s16_neg = rel_s16(-32768, -1);
  u32_b0 = rel_u32(0x12345678, 0x12345679);
  /* The second byte decides, 0x57 above 0x56, although the lowest bytes are ordered the other way,
     0x78 below 0xff. */
  u32_b1 = rel_u32(0x12345778, 0x123456ff);
  u32_b2 = rel_u32(0x12335678, 0x1234ffff);
  u32_b3 = rel_u32(0x13000000, 0x12ffffff);
  u32_eq = rel_u32(0xdeadbeef, 0xdeadbeef);
  u32_top = rel_u32(0x80000000, 0x7fffffff);
  s32_sign = rel_s32(-1, 1);
  /* The minimum is written as a subtraction because 2147483648 does not fit a signed 32-bit type. */
  s32_ends = rel_s32(-2147483647 - 1, 2147483647);
  s32_low = rel_s32(-65536, -65535);
  s32_high = rel_s32(0x01000000, 0x00ffffff);
  s32_eq = rel_s32(-100000, -100000);
  s32_neg = rel_s32(-16777216, -1);

  k = -1;
  zero_s8 = (k < 0) | (k == 0) << 1 | (k > 0) << 2;
  /* Only the < 0 and <= 0 outcomes of the second call fit in the byte: 0x1a << 6 leaves 0x80, and
     with 0x23 the result is 0xa3. */
  zero_s16 = signs_s16(-512) | signs_s16(0) << 6;
  zero_s32 = signs_s32(65536) | signs_s32(-65536) << 6;
  /* The exclusive or folds in the zero case without needing free bits: 0xec ^ 0x1a is 0xf6. */
  zero_s32 = zero_s32 ^ signs_s32(0);
  w = 0x0100;                      /* a zero low byte is not a zero value */
  zero_u16 = (w == 0) | (w != 0) << 1 | (w > 0u) << 2;
  /* The second call adds nothing when 0x80 counts as positive, leaving 0x2c; taking its low byte
     as signed would set bits 6 and 7. */
  zero_s32_high = signs_s32(0x01000000) | signs_s32(0x00000080) << 6;
  d = 0x01000000;
  zero_u32 = (d == 0) | (d != 0) << 1 | (d > 0llu) << 2;
  d = 0;
  /* Bits 0 to 2 keep the nonzero outcomes, 6, and the zero value adds bit 3, giving 0x0e. */
  zero_u32 = zero_u32 | (d == 0) << 3 | (d != 0) << 4 | (d > 0llu) << 5;
}

#ifdef HOST
void report(void) {
  REPORT(u8_lt); REPORT(u8_gt); REPORT(u8_eq); REPORT(u8_ends); REPORT(u8_top);
  REPORT(s8_lt); REPORT(s8_gt); REPORT(s8_ends); REPORT(s8_eq); REPORT(s8_neg);
  REPORT(u16_low); REPORT(u16_high); REPORT(u16_eq); REPORT(u16_near); REPORT(u16_ends);
  REPORT(u16_top);
  REPORT(s16_sign); REPORT(s16_rsign); REPORT(s16_low); REPORT(s16_high); REPORT(s16_eq);
  REPORT(s16_neg);
  REPORT(u32_b0); REPORT(u32_b1); REPORT(u32_b2); REPORT(u32_b3); REPORT(u32_eq); REPORT(u32_top);
  REPORT(s32_sign); REPORT(s32_ends); REPORT(s32_low); REPORT(s32_high); REPORT(s32_eq);
  REPORT(s32_neg);
  REPORT(zero_s8); REPORT(zero_s16); REPORT(zero_s32); REPORT(zero_s32_high);
  REPORT(zero_u16); REPORT(zero_u32);
}
#endif
