/* Element addresses and in-place updates: elements of 1, 2, 4 and 3 bytes read, written
   and updated in place through byte, signed byte and 16-bit indexes, of global arrays
   (small ones and one past 256 bytes), arrays in the frame, pointers held in globals and
   in the frame, arrays in structures, with negative indexes through a pointer into the
   middle and large ones; and +=, -=, &=, |=, ^=, x = x op y and ++/-- on variables of 1,
   2 and 4 bytes, global and local, with constants, variables and pointees. */
#include "vorn_test.h"

/* Reads, writes and updates elements and variables through many index and operand forms and folds
   the outcomes into result globals. main runs elements, updates, sieve and bubble, which share no
   data. Within elements the order matters: later steps use elements changed earlier and saved
   values such as r_b0. The HOST build's report also lists whole arrays, so a write that lands on a
   wrong element there shows too. */
struct Rec {  /* no padding on the host either */
  u8 tag, flags;
  s16 vals[4];
  u8 bytes[4];
};
struct Tri {
  u8 a, b, c;
};

u8 bytes8[20];
s16 words[12];
u32 quads[6];
struct Tri tris[5];
struct Rec rec;
struct Rec recs[3];
u8 big[300];
u8* gp;
s16* gwp;
volatile u8 vbytes[4];
volatile u8 vindex;

u8 r_b0, r_b1, r_b2, r_b3, r_neg, r_big, r_tri, r_rec, r_recs, r_frame, r_vol;
s16 r_w0, r_w1, r_w2, r_wneg, r_wrec;
u32 r_q0, r_q1, r_q2;
u16 r_sum, r_sieve, r_sorted;
u8 g8, h8;
s16 g16, h16;
u32 g32, h32;
u8 l8_out;
s16 l16_out;
u32 l32_out;
u8 side;

/* Counts its calls in side and returns the new count, so evaluating an index twice would change
   both the element reached and side. */
u8 next_index(void) {
  side++;
  return side;
}

u8 read_through(u8* p, u8 k) { return p[k]; }
s16 read_word(s16* p, s8 k) { return p[k]; }
u32 read_quad(u32* p, u16 k) { return *(p + k); }

/* Clears the multiples of each i still flagged. j never exceeds 98, so the byte index cannot wrap.
   The count is 15, the primes below 50. */
void sieve(void) {
  u8 flags[50];
  u8 i, j, count;
  for (i = 0; i < 50u; i++) flags[i] = 1;
  for (i = 2; i < 50u; i++)
    if (flags[i])
      for (j = i + i; j < 50u; j += i) flags[j] = 0;
  count = 0;
  for (i = 2; i < 50u; i++) count += flags[i];
  r_sieve = count;
}

void bubble(void) {
  u8 v[9];
  u8 i, j, t;
  /* The cast keeps the low byte: i = 7 gives 270, stored as 14, which puts the array out of order. */
  for (i = 0; i < 9u; i++) v[i] = (u8)(i * 37 + 11);
  /* Pass i moves the next largest value to the end, so the inner bound can shrink; it also keeps j
     + 1 at 8 or less. */
  for (i = 0; i < 8u; i++)
    for (j = 0; j < 8u - i; j++)
      if (v[j] > v[j + 1]) {
        t = v[j];
        v[j] = v[j + 1];
        v[j + 1] = t;
      }
  r_sorted = 0;
  /* Multiplying by 3 at each step makes the result depend on the order; modulo 65536 it is 31533. */
  for (i = 0; i < 9u; i++) r_sorted = r_sorted * 3 + v[i];
}

