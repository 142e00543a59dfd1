/* Expressions whose parts wait on the stack: calls in the middle of 2- and 4-byte sums,
   products and divisions, calls as arguments of calls, results in conditions and ?:, and
   deep trees of 4-byte operations that keep many values pending at once. */
#include "vorn_test.h"

s32 r_products, r_quotient, r_nested, r_deep, r_comma;
s16 r_words;
u32 r_unsigned;
s8 r_assign_chain;
s16 r_chain16;
s32 r_chain32;

s32 f(s32 x) { return x * 3 - 1; }
s16 g(s16 x) { return x - 7; }
u32 h(u32 a, u32 b) { return a / b; }

void main(void) {
  s32 a, d, e, k, m, n;
  s16 b, c;
  s8 x;
  a = 1000; b = -20; c = 300; d = -70000;
  r_products = a * f(b) + f(c) * d;
  r_quotient = (a - f(g(b) * g(c))) / (g(c) + 1) % 1000;
  r_words = g(b) * g(c) - g(g(g(c)));
  r_nested = f(f(f(d))) + (f(a) < f(d) ? f(1) : f(2)) + (b < c && f(3) > 0);
  r_unsigned = h(h(0xffffffff, 3), h(100, 7)) + h(1, 2) * h(3, 1);
  e = 3; k = -5; m = 7; n = 11;
  r_deep = ((a + d) * (e - k) - (m + n) * (a - e)) / ((k * m + n) | 1) +
           ((a ^ d) & (m << 4 | n)) - ((e + (k - (m + (n - (a + (d - e)))))) * 2);
  r_comma = (e = e + 1, k = k * e, k - e);
  r_chain32 = a = d = n - 1;            /* assignments group to the right */
  r_chain16 = b = c = -12345;
  r_assign_chain = x = (s8)(c >> 8);
  r_chain32 = r_chain32 + a + d + b + x;
}

#ifdef HOST
void report(void) {
  REPORT(r_products); REPORT(r_quotient); REPORT(r_words); REPORT(r_nested); REPORT(r_unsigned);
  REPORT(r_deep); REPORT(r_comma); REPORT(r_chain32); REPORT(r_chain16); REPORT(r_assign_chain);
}
#endif
