/* Locals and parameters in the pool of access-bank bytes, saved by each function that
   uses them: loops whose counters, sums and pointers live there; recursion through
   functions that keep their own values in the same bytes; a call through a pointer from
   a loop; more candidates than the pool holds; a local whose address a callee writes
   through (it stays in the frame); blocks one after the other sharing frame bytes;
   parameters changed in place; a volatile local; a narrowed read of a wide local; and
   values of every size crossing calls that use the pool themselves. */
#include "vorn_test.h"

u8 data[24];
u16 r_sum, r_fact, r_via, r_blocks, r_many, r_byref, r_params, r_narrow;
u32 r_wide;
u8 r_count, r_volatile, r_depth;

/* A loop over bytes with a pointer, a counter and a 16-bit sum in the pool. */
u16 sum_bytes(const u8 *p, u8 n) {
  u16 s = 0;
  u8 i;
  for (i = 0; i < n; i++) s += *p++;
  return s;
}

/* Each level keeps n and its loop counter in the same pool bytes as its caller. */
u16 fact_sum(u8 n) {
  u16 s = 0;
  u8 k;
  if (n == 0) return 1;
  for (k = 0; k < 2; k++) s += fact_sum(n - 1);
  return s + n;
}

u8 depth(u8 n) {
  u8 d, i;
  d = 0;
  for (i = 0; i < 3; i++) d++;
  if (n) d += depth(n - 1);
  return d;
}

u16 twice(u16 v) {
  u16 t = v;
  u8 i;
  for (i = 0; i < 3; i++) t += 1;
  return v + v + t - 3 - v;
}
u16 (*through)(u16) = twice;

/* Nine byte-wide and wide counters: more than the pool's bytes. */
u16 many(u8 n) {
  u8 a = 1, b = 2, c = 3, d = 4, e = 5;
  u16 f = 6, g = 7;
  u32 h = 8, m = 9;
  u8 i;
  for (i = 0; i < n; i++) {
    a += 1; b += a; c ^= b; d += c; e -= d;
    f += e; g ^= f; h += g; m += h;
  }
  return f + g + a + b + c + d + e + (u16)h + (u16)(m >> 16);
}

void add_to(u16 *p, u16 v) { *p += v; }

u16 by_reference(u8 n) {
  u16 total = 0;
  u8 i;
  for (i = 0; i < n; i++) add_to(&total, i);
  return total;
}

u16 blocks(u8 n) {
  u16 out = 0;
  {
    u8 i;
    for (i = 0; i < n; i++) out += i;
  }
  {
    u16 j;
    for (j = 100; j < 100 + n; j++) out += j;
  }
  return out;
}

u16 params(u8 n, u16 step, u8 *out) {
  while (n--) {
    step += step;
    *out++ = (u8)step;
  }
  return step;
}

u8 with_volatile(u8 n) {
  volatile u8 v = 0;
  u8 i;
  for (i = 0; i < n; i++) v += 2;
  return v;
}

u16 narrow(u32 v) {
  u32 w = v;
  u8 i, low = 0;
  for (i = 0; i < 4; i++) {
    low += (u8)w;
    w >>= 8;
  }
  return low + (u16)v;
}

u32 wide(u32 a) {
  u32 s = 0;
  u8 i;
  for (i = 0; i < 5; i++) s += a + twice(i);
  return s;
}

void main(void) {
  u8 k;
  u8 out[6];
  for (k = 0; k < 24; k++) data[k] = k * 11 + 3;
  r_sum = sum_bytes(data, 24);
  r_fact = fact_sum(4);
  r_depth = depth(5);
  r_via = 0;
  for (k = 0; k < 4; k++) r_via += through((u16)k + 1000);
  r_many = many(7);
  r_byref = by_reference(9);
  r_blocks = blocks(6);
  r_params = params(6, 3, out) + out[0] + out[5];
  r_volatile = with_volatile(5);
  r_narrow = narrow(0x11223344);
  r_wide = wide(0x01020304);
  r_count = k;
}

#ifdef HOST
void report(void) {
  REPORT(r_sum); REPORT(r_fact); REPORT(r_depth); REPORT(r_via); REPORT(r_many); REPORT(r_byref);
  REPORT(r_blocks); REPORT(r_params); REPORT(r_volatile); REPORT(r_narrow); REPORT(r_wide); REPORT(r_count);
}
#endif
