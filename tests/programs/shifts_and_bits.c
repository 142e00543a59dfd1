/* Shifts by constant counts of every width and signedness: on the top of the stack (an
   expression), in place with >>= and <<= and as x = x >> c, on globals in the access
   bank and banked (across a bank boundary), locals, parameters and pointees; with a
   bitwise operation after the shift (crc = (crc >> 1) ^ 0xA001); single-bit tests of 2-
   and 4-byte values (set, clear, the top bit) and single-bit sets and clears of them,
   volatile ones too; quotients and remainders of the same operands, one division for
   both; counted loops over a byte counter the body does not read (they count down),
   with and without the counter read after them; a CRC-16 and a 32-bit number in
   decimal. Every count is tried on the top of the stack and on
   globals (every count of >> and >>=, a sample of << on 4 bytes), a sample of them on the other places. Each result is folded into
   a checksum, recorded after each form. */
#include "vorn_test.h"

u8 x8;
s8 xs8;
u16 x16;
s16 xs16;
u32 x32;
s32 xs32;
volatile u16 v16;
volatile u32 v32;
u32 check;

u8 pad[200];                     /* pushes the banked values across 0x100 */
u16 far16;
u32 far32;

u8 g8 = 0xb5;
s8 gs8 = -75;
u16 g16 = 0xb5a3;
s16 gs16 = -19037;
u32 g32 = 0xb5a3c791;
s32 gs32 = -1247557743;

/* the checksum after each form: on top, globals, locals, parameters, banked globals,
   pointees, shifts followed by bitwise operations, bit tests and sets, loops, divisions */
u32 sums[10];
u16 crc_result;

void acc(u32 v) { check = check * 3 + v; }
void acc16(u16 v) { check = check * 5 + v; }
void acc8(u8 v) { check = check * 7 + v; }

#define C8(OP) OP(1) OP(2) OP(3) OP(4) OP(5) OP(6) OP(7)
#define C16(OP) C8(OP) OP(8) OP(9) OP(10) OP(11) OP(12) OP(13) OP(14) OP(15)
#define C32(OP)                                                                                \
  C16(OP) OP(16) OP(17) OP(18) OP(19) OP(20) OP(21) OP(22) OP(23) OP(24) OP(25) OP(26) OP(27) \
  OP(28) OP(29) OP(30) OP(31)
/* a sample of the counts: each byte move with and without bits after it */
#define S16(OP) OP(1) OP(3) OP(4) OP(7) OP(8) OP(9) OP(15)
#define S32(OP) OP(1) OP(2) OP(5) OP(8) OP(13) OP(16) OP(20) OP(24) OP(31)
#define S32_SHORT(OP) OP(1) OP(8) OP(13) OP(24) OP(31)

/* the value shifted as an expression: the pushed copy is shifted */
#define TOP8(c) acc8(gs8 >> c);
#define TOP16(c) acc16(g16 >> c); acc16(gs16 >> c); acc16(g16 << c);
#define TOP32(c) acc(g32 >> c); acc(gs32 >> c);
#define TOP32_LEFT(c) acc(g32 << c);

void shifts_on_top(void) {
  C8(TOP8)
  C16(TOP16)
  C32(TOP32)
  S32(TOP32_LEFT)
  sums[0] = check;
}

/* in place: >>= of the unsigned and the signed variable, <<=; x = x >> c */
#define INPLACE(W, x, xs, init, inits, c) \
  x = init; x >>= c; W(x);                \
  xs = inits; xs >>= c; W(xs);            \
  x = init; x <<= c; W(x);
#define ASSIGNED(W, x, xs, init, inits, c) \
  x = init; x = x >> c; W(x);              \
  xs = inits; xs = xs >> c; W(xs);         \
  x = init; x = x << c; W(x);

#define GLOBAL8(c) INPLACE(acc8, x8, xs8, g8, gs8, c)
#define GLOBAL16(c) INPLACE(acc16, x16, xs16, g16, gs16, c)
#define GLOBAL32(c) x32 = g32; x32 >>= c; acc(x32); xs32 = gs32; xs32 >>= c; acc(xs32);
#define GLOBAL32_LEFT(c) x32 = g32; x32 <<= c; acc(x32);
#define GLOBAL_ASSIGNED(c) ASSIGNED(acc16, x16, xs16, g16, gs16, c) ASSIGNED(acc, x32, xs32, g32, gs32, c + 8)

void shifts_of_globals(void) {
  C8(GLOBAL8)
  C16(GLOBAL16)
  C32(GLOBAL32)
  S32(GLOBAL32_LEFT)
  GLOBAL_ASSIGNED(1)
  GLOBAL_ASSIGNED(9)
  sums[1] = check;
}

