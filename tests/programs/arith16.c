/* The arithmetic and bitwise operators on 2-byte operands, unsigned (globals) and signed
   (locals): carries and borrows across the byte boundary, wrapping products, signed quotients. */
#include "vorn_test.h"

u16 ua, ub, uc, ud, ue;
u16 u_carry, u_carry_out, u_borrow, u_borrow_out, u_mul, u_mul_wrap, u_mul_bytes;
u16 u_div, u_div_big, u_div_small, u_mod, u_mod_big, u_and, u_or, u_xor, u_not, u_neg, u_mixed;
s16 s_add, s_add_wrap, s_sub, s_sub_wrap, s_mul, s_mul_neg, s_mul_wrap;
s16 s_div_nn, s_div_np, s_div_pn, s_div_pp, s_mod_nn, s_mod_np, s_mod_pn, s_mod_pp;
s16 s_div_min, s_mod_min;
s16 s_and, s_or, s_xor, s_not, s_neg, s_neg_min, s_lnot, s_lnot_zero, s_expr;

void main(void) {
  s16 a, b, c, m;
  ua = 0x00ff; ub = 1; uc = 0xffff; ud = 60000; ue = 300;
  u_carry = ua + ub;             /* 0x0100: the carry reaches the high byte */
  u_carry_out = uc + ub;         /* 0x10000 keeps 0 */
  u_borrow = (ua + ub) - ub;     /* 0x00ff: the borrow comes from the high byte */
  u_borrow_out = ub - ue;        /* 1 - 300 = 0xfed5 */
  u_mul = ue * ue;               /* 90000 wraps to 24464 */
  u_mul = u_mul / 9;
  u_mul_wrap = uc * uc;          /* 1 */
  u_mul_bytes = ua * 0x0101lu;
  u_div = ud / ue;
  u_div_big = ud / 7lu;
  u_div_small = ue / ud;
  u_mod = ud % ue;
  u_mod_big = uc % 1000lu;
  u_and = ud & 0x0ff0lu;
  u_or = ua | 0x1200lu;
  u_xor = ud ^ uc;
  u_not = ~ud;
  u_neg = -ue;
  u_mixed = (ud + ue) * 3lu - ud / ue;

  a = -30000; b = 7; c = 32767; m = -32768;
  s_add = a + b;
  s_add_wrap = c + b;            /* 32774 wraps to -32762 */
  s_sub = b - c;
  s_sub_wrap = m - b;            /* wraps to 32761 */
  s_mul = -181 * b;
  s_mul_neg = a / 100 * b;       /* -2100 */
  s_mul_wrap = a * b;            /* -210000: low two bytes 0xcbb0 */
  s_div_nn = a / -b;             /* 4285 */
  s_div_np = a / b;
  s_div_pn = c / -b;
  s_div_pp = c / b;
  s_mod_nn = a % -b;             /* -5 */
  s_mod_np = a % b;
  s_mod_pn = c % -b;             /* 0 */
  s_mod_pp = (c - 1) % b;
  s_div_min = m / (b - 8);       /* -32768 / -1 wraps to itself */
  s_mod_min = m % (b - 8);
  s_and = a & c;
  s_or = a | b;
  s_xor = a ^ m;
  s_not = ~a;
  s_neg = -a;
  s_neg_min = -m;                /* -32768 stays itself */
  s_lnot = !a;
  a = 0;
  s_lnot_zero = !a;
  s_expr = (b - c) / (b - 2) + b * -300;
}

#ifdef HOST
void report(void) {
  REPORT(u_carry); REPORT(u_carry_out); REPORT(u_borrow); REPORT(u_borrow_out); REPORT(u_mul);
  REPORT(u_mul_wrap); REPORT(u_mul_bytes); REPORT(u_div); REPORT(u_div_big); REPORT(u_div_small);
  REPORT(u_mod); REPORT(u_mod_big); REPORT(u_and); REPORT(u_or); REPORT(u_xor); REPORT(u_not);
  REPORT(u_neg); REPORT(u_mixed);
  REPORT(s_add); REPORT(s_add_wrap); REPORT(s_sub); REPORT(s_sub_wrap); REPORT(s_mul);
  REPORT(s_mul_neg); REPORT(s_mul_wrap); REPORT(s_div_nn); REPORT(s_div_np); REPORT(s_div_pn);
  REPORT(s_div_pp); REPORT(s_mod_nn); REPORT(s_mod_np); REPORT(s_mod_pn); REPORT(s_mod_pp);
  REPORT(s_div_min); REPORT(s_mod_min);
  REPORT(s_and); REPORT(s_or); REPORT(s_xor); REPORT(s_not); REPORT(s_neg); REPORT(s_neg_min);
  REPORT(s_lnot); REPORT(s_lnot_zero); REPORT(s_expr);
}
#endif
