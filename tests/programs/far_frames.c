/* Frames deeper than the 128 bytes below the top of the stack that PLUSW0 reaches: a
   200-byte local buffer written and read at both ends and all along, locals of 1, 2, 4
   and 9 bytes and a pointer below it, parameters of every size (a structure among them)
   under all of it, a local above it; far locals assigned from constants, globals, near
   locals and each other, stepped, combined in place, tested, compared, passed to calls
   and as addresses, copied as structures, returned. A callee with a deep frame of its
   own is called from one, and a frame made deep by a pushed 150-byte argument. */
#include "vorn_test.h"

struct rec { u16 a; u32 b; u8 c[3]; };

struct rec g_rec;
struct big_arg { u8 bytes[150]; };
struct big_arg g_big;

u8 r_first, r_last, r_mid, r_seed, r_small, r_loaded, r_mixed, r_product, r_quot, r_bits;
u8 r_tested, r_ordered, r_branched, r_byref, r_rec_c, r_copy_c, r_pointed, r_deep, r_argfar;
u16 r_sum, r_wide, r_word, r_rec_a, r_copy_a, r_near, r_called;
u32 r_long, r_deep_long, r_rec_b, r_copy_b, r_ret;

u16 sum_bytes(u8 *p, u8 n) {
  u16 s;
  u8 i;
  s = 0;
  for (i = 0; i < n; i++) s = s + p[i];
  return s;
}

void bump(u16 *p) { *p = *p + 1000; }
u32 mix(u32 a, u16 b, u8 c) { return a ^ ((u32)b << 8) ^ c; }

/* Deep in its own right, and called from a deep frame. */
u8 inner(u8 k) {
  u8 pad[180];
  u8 j;
  for (j = 0; j < 180u; j++) pad[j] = j ^ k;
  return pad[0] + pad[179];
}

/* Its argument pushes 150 bytes above the frame of the caller; the callee's parameter
   below them is far. */
u8 after_big(struct big_arg a, u8 tail) { return a.bytes[0] + a.bytes[149] + tail; }

u32 deep(u8 seed, u16 wide, u32 lng, struct rec arg) {
  u8 b1;
  u16 b2;
  u32 b4;
  struct rec bs;
  u8 *bp;
  u8 buf[200];
  u16 above;
  u8 i;

  buf[0] = seed;
  buf[199] = seed + 1;
  for (i = 1; i < 199u; i++) buf[i] = i * 3;
  r_first = buf[0];
  r_last = buf[199];
  r_mid = buf[100];
  r_sum = sum_bytes(buf, 200);

  r_seed = seed;
  r_wide = wide;
  r_long = lng;

  b1 = 7;
  b2 = 0x1234;
  b4 = 0x89abcdefllu;
  b1 = b1 + seed;
  b2 += wide;
  b4 -= lng;
  b1++;
  b2++;
  b4++;
  --b2;
  r_small = b1;
  r_word = b2;
  r_deep_long = b4;

  b1 = r_seed;                   /* from a global */
  r_loaded = b1;
  above = b2;                    /* far to near and back */
  b2 = above + 1;
  r_near = above;
  b4 = lng;                      /* far to far, near to far */
  r_deep_long = r_deep_long + b4;
  above = above + 0x0300;
  b2 = above;
  r_near = r_near + b2;
  b2 = above - 0x0300 + 1;
  b1 = b1 + buf[199];
  r_mixed = b1;
  b1 *= 3;
  r_product = b1;
  b2 /= 7;
  r_quot = b2;
  b1 &= 0xf7;
  b1 |= 0x40;
  b1 ^= 0x01;
  b4 <<= 3;
  r_bits = b1;
  r_long = r_long + b4;

  r_tested = 0;
  if (b2) r_tested = r_tested + 1;
  if (b4) r_tested = r_tested + 2;
  if (b1) r_tested = r_tested + 4;
  r_ordered = (b2 > 100u) + (b1 < 200u) * 2 + (b4 == 0llu) * 4;
  /* The same kind of comparisons deciding jumps, far operands against near ones too. */
  r_branched = 0;
  if (b2 > 100u) r_branched = r_branched | 1;
  if (b1 < seed) r_branched = r_branched | 2;
  if (b4 != lng) r_branched = r_branched | 4;
  if (b2 <= wide) r_branched = r_branched | 8;
  if (i >= b1) r_branched = r_branched | 16;
  if (b1 == buf[7] || b4 < 5llu) r_branched = r_branched | 32;

  bump(&b2);
  r_byref = b2 > 1000u;
  r_word = r_word + b2;

  bs = arg;                      /* a structure parameter into a far local */
  bs.a = bs.a + 1;
  bs.c[2] = 9;
  r_rec_a = bs.a;
  r_rec_b = bs.b;
  r_rec_c = bs.c[2];
  g_rec = bs;                    /* and out to a global */
  bs = g_rec;
  bs.b = bs.b + 5;
  r_copy_a = bs.a;
  r_copy_b = bs.b;
  r_copy_c = bs.c[0];

  bp = &buf[199];
  *bp = *bp + 2;
  bp = bp - 199;
  r_pointed = *bp + buf[199];

  r_called = sum_bytes(&buf[150], 50) + mix(b4, b2, b1);
  r_deep = inner(buf[199]);
  r_argfar = after_big(g_big, b1);
  return b4 + lng + buf[0];
}

void main(void) {
  struct rec r;
  u8 k;
  for (k = 0; k < 150u; k++) g_big.bytes[k] = k;
  r.a = 0x4321;
  r.b = 0x01020304llu;
  r.c[0] = 11;
  r.c[1] = 12;
  r.c[2] = 13;
  r_ret = deep(0x25, 0x0101, 0x00112233llu, r);
}

#ifdef HOST
void report(void) {
  REPORT(r_first); REPORT(r_last); REPORT(r_mid); REPORT(r_sum); REPORT(r_seed); REPORT(r_wide);
  REPORT(r_long); REPORT(r_small); REPORT(r_word); REPORT(r_deep_long); REPORT(r_loaded);
  REPORT(r_near); REPORT(r_mixed); REPORT(r_product); REPORT(r_quot); REPORT(r_bits);
  REPORT(r_tested); REPORT(r_ordered); REPORT(r_branched); REPORT(r_byref); REPORT(r_rec_a); REPORT(r_rec_b);
  REPORT(r_rec_c); REPORT(r_copy_a); REPORT(r_copy_b); REPORT(r_copy_c); REPORT(r_pointed);
  REPORT(r_called); REPORT(r_deep); REPORT(r_argfar); REPORT(r_ret);
}
#endif
