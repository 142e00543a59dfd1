/* &&, ||, ! and ?: on 1-, 2- and 4-byte operands, as values and as conditions: a wide
   value with a zero low byte is true, the right operand runs only when it must, and ?:
   picks wide values. */
#include "vorn_test.h"

u8 calls;
u8 and_u8, or_u8, not_u8, and_s16, or_s16, not_s16, and_u32, or_u32, not_u32;
u8 cond_s16, cond_u32, short_and, short_or, short_calls, nested;
s8 pick_s8;
s16 pick_s16, pick_s16_neg;
u32 pick_u32;
s32 pick_s32, pick_chain;

u8 touch(u8 v) {
  calls++;
  return v;
}

/* bit 0 a && b, 1 a || b, 2 !a, 3 !b, 4 a ? 1 : 0 */
u8 logic8(u8 a, u8 b) {
  return (a && b) | (a || b) << 1 | !a << 2 | !b << 3 | (a ? 1 : 0) << 4;
}

u8 logic16(s16 a, s16 b) {
  u8 r;
  r = (a && b) | (a || b) << 1;
  if (!a) r = r | 4;
  if (!b) r = r | 8;
  if (a ? 1 : 0) r = r | 16;
  return r;
}

u8 logic32(u32 a, u32 b) {
  u8 r;
  r = 0;
  if (a && b) r = r | 1;
  if (a || b) r = r | 2;
  r = r | (!a << 2) | (!b << 3);
  return r | (a ? 16 : 0);
}

s16 choose16(u8 c, s16 a, s16 b) { return c ? a : b; }
s32 choose32(s32 a, s32 b, s32 c) { return a > b ? (a > c ? a : c) : (b > c ? b : c); }

void main(void) {
  u8 n;
  and_u8 = logic8(0, 5) | logic8(3, 5) << 5;
  or_u8 = logic8(0, 0) | logic8(128, 0) << 5;
  not_u8 = logic8(0, 255);
  and_s16 = logic16(0x0100, 0x0001);
  or_s16 = logic16(0x0100, 0);
  not_s16 = logic16(0, -32768);
  and_u32 = logic32(0x01000000, 0x00010000);
  or_u32 = logic32(0, 0x00000100);
  not_u32 = logic32(0x80000000, 0);
  cond_s16 = 0;
  if (0x0100l && -256l) cond_s16 = 1;     /* folded, but still true */
  pick_s16 = -256;
  if (pick_s16) cond_s16 = cond_s16 | 2;
  pick_u32 = 0x00010000;
  cond_u32 = pick_u32 ? 1 : 2;

  calls = 0;
  n = 0;
  short_and = n && touch(1);              /* touch is not called */
  short_or = n || touch(7);               /* called once */
  n = 1;
  short_or = short_or | (n || touch(1)) << 1;  /* not called */
  short_and = short_and | (n && touch(0)) << 1 | (n && touch(3)) << 2;  /* called twice */
  short_calls = calls;
  nested = (n && (touch(0) || touch(2))) && !(touch(0) && touch(9));

  n = 0;
  pick_s8 = n ? -5 : 9;
  pick_s16 = choose16(1, 1000, -1000);
  pick_s16_neg = choose16(0, 1000, -1000);
  pick_u32 = n ? 0x11111111llu : 0xfedcba98llu;
  pick_s32 = choose32(-70000, -80000, -90000);
  pick_chain = choose32(5, 100000, -3) + choose32(-1, -2, 65536);
}

#ifdef HOST
void report(void) {
  REPORT(and_u8); REPORT(or_u8); REPORT(not_u8); REPORT(and_s16); REPORT(or_s16); REPORT(not_s16);
  REPORT(and_u32); REPORT(or_u32); REPORT(not_u32); REPORT(cond_s16); REPORT(cond_u32);
  REPORT(short_and); REPORT(short_or); REPORT(short_calls); REPORT(nested);
  REPORT(pick_s8); REPORT(pick_s16); REPORT(pick_s16_neg); REPORT(pick_u32); REPORT(pick_s32);
  REPORT(pick_chain);
}
#endif
