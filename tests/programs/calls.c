/* Calls: several arguments of mixed sizes kept in order, results of 1, 2 and 4 bytes used
   in expressions and as arguments, calls nested in arguments, void functions changing
   globals, and recursion (factorial, Fibonacci, Ackermann, a recursive array sum) whose
   locals survive the inner calls. */
#include "vorn_test.h"

u8 mixed_order, nested_bytes, void_calls;
s16 mixed_words, deep;
u32 mixed_longs, fact10, fact12;
u16 fib_small, fib20;
s32 sum_rec;
u16 ack;
s16 values[9];

/* Each argument lands in its own place: a wrong order or size changes the sums. */
u8 order(u8 a, s16 b, u32 c, s8 d, u16 e, s32 f, u8 g) {
  mixed_words = b - e + d;
  mixed_longs = c - f + g;
  return a * 3 + d * 5 + g * 7;
}

u8 inc8(u8 x) { return x + 1; }
s16 twice16(s16 x) { return x * 2; }
u32 plus32(u32 x, u32 y) { return x + y; }

void bump(u8 by) { void_calls = void_calls + by; }

u32 factorial(u8 n) {
  if (n <= 1u) return 1;
  return factorial(n - 1) * n;
}

u16 fib(u8 n) {
  u16 a, b;
  if (n < 2u) return n;
  a = fib(n - 1);
  b = fib(n - 2);
  return a + b;
}

u16 fib_loop(u8 n) {
  u16 a, b, t;
  a = 0; b = 1;
  while (n--) {
    t = a + b;
    a = b;
    b = t;
  }
  return a;
}

u16 ackermann(u8 m, u16 n) {
  if (m == 0) return n + 1;
  if (n == 0) return ackermann(m - 1, 1);
  return ackermann(m - 1, ackermann(m, n - 1));
}

s32 sum(s16* v, u8 n) {
  s32 first;
  if (n == 0) return 0;
  first = *v;
  return first * 1000 + sum(v + 1, n - 1);
}

void main(void) {
  u8 i;
  mixed_order = order(1, -2000, 3000000, -4, 50000, -6000000, 7);
  nested_bytes = inc8(inc8(inc8(250))) + inc8(order(0, 0, 0, 0, 0, 0, 1));
  deep = twice16(twice16(-3) + twice16(twice16(100))) - (s16)inc8(9);
  mixed_longs = plus32(mixed_longs, plus32(twice16(-1000), inc8(255)));
  void_calls = 0;
  for (i = 1; i <= 4u; i++) bump(i);
  bump(inc8(void_calls));
  fact10 = factorial(10);
  fact12 = factorial(12);
  fib_small = fib(10);
  fib20 = fib_loop(20) - fib(15);
  ack = ackermann(2, 3);
  for (i = 0; i < 9u; i++) values[i] = (s16)i * -7 + 20;
  sum_rec = sum(values, 9);
}

#ifdef HOST
void report(void) {
  REPORT(mixed_order); REPORT(mixed_words); REPORT(mixed_longs); REPORT(nested_bytes);
  REPORT(deep); REPORT(void_calls); REPORT(fact10); REPORT(fact12); REPORT(fib_small);
  REPORT(fib20); REPORT(ack); REPORT(sum_rec);
}
#endif
