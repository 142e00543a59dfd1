/* C's integer model computed on bytes where the as-if rule allows (vorn -std=c99
   narrows promoted byte operations): each value here differs between a 16-bit and an
   8-bit computation, so a wrong narrowing, or a missing one where the low byte alone is
   kept, shows. The host computes them as C does. */
#include "vorn_test.h"

/* One global holds the outcome of each expression, so a mismatch names the case that failed. A new
   one needs its own REPORT below, and c_model_narrowing_test.cpp must expect one more than its
   present 54 results. */
u8 sum_carry;     u8 diff_borrow;   u8 product_low;   u8 nested;
u8 shl_low;       u8 shl_far;       u8 shl_eight;     u8 shr_u;
u8 div_u;         u8 mod_u;         u8 neg_low;       u8 not_low;
u8 mixed_lt;      u8 mixed_ge;      u8 signed_lt;     u8 signed_ge;
u8 unsigned_gt;   u8 sum_over;      u8 beyond_byte;   u8 below_zero;
u8 neg_vs_big;    u8 test_sum;      u8 test_not;      u8 test_xor;
u8 test_and;      u8 not_sum;       u8 masked_shr;    u8 ored_shr;
u8 signed_shr;    u8 signed_div;    u8 negated_min;   u8 picked_gt;
u8 masked_eq;     u8 passed;        u8 compound;      u8 wraps;
u8 mixed_xor_eq;  u8 low_of_wide;   s8 signed_sum;    u8 and_signed;
s8 sdiv_const;    s8 smod_const;    s8 sshr_const;    u8 shr_far;
s8 sdiv_neg;      u8 udiv_assign;   s8 sdiv_assign;   s8 smod_assign;
u8 min_by_minus;   u8 switch_u;      u8 switch_s_big;  u8 switch_s_neg;
u8 switch_s;      u8 switch_u_far;

/* The argument is converted to a byte on the way in: a + b is 300, so passed gets 44. */
void take(u8 v) { passed = v; }

void main(void) {
  u8 a = 200, b = 100, c = 3, one = 1, k = 9, e = 255, x80 = 0x80, i;
  s8 m1 = -1, s = -100, t = 100, min = -128, sx80 = -128;
  u16 w = 0x1234;
  sum_carry = a + b;
  diff_borrow = b - a;
  product_low = a * c;
  nested = (u8)(a + b * c);
  shl_low = a << 1;
  /* The count 9 exceeds a byte's width but not a promoted int's; 200 << 9 has a zero low byte. */
  shl_far = a << k;
  shl_eight = a << 8;
  shr_u = a >> 3;
  div_u = a / c;
  mod_u = a % c;
  neg_low = -a;
  not_low = ~a;
  /* Promotion keeps the sign: -1 < 1 holds, while the raw bytes would compare as 255 < 1. */
  mixed_lt = m1 < one;
  mixed_ge = m1 >= one;
  signed_lt = s < t;
  signed_ge = min >= m1;
  unsigned_gt = a > b;
  sum_over = a + b > 255;
  beyond_byte = a < 300;
  below_zero = a > -1;
  /* s has the bit pattern of 156 but promotes to -100, so the result is 0. */
  neg_vs_big = s == 156;
  /* The sum is 256: nonzero as an int, zero in its low byte, so the first arm must be taken. */
  test_sum = (a + 56) ? 1 : 2;
  test_not = ~e ? 1 : 2;
  test_xor = (x80 ^ sx80) ? 1 : 2;
  test_and = (s & x80) ? 1 : 2;
  not_sum = !(a + 56);
  masked_shr = (s & 0xF0) >> 4;
  /* Sign extension feeds the shift: 0xFF9F >> 4 leaves 0xF9, not the 0x09 of a logical byte shift. */
  ored_shr = (s | 0x0F) >> 4;
  signed_shr = min >> 1;
  signed_div = min / m1;
  negated_min = -min;
  picked_gt = (a > b ? a : b) > 150;
  masked_eq = (a & 0x0F) == 0x08;
  take(a + b);
  compound = 250;
  compound += 10;
  compound *= 3;
  wraps = 0;
  /* Ends only because i wraps when stored: 250 to 255, then 0 to 3, makes 10 passes. */
  for (i = 250; i != 4; i++) wraps++;
  mixed_xor_eq = (x80 ^ sx80) == 0;
  low_of_wide = a + w;
  signed_sum = s + s;
  and_signed = (s & t) < 0;
  sdiv_const = min / 2;
  smod_const = s % -3;
  /* The arithmetic shift rounds down, giving -13, where a division by 8 would give -12. */
  sshr_const = s >> 3;
  shr_far = a >> k;
  sdiv_neg = s / -7;
  udiv_assign = a;
  udiv_assign /= c;
  udiv_assign %= 7;
  sdiv_assign = min;
  sdiv_assign /= 2;
  smod_assign = s;
  smod_assign %= 7;
  /* The quotient is 128 as an int; kept in a signed byte it would be -128 and fail the test. */
  min_by_minus = min / -1 > 0;
  switch (a) { case 200: switch_u = 1; break; case 7: switch_u = 3; break; default: switch_u = 2; }
  /* The switch value is -100, so case 156 must not match despite equal low bytes; default gives 2. */
  switch (s) { case 156: switch_s_big = 1; break; case 100: switch_s_big = 3; break; default: switch_s_big = 2; }
  switch (m1) { case -1: switch_s_neg = 1; break; case 0: switch_s_neg = 3; break; default: switch_s_neg = 2; }
  switch (t) { case 100: switch_s = 1; break; case 0: switch_s = 3; break; default: switch_s = 2; }
  switch (e) { case 255: switch_u_far = 1; break; case 300: switch_u_far = 3; break; default: switch_u_far = 2; }
}

#ifdef HOST
/* Built for the host only, to supply the values that both target runs are compared with. */
void report(void) {
  REPORT(sum_carry); REPORT(diff_borrow); REPORT(product_low); REPORT(nested);
  REPORT(shl_low); REPORT(shl_far); REPORT(shl_eight); REPORT(shr_u);
  REPORT(div_u); REPORT(mod_u); REPORT(neg_low); REPORT(not_low);
  REPORT(mixed_lt); REPORT(mixed_ge); REPORT(signed_lt); REPORT(signed_ge);
  REPORT(unsigned_gt); REPORT(sum_over); REPORT(beyond_byte); REPORT(below_zero);
  REPORT(neg_vs_big); REPORT(test_sum); REPORT(test_not); REPORT(test_xor);
  REPORT(test_and); REPORT(not_sum); REPORT(masked_shr); REPORT(ored_shr);
  REPORT(signed_shr); REPORT(signed_div); REPORT(negated_min); REPORT(picked_gt);
  REPORT(masked_eq); REPORT(passed); REPORT(compound); REPORT(wraps);
  REPORT(mixed_xor_eq); REPORT(low_of_wide); REPORT(signed_sum); REPORT(and_signed);
  REPORT(sdiv_const); REPORT(smod_const); REPORT(sshr_const); REPORT(shr_far);
  REPORT(sdiv_neg); REPORT(udiv_assign); REPORT(sdiv_assign); REPORT(smod_assign);
  REPORT(min_by_minus); REPORT(switch_u); REPORT(switch_s_big); REPORT(switch_s_neg);
  REPORT(switch_s); REPORT(switch_u_far);
}
#endif