#define LOCAL16(c) INPLACE(acc16, l16, ls16, g16, gs16, c)
#define LOCAL32(c) INPLACE(acc, l32, ls32, g32, gs32, c)

void shifts_of_locals(void) {
  u8 l8;
  s8 ls8;
  u16 l16;
  s16 ls16;
  u32 l32;
  s32 ls32;
  INPLACE(acc8, l8, ls8, g8, gs8, 3)
  ASSIGNED(acc8, l8, ls8, g8, gs8, 6)
  S16(LOCAL16)
  S32_SHORT(LOCAL32)
  ASSIGNED(acc16, l16, ls16, g16, gs16, 2)
  ASSIGNED(acc, l32, ls32, g32, gs32, 11)
  sums[2] = check;
}

/* parameters, shifted as an expression and in place */
#define P16(c) acc16(a >> c); acc16(b >> c);
#define P32(c) acc(d >> c); acc(e >> c);

void shifts_of_params(u16 a, s16 b, u32 d, s32 e) {
  S16(P16)
  S32(P32)
  a >>= 3; acc16(a); a <<= 4; acc16(a);
  b >>= 5; acc16(b);
  d >>= 7; acc(d); d <<= 12; acc(d);
  e >>= 13; acc(e);
  sums[3] = check;
}

#define BANKED16(c) INPLACE(acc16, far16, xs16, g16, gs16, c)
#define BANKED32(c) INPLACE(acc, far32, xs32, g32, gs32, c)

void shifts_of_banked(void) {
  S16(BANKED16)
  S32_SHORT(BANKED32)
  sums[4] = check;
}

/* through pointers: the pointee shifted in place */
void shifts_of_pointees(u16* p, s32* q) {
  *p = g16; *p >>= 3; acc16(*p);
  *p = g16; *p <<= 9; acc16(*p);
  *q = gs32; *q >>= 1; acc(*q);
  *q = gs32; *q >>= 20; acc(*q);
  *q = gs32; *q <<= 7; acc(*q);
  sums[5] = check;
}

/* a shift followed by a bitwise operation on the same variable */
void shift_then_bits(void) {
  u16 a = g16;
  s32 b = gs32;
  x16 = g16; x16 = (x16 >> 1) ^ 0xA001; acc(x16);
  x16 = g16; x16 = (x16 << 2) | 0x8001; acc(x16);
  x32 = g32; x32 = (x32 >> 9) & 0x00ff00ff; acc(x32);
  a = (a >> 3) ^ 0x1234; acc(a);
  b = (b >> 4) | 0x0f; acc(b);
  v16 = g16; v16 = (v16 >> 1) ^ 0xA001; acc(v16);
  v32 = g32; v32 >>= 5; acc(v32);
  sums[6] = check;
}

/* single bits of wider values, tested and set */
u8 bits16(u16 x) {
  u8 r = 0;
  if (x & 1) r |= 1;
  if (x & 0x80) r |= 2;
  if (x & 0x100) r |= 4;
  if (x & 0x8000) r |= 8;
  if (!(x & 4)) r |= 0x10;
  if (!(x & 0x4000)) r |= 0x20;
  return r;
}

u8 bits32(s32 x) {
  u8 r = 0;
  if (x & 1) r |= 1;
  if (x & 0x10000) r |= 2;
  if (x & 0x800000) r |= 4;
  if (x & 0x80000000) r |= 8;
  if (!(x & 0x1000000)) r |= 0x10;
  return r;
}

void bit_tests_and_sets(void) {
  u16 l = 0x1234;
  u32 m = 0x12345678;
  acc(bits16(g16));
  acc(bits16(0x4005));
  acc(bits32(gs32));
  acc(bits32(0x01010101));
  if (g16 & 0x8000) acc(1);
  if (!(g32 & 0x40000000)) acc(2);
  if (far16 & 0x200) acc(3);
  if (l & 0x200) acc(4);
  if (m & 0x80000) acc(5);
  v16 = g16;
  if (v16 & 0x10) acc(6);
  v32 = g32;
  if (!(v32 & 0x20000)) acc(7);
  x16 = g16; x16 |= (1 << 14); x16 &= ~(1 << 5); acc(x16);
  x32 = g32; x32 |= 0x40000; x32 &= ~0x80000000; acc(x32);
  l |= 0x8000; l &= ~0x0004; acc(l);
  m |= 0x100; m &= ~0x10; acc(m);
  far32 = g32; far32 |= 0x2000000; far32 &= ~1; acc(far32);
  v16 = g16; v16 |= 0x100; v16 &= ~0x2; acc(v16);
  v32 = g32; v32 |= 0x10000; acc(v32);
  sums[7] = check;
}

