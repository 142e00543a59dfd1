/* The arithmetic and bitwise operators on 4-byte operands, unsigned (globals) and signed
   (locals): carries through every byte, wrapping products, long divisions, negative values. */
#include "vorn_test.h"

/* Main computes results from a few fixed operands and stores each in a global of its own, which
   report passes to REPORT in a HOST build. No result serves as an operand later, so a wrong
   operation shows in its own global. The signed half depends on order: its locals are set first,
   and a is cleared near the end. */
u32 ua, ub, uc, ud, ue;
u32 u_carry1, u_carry2, u_carry3, u_carry_out, u_borrow, u_borrow_out, u_mul, u_mul_wrap;
u32 u_div, u_div_small, u_div_one, u_mod, u_mod_big, u_and, u_or, u_xor, u_not, u_neg, u_mixed;
s32 s_add, s_add_wrap, s_sub, s_sub_wrap, s_mul, s_mul_neg, s_mul_wrap;
s32 s_div_nn, s_div_np, s_div_pn, s_div_pp, s_mod_nn, s_mod_np, s_mod_pn, s_mod_pp;
s32 s_and, s_or, s_xor, s_not, s_neg, s_neg_min, s_lnot, s_lnot_zero, s_expr;

void main(void) {
  s32 a, b, c, m;
  ua = 1; ub = 0xffffffff; uc = 100000; ud = 0x12345678; ue = 10;
  u_carry1 = 0xffllu + ua;        /* 0x00000100 */
  u_carry2 = 0xffffllu + ua;      /* 0x00010000 */
  u_carry3 = 0xffffffllu + ua;    /* 0x01000000 */
  u_carry_out = ub + ua;          /* 0 */
  u_borrow = 0x01000000llu - ua;  /* 0x00ffffff: the borrow runs through three bytes */
  /* 1 - 100000 borrows out of the top byte and leaves 0xfffe7961. */
  u_borrow_out = ua - uc;
  u_mul = uc * 4321llu;
  u_mul_wrap = uc * uc;           /* 10^10 keeps its low four bytes: 1410065408 */
  u_div = ub / ue;                /* 429496729 */
  /* The dividend is smaller than the divisor, so the quotient is 0. */
  u_div_small = uc / ud;
  u_div_one = ud / ua;
  u_mod = ub % ue;                /* 5 */
  /* 305419896 % 100000 = 19896. */
  u_mod_big = ud % uc;
  u_and = ud & 0x0ff00ff0llu;
  u_or = ud | 0x80000001llu;
  /* ub has every bit set, so this gives the same 0xedcba987 as u_not below. */
  u_xor = ud ^ ub;
  u_not = ~ud;
  u_neg = -uc;
  u_mixed = (ud + uc) * 3llu - ud / uc;

  /* The smallest value is built by subtraction because 2147483648 itself does not fit in 32 signed
     bits. */
  a = -123456; b = 789; c = 2147483647; m = -2147483647 - 1;
  s_add = a + b;
  s_add_wrap = c + b;             /* wraps to -2147482860 */
  s_sub = b - c;
  s_sub_wrap = m - b;             /* wraps to 2147482859 */
  s_mul = a * b;                  /* -97406784 */
  s_mul_neg = a * -b;
  s_mul_wrap = 65536ll * 65536ll + b; /* 2^32 keeps 0 */
  s_div_nn = a / -b;              /* 156 */
  s_div_np = a / b;
  /* -2721779; the remainder s_mod_pn is 16, positive like the dividend. */
  s_div_pn = c / -b;
  s_div_pp = c / b;
  s_mod_nn = a % -b;              /* -372 */
  s_mod_np = a % b;
  s_mod_pn = c % -b;
  s_mod_pp = c % b;
  s_and = a & c;
  s_or = a | b;
  /* m has only the sign bit set, so this flips a's sign bit: 2147360192, equal to s_and. */
  s_xor = a ^ m;
  s_not = ~a;
  s_neg = -a;
  s_neg_min = -m;                 /* the smallest value stays itself */
  s_lnot = !a;
  a = 0;
  s_lnot_zero = !a;
  /* -2147482858 / 787 truncates to -2728694, and adding -236700 gives -2965394. */
  s_expr = (b - c) / (b - 2) + b * -300;
}

#ifdef HOST
void report(void) {
  REPORT(u_carry1); REPORT(u_carry2); REPORT(u_carry3); REPORT(u_carry_out); REPORT(u_borrow);
  REPORT(u_borrow_out); REPORT(u_mul); REPORT(u_mul_wrap); REPORT(u_div); REPORT(u_div_small);
  REPORT(u_div_one); REPORT(u_mod); REPORT(u_mod_big); REPORT(u_and); REPORT(u_or); REPORT(u_xor);
  REPORT(u_not); REPORT(u_neg); REPORT(u_mixed);
  REPORT(s_add); REPORT(s_add_wrap); REPORT(s_sub); REPORT(s_sub_wrap); REPORT(s_mul);
  REPORT(s_mul_neg); REPORT(s_mul_wrap); REPORT(s_div_nn); REPORT(s_div_np); REPORT(s_div_pn);
  REPORT(s_div_pp); REPORT(s_mod_nn); REPORT(s_mod_np); REPORT(s_mod_pn); REPORT(s_mod_pp);
  REPORT(s_and); REPORT(s_or); REPORT(s_xor); REPORT(s_not); REPORT(s_neg); REPORT(s_neg_min);
  REPORT(s_lnot); REPORT(s_lnot_zero); REPORT(s_expr);
}
#endif