void elements(void) {
  u8 i, k;
  s8 si;
  u16 wi;
  s16 swi;
  u8 local[10];
  s16 lw[6];
  u8* lp;
  s16* lwp;

  for (i = 0; i < 20u; i++) bytes8[i] = i * 3 + 1;
  for (i = 0; i < 12u; i++) words[i] = (s16)i * 1000 - 4000;
  for (i = 0; i < 6u; i++) quads[i] = (u32)i * 0x01010101 + 7;
  for (i = 0; i < 5u; i++) {
    tris[i].a = i;
    tris[i].b = i + 10;
    tris[i].c = i + 20;
  }
  /* The XOR makes elements 256 apart differ: big[0] is 0 and big[256] is 1, so an index cut to 8
     bits would read a wrong value. */
  for (wi = 0; wi < 300u; wi++) big[wi] = (u8)(wi ^ (wi >> 8));

  i = 7;
  r_b0 = bytes8[i];
  r_b1 = bytes8[i + 1];
  bytes8[i] = bytes8[i + 2];
  bytes8[i + 3] += 5;
  bytes8[i] ^= 0x5A;
  /* 28 ^ 0x5A is 70 and 31 + 5 is 36, so the sum is 106. */
  r_b2 = bytes8[i] + bytes8[i + 3];

  si = -3;
  gp = &bytes8[10];
  /* gp points at bytes8[10], so index -3 reaches bytes8[7], updated just above to 70. */
  r_neg = gp[si];
  gp[si] -= 1;
  r_b3 = *(gp + si) + read_through(gp, 2);

  i = 4;
  r_w0 = words[i];
  words[i] = words[i + 1];
  words[i + 6] = r_w0;
  gwp = &words[8];
  si = -1;
  gwp[si] = r_w0;
  words[i] += 777;
  /* 1000 + 777 - 2000 leaves -223, so the element changes sign. */
  words[i] -= words[i + 2];
  r_w1 = words[i];
  gwp = &words[6];
  si = -2;
  r_wneg = gwp[si] + read_word(gwp, -5) + read_word(&words[0], 3);
  swi = -1;
  r_w2 = gwp[swi];
  gwp[swi] |= 0x0F0F;
  /* Leaves just the bits that the OR added: 0x03E8 ^ 0x0FEF = 0x0C07. */
  r_w2 = r_w2 ^ gwp[swi];

  i = 3;
  r_q0 = quads[i];
  quads[i] += 0x10000;
  /* 0x0304030A & 0x02020209 gives 0x02000208. */
  quads[i] &= quads[i - 1];
  quads[i + 2] = r_q0;
  r_q1 = quads[i];
  k = 4;
  quads[k] = r_q1;
  wi = 5;
  r_q2 = read_quad(quads, wi) + quads[wi - 4];

  k = 2;
  r_tri = tris[k].b + tris[k + 1].c;
  tris[k].a += 9;
  r_tri ^= tris[k].a;

  i = 2;
  rec.vals[i] = 1234;
  rec.vals[i + 1] = rec.vals[i] * 2;
  rec.bytes[i] = r_b0;
  r_wrec = rec.vals[i + 1] - rec.vals[i];
  recs[i].vals[1] = -5;
  recs[i].bytes[i - 1] = 17;
  /* The cast turns -5 into 251; 17 + 251 = 268 is stored as 12. */
  r_recs = recs[i].bytes[1] + (u8)recs[i].vals[1];
  r_rec = rec.bytes[i];

  wi = 290;
  r_big = big[wi];
  big[wi] += 3;
  wi = 260;
  swi = -255;
  lp = &big[wi];
  /* lp[-255] is big[5], and big[290] has grown from 35 to 38: 35 + 5 + 38 = 78. */
  r_big = r_big + lp[swi] + big[wi + 30];

  for (i = 0; i < 10u; i++) local[i] = 100 - i;
  for (i = 0; i < 6u; i++) lw[i] = (s16)i * -300;
  i = 5;
  local[i] += local[i - 1];
  k = 77;
  local[i + 1] = k;
  lw[i] = swi;
  lw[i - 1] = lw[i] + lw[i - 2];
  lp = local;
  lwp = &lw[3];
  si = -1;
  /* 191 + 93 + 168 + 125 = 577, of which the byte keeps 65. */
  r_frame = lp[i] + lp[i + 2] + (u8)lwp[si] + (u8)lwp[1];
  r_sum = 0;
  /* The elements add up to -3210, which the unsigned r_sum holds as 62326. */
  for (i = 0; i < 6u; i++) r_sum += lw[i];

  /* one read of the index with a side effect, one read and one write of each volatile */
  side = 0;
  /* The compound assignment must call next_index once: it updates bytes8[1], the next line writes
     bytes8[3], and side ends at 2. */
  bytes8[next_index()] += 2;
  bytes8[next_index() + 1] = 40;
  vindex = 2;
  vbytes[vindex] = 8;
  vbytes[vindex + 1] = r_b0;
  vbytes[vindex] += 1;
  r_vol = vbytes[vindex] + side;
}

