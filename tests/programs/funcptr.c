/* Function pointers: assigned from a function name and from another pointer, compared,
   called directly and through (*p)(...), passed as arguments, returned from a function,
   held in structures and called through a table indexed by a variable. */
#include "vorn_test.h"

typedef s16 (*binary)(s16, s16);

struct op {
  u8 symbol;
  binary apply;
};

s16 add(s16 a, s16 b) { return a + b; }
s16 sub(s16 a, s16 b) { return a - b; }
s16 mul(s16 a, s16 b) { return a * b; }
s16 maxi(s16 a, s16 b) { return a > b ? a : b; }

u32 square(u32 x) { return x * x; }
u8 counter;
void tick(void) { counter++; }

binary table[4];
struct op ops[2];
s16 r_direct, r_star, r_copy, r_table, r_struct, r_passed, r_returned, r_fold;
u32 r_wide;
u8 r_same, r_ticks;

s16 apply_twice(binary f, s16 x, s16 y) { return f(f(x, y), y); }

binary pick(u8 which) {
  if (which) return &mul;         /* a function name is no pointer in a return */
  return &sub;
}

s16 fold(binary f, s16* v, u8 n) {
  s16 acc;
  acc = *v++;
  while (--n) acc = f(acc, *v++);
  return acc;
}

void repeat(void (*action)(void), u8 times) {
  while (times--) action();
}

void main(void) {
  binary f, g;
  u32 (*w)(u32);
  u8 i;
  s16 v[4];
  f = add;
  r_direct = f(1000, -1);
  r_star = (*f)(-5, -6);
  g = f;
  r_copy = g(7, 8);
  r_same = (f == g) | (f == &sub) << 1 | (g != 0) << 2 | (f == &add) << 3;
  table[0] = add; table[1] = sub; table[2] = mul; table[3] = maxi;
  r_table = 0;
  for (i = 0; i < 4u; i++) r_table = r_table * 3 + table[i](12, 5);
  ops[0].symbol = '+'; ops[0].apply = add;
  ops[1].symbol = '*'; ops[1].apply = mul;
  r_struct = ops[1].apply(ops[0].apply(2, 3), -40) + ops[1].symbol;
  r_passed = apply_twice(sub, 100, 30) + apply_twice(mul, 3, 4);
  r_returned = pick(1)(6, 7) - pick(0)(6, 7);
  v[0] = 3; v[1] = -8; v[2] = 11; v[3] = 2;
  r_fold = fold(maxi, v, 4) * 100 + fold(add, v, 4);
  w = square;
  r_wide = w(70000);
  counter = 0;
  repeat(tick, 5);
  repeat(&tick, 2);
  r_ticks = counter;
}

#ifdef HOST
void report(void) {
  REPORT(r_direct); REPORT(r_star); REPORT(r_copy); REPORT(r_same); REPORT(r_table);
  REPORT(r_struct); REPORT(r_passed); REPORT(r_returned); REPORT(r_fold); REPORT(r_wide);
  REPORT(r_ticks);
}
#endif
