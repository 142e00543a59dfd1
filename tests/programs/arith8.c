/* The arithmetic and bitwise operators on 1-byte operands, unsigned (globals) and signed
   (locals): sums and products that wrap, negative quotients and remainders, unary operators. */
#include "vorn_test.h"

u8 ua, ub, uc, ud;
u8 u_add, u_add_wrap, u_sub, u_sub_wrap, u_mul, u_mul_wrap, u_div, u_div_big, u_mod, u_mod_big;
u8 u_and, u_or, u_xor, u_not, u_neg, u_not_zero, u_mixed;
s8 s_add, s_add_wrap, s_sub, s_sub_wrap, s_mul, s_mul_neg, s_mul_wrap;
s8 s_div_nn, s_div_np, s_div_pn, s_div_pp, s_mod_nn, s_mod_np, s_mod_pn, s_mod_pp;
s8 s_div_min, s_mod_min;
s8 s_and, s_or, s_xor, s_not, s_neg, s_neg_min, s_plus, s_lnot, s_lnot_zero, s_expr;

void main(void) {
  s8 a, b, c, m;
  ua = 200; ub = 100; uc = 255; ud = 7;
  u_add = ub + ud;
  u_add_wrap = ua + ub;          /* 300 keeps its low byte: 44 */
  u_sub = ua - ub;
  u_sub_wrap = ud - ua;          /* 7 - 200 = 63 */
  u_mul = ud * ud;
  u_mul_wrap = uc * uc;          /* 65025: low byte 1 */
  u_div = ua / ud;
  u_div_big = uc / ua;           /* an unsigned quotient: 255 is not -1 here */
  u_mod = ua % ud;
  u_mod_big = uc % ub;
  u_and = ua & uc;
  u_or = ub | ud;
  u_xor = ua ^ uc;
  u_not = ~ua;
  u_neg = -ud;
  ud = 0;
  u_not_zero = ~ud;
  u_mixed = (ua + ub) * 3 - uc / 5;

  a = -100; b = 7; c = 127; m = -128;
  s_add = a + b;
  s_add_wrap = c + b;            /* 134 wraps to -122 */
  s_sub = b - c;
  s_sub_wrap = m - b;            /* -135 wraps to 121 */
  s_mul = b * b;
  s_mul_neg = a / 10 * b;        /* -70 */
  s_mul_wrap = a * b;            /* -700: low byte 0x44 */
  s_div_nn = a / -b;             /* truncates toward zero: 14 */
  s_div_np = a / b;              /* -14 */
  s_div_pn = c / -b;             /* -18 */
  s_div_pp = c / b;
  s_mod_nn = a % -b;             /* the remainder takes the dividend's sign: -2 */
  s_mod_np = a % b;
  s_mod_pn = c % -b;             /* 1 */
  s_mod_pp = c % b;
  s_div_min = m / (b - 8);       /* -128 / -1 wraps to itself */
  s_mod_min = m % (b - 8);
  s_and = a & c;
  s_or = a | b;
  s_xor = a ^ m;
  s_not = ~a;
  s_neg = -a;
  s_neg_min = -m;                /* -128 has no positive counterpart in a byte */
  s_plus = +a;
  s_lnot = !a;
  a = 0;
  s_lnot_zero = !a;
  s_expr = (b - c) / (b - 2) + b * -3;
}

#ifdef HOST
void report(void) {
  REPORT(u_add); REPORT(u_add_wrap); REPORT(u_sub); REPORT(u_sub_wrap); REPORT(u_mul);
  REPORT(u_mul_wrap); REPORT(u_div); REPORT(u_div_big); REPORT(u_mod); REPORT(u_mod_big);
  REPORT(u_and); REPORT(u_or); REPORT(u_xor); REPORT(u_not); REPORT(u_neg); REPORT(u_not_zero);
  REPORT(u_mixed);
  REPORT(s_add); REPORT(s_add_wrap); REPORT(s_sub); REPORT(s_sub_wrap); REPORT(s_mul);
  REPORT(s_mul_neg); REPORT(s_mul_wrap); REPORT(s_div_nn); REPORT(s_div_np); REPORT(s_div_pn);
  REPORT(s_div_pp); REPORT(s_mod_nn); REPORT(s_mod_np); REPORT(s_mod_pn); REPORT(s_mod_pp);
  REPORT(s_div_min); REPORT(s_mod_min);
  REPORT(s_and); REPORT(s_or); REPORT(s_xor); REPORT(s_not); REPORT(s_neg); REPORT(s_neg_min);
  REPORT(s_plus); REPORT(s_lnot); REPORT(s_lnot_zero); REPORT(s_expr);
}
#endif