void updates(void) {
  u8 l8, m8;
  s16 l16, m16;
  u32 l32, m32;
  u8* p8;
  s16* p16;

  g8 = 200; h8 = 0x3C;
  g16 = 30000; h16 = -1234;
  g32 = 0x7FFFFFF0; h32 = 0x12345678;
  l8 = 17; m8 = 0xA5;
  l16 = -2; m16 = 0x0FF0;
  l32 = 1; m32 = 0x80000001;

  /* Both ends of the byte range are crossed: 200 + 100 wraps to 44, then 44 - 60 wraps to 240. */
  g8 += 100; g8 -= h8; g8 &= 0xF7; g8 |= 0x40; g8 ^= h8;
  g8 = g8 + h8; g8 = g8 - 3; g8 = g8 ^ 0x81; g8 = g8 & h8; g8 = g8 | 1;
  g16 += 1000; g16 -= h16; g16 &= 0x7FF7; g16 |= 0x4001; g16 ^= h16;
  g16 = g16 + h16; g16 = g16 - 300; g16 = g16 ^ 0x0180; g16++; g16--;
  g32 += 0x20; g32 -= h32; g32 &= 0xFFF0FFFF; g32 |= 0x00000100; g32 ^= h32;
  g32 = g32 + h32; g32 = g32 - 0x10000; g32++; g32--; g32++;

  l8 += 250; l8 -= m8; l8 &= 0x7E; l8 |= 0x81; l8 ^= m8;
  l8 = l8 + m8; l8 = l8 - 7; l8 = l8 ^ 0x18; l8++; l8 = l8 | m8;
  l16 += 2; l16 -= m16; l16 &= 0x0FFF; l16 |= 0x1000; l16 ^= m16;
  l16 = l16 + m16; l16 = l16 - 1000; l16 = l16 & 0x7FFF; l16++;
  l32 += 0xFFFF; l32 -= m32; l32 &= 0x0FFFFFFF; l32 |= 0x40000000; l32 ^= m32;
  l32 = l32 + m32; l32 = l32 - 2; l32++; l32--; l32--;

  p8 = &h8;
  p16 = &h16;
  /* h8 and h16 still hold their start values, 60 and -1234, so l16 becomes 11241 - 1234 = 10007
     and g8 wraps from 5 to 201. */
  l8 ^= *p8;
  l16 += *p16;
  g8 -= *p8;
  g16 ^= *p16;
  l8_out = l8;
  l16_out = l16;
  l32_out = l32;
}

void main(void) {
  elements();
  updates();
  sieve();
  bubble();
}

#ifdef HOST
void report(void) {
  REPORT(r_b0); REPORT(r_b1); REPORT(r_b2); REPORT(r_b3); REPORT(r_neg); REPORT(r_big);
  REPORT(r_tri); REPORT(r_rec); REPORT(r_recs); REPORT(r_frame); REPORT(r_vol);
  REPORT(r_w0); REPORT(r_w1); REPORT(r_w2); REPORT(r_wneg); REPORT(r_wrec);
  REPORT(r_q0); REPORT(r_q1); REPORT(r_q2); REPORT(r_sum); REPORT(r_sieve); REPORT(r_sorted);
  REPORT(g8); REPORT(g16); REPORT(g32); REPORT(l8_out); REPORT(l16_out); REPORT(l32_out);
  REPORT(side); REPORT(bytes8); REPORT(words); REPORT(quads); REPORT(tris); REPORT(rec);
  REPORT(recs); REPORT(vbytes);
}
#endif
