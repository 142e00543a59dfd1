/* The value of an assignment, a compound assignment and a step, used at once (stored,
   pointed through, compared), for every operator on variables of 1, 2 and 4 bytes in
   every place the code keeps them: a global, a local used in a loop (kept in the
   access bank), a local used once (kept in the frame), a parameter and a pointed-to
   object. The operation may leave the address of its operand in P for the read that
   follows; these cases check that the read finds the new value wherever the operand
   lives. */
#include "vorn_test.h"

u8 g8;
u16 g16;
u32 g32;
u8 r8[12];
u16 r16[12];
u32 r32[12];
u8 r_sum8, r_ptr;
u16 r_sum16, r_sums[4];
u32 r_sum32;
u16 words[4] = {10, 20, 30, 40};

void bytes(u8 p, u8 *q) {
  u8 loop = 5, k;
  for (k = 0; k < 3; k++) loop++;
  r8[0] = (g8 += 7);
  r8[1] = (loop += 7);
  r8[2] = (p -= 3);
  r8[3] = (*q ^= 0x5a);
  r8[4] = (g8 <<= 2);
  r8[5] = (loop >>= 1);
  r8[6] = (p |= 0x81);
  r8[7] = (*q &= 0x3c);
  r8[8] = ++g8;
  r8[9] = --loop;
  r8[10] = (p *= 3);
  r8[11] = loop++ + p--;
  r_sum8 = g8 + loop + p + *q;
}

void halves(u16 p, u16 *q) {
  u16 loop = 500;
  u8 k;
  for (k = 0; k < 3; k++) loop += 1000;
  r16[0] = (g16 += 700);
  r16[1] = (loop += 7);
  r16[2] = (p -= 0x1234);
  r16[3] = (*q ^= 0x5aa5);
  r16[4] = (g16 <<= 3);
  r16[5] = (loop >>= 1);
  r16[6] = (p |= 0x8001);
  r16[7] = (*q &= 0x3cc3);
  r16[8] = ++g16;
  r16[9] = --loop;
  r16[10] = (p >>= 4);
  r16[11] = loop++ + p--;
  r_sum16 = g16 + loop + p + *q;
}

void words32(u32 p, u32 *q) {
  u32 loop = 70000;
  u8 k;
  for (k = 0; k < 3; k++) loop += 100000;
  r32[0] = (g32 += 700000);
  r32[1] = (loop += 7);
  r32[2] = (p -= 0x12345678);
  r32[3] = (*q ^= 0x5aa5c33c);
  r32[4] = (g32 <<= 5);
  r32[5] = (loop >>= 3);
  r32[6] = (p |= 0x80000001);
  r32[7] = (*q &= 0x3cc3ffff);
  r32[8] = ++g32;
  r32[9] = --loop;
  r32[10] = (p >>= 9);
  r32[11] = loop++ + p--;
  r_sum32 = g32 + loop + p + *q;
}

/* A pointer stepped before and after its use, kept in the access bank by its loop. */
void pointers(void) {
  u16 *w = words;
  u8 k;
  for (k = 0; k < 4; k++) r_sums[k] = 0;
  for (k = 0; k < 3; k++) {
    r_sums[0] += *++w;
    r_sums[1] += *--w;
    r_sums[2] += *w++;
    r_sums[3] += (*w += 1);
  }
  r_ptr = (u8)(w - words);
}

void main(void) {
  u8 b = 0x99;
  u16 h = 0xbeef;
  u32 l = 0xdeadbeef;
  g8 = 3;
  g16 = 0x1234;
  g32 = 0x01020304;
  bytes(200, &b);
  halves(0x4321, &h);
  words32(0x87654321, &l);
  pointers();
}

#ifdef HOST
void report(void) {
  REPORT(r8); REPORT(r16); REPORT(r32); REPORT(r_sum8); REPORT(r_sum16); REPORT(r_sum32);
  REPORT(r_sums); REPORT(r_ptr); REPORT(g8); REPORT(g16); REPORT(g32);
}
#endif