/* q = v / d; r = v % d: one division, in either order and with the second in place,
   of each unsigned width; and the pairs that divide twice: signed, a volatile dividend,
   the first's result stored into the divisor */
u8 d8 = 7;
u16 d16 = 1000;
volatile u16 vd;
void divisions(void) {
  u8 a = g8, q8, r8;
  u16 b = g16, q16, r16;
  u32 c = g32, q32, r32;
  s16 sq, sr;
  q8 = a / d8; r8 = a % d8; acc8(q8); acc8(r8);
  q8 = a / 10; a %= 10; acc8(q8); acc8(a);
  q16 = b / d16; r16 = b % d16; acc16(q16); acc16(r16);
  r16 = b % 10; q16 = b / 10; acc16(q16); acc16(r16);
  r16 = b % 100; b /= 100; acc16(b); acc16(r16);
  q32 = c / 10; r32 = c % 10; acc(q32); acc(r32);
  r32 = c % 10000; c /= 10000; acc(c); acc(r32);
  x32 = g32 / 3; xs32 = g32 % 3; acc(x32); acc(xs32);
  sq = gs16 / 10; sr = gs16 % 10; acc16(sq); acc16(sr);
  vd = g16; q16 = vd / 10; r16 = vd % 10; acc16(q16); acc16(r16);
  d16 = 1000; b = g16; d16 = b / d16; r16 = b % d16; acc16(d16); acc16(r16);
  sums[9] = check;
}

/* counted loops: up and down, signed and unsigned counters, local and global, read
   after the loop or not, nested, and with a break (which keeps the counter's test) */
u8 gi;
void loops(void) {
  u8 i, j, k, n = 0;
  s8 c;
  u16 w = 0;
  for (i = 0; i < 10; i++) n++;
  acc8(n);
  for (i = 3; i < 200; i++) w += 3;
  acc16(w); acc8(i);
  for (k = 7; k > 0; k--) { n += 2; }
  acc8(n); acc8(k);
  for (c = 0; c < 100; c++) n++;
  acc8(n); acc8(c);
  for (gi = 0; gi < 5; gi++) n += gi;
  acc8(n); acc8(gi);
  for (gi = 0; gi < 6; gi++) acc8(n);
  acc8(gi);
  for (i = 0; i < 4; i++)
    for (j = 0; j < 255; j++) w++;
  acc16(w); acc8(i); acc8(j);
  for (i = 0; i < 50; i++) { n++; if (n == 40) break; }
  acc8(n); acc8(i);
  for (i = 0; i < 1; i++) n += 7;
  acc8(n);
  sums[8] = check;
}

/* while (n--): the count not read after, read after (255), a global, none at all, and a
   break with the count read after */
u8 gn;
void while_loops(u8 n, u8 m) {
  u16 w = 0;
  while (n--) w += 5;
  acc16(w);
  while (m--) w++;
  acc16(w); acc8(m);
  gn = 9;
  while (gn--) w += 2;
  acc16(w); acc8(gn);
  m = 0;
  while (m--) w++;
  acc16(w); acc8(m);
  m = 30;
  while (m--) { w++; if (w == 700) break; }
  acc16(w); acc8(m);
  sums[8] += check;
}

/* v in decimal, the digits from the last: one division a digit */
char text[11];
void decimal(u32 v) {
  char* p = text + 10;
  u8 digit;
  *p = 0;
  do {
    digit = v % 10;
    v /= 10;
    *--p = '0' + digit;
  } while (v);
}

u8 message[] = "123456789";

u16 crc16(u8* p, u8 n) {
  u16 crc = 0xFFFF;
  u8 bit;
  while (n--) {
    crc ^= *p++;
    for (bit = 0; bit < 8; bit++)
      if (crc & 1) crc = (crc >> 1) ^ 0xA001; else crc >>= 1;
  }
  return crc;
}

void main(void) {
  u16 w;
  s32 q;
  shifts_on_top();
  shifts_of_globals();
  shifts_of_locals();
  shifts_of_params(g16, gs16, g32, gs32);
  shifts_of_banked();
  shifts_of_pointees(&w, &q);
  shift_then_bits();
  bit_tests_and_sets();
  loops();
  while_loops(12, 200);
  divisions();
  crc_result = crc16(message, 9);
  decimal(g32);
}

#ifdef HOST
void report(void) {
  REPORT(sums);
  REPORT(crc_result);
  REPORT(text);
}
#endif
