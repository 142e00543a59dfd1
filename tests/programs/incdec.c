/* ++ and --, prefix and postfix, at 1, 2 and 4 bytes on globals, locals, array elements
   and through pointers: the value the expression yields, the value left behind, carries
   and borrows through every byte, and the wrap at the ends of the signed and unsigned ranges. */
#include "vorn_test.h"

/* Steps variables from chosen start values across byte and sign boundaries and keeps what an
   expression yields, or what it leaves behind, in result globals. main works on globals and array
   elements, then calls locals and pointers for local variables and pointees. The HOST build adds
   report, which lists the results. */
u8 g8, pre8, post8, after8, wrap8_up, wrap8_down;
s8 gs8, s8_max_up, s8_min_down;
u16 g16, pre16, post16, after16, carry16, borrow16, wrap16;
s16 s16_min_down, s16_local;
u32 g32, pre32, post32, after32, carry32_1, carry32_2, carry32_3, borrow32, wrap32;
s32 s32_max_up, s32_local;
u8 arr8[3];
u16 arr16[3];
u32 arr32[3];
/* elem16_low and elem32_low hold 1 or 0 from comparing the element left behind, not a low byte. */
u8 elem8, elem16_low, elem32_low, sum_post;
u16 elem16;
u32 elem32;
u16 through16;
s32 through32;

void locals(void) {
  s16 x;
  s32 y;
  u8 i;
  x = 0x00ff;
  x++;                              /* 0x0100 */
  ++x;
  x--;
  s16_local = --x;                  /* 0x00ff */
  s16_local = s16_local + x-- * 16; /* x-- yields 0x00ff */
  /* Adds the x left by the decrement, 254, in a statement of its own: 255 + 255 * 16 + 254 = 4589. */
  s16_local = s16_local + x;
  y = -1;
  y++;                              /* 0 */
  y--;
  --y;
  s32_local = y-- * 1000;           /* -2 */
  s32_local = s32_local + ++y;      /* -2 again */
  /* The loop condition increments i before the body reads it, so the body sees 1 to 5; the failing
     test increments too and leaves i at 6. */
  i = 0;
  sum_post = 0;
  while (i++ < 5u) sum_post = sum_post + i;   /* 1 + 2 + 3 + 4 + 5 */
}

void pointers(void) {
  u16* p16;
  s32* p32;
  u16 w;
  s32 l;
  w = 0xffff;
  p16 = &w;
  (*p16)++;
  ++*p16;
  through16 = (*p16)--;             /* 1 */
  /* w is back at 0, so this gives 1 * 16 + 0 = 16. */
  through16 = through16 * 16 + *p16;
  l = 0x7fffffff;
  p32 = &l;
  ++*p32;                           /* wraps to the smallest value */
  (*p32)--;
  through32 = --*p32;
}

void main(void) {
  u8 k;
  g8 = 10;
  pre8 = ++g8;
  post8 = g8++;
  after8 = g8;
  g8 = 255; g8++; wrap8_up = g8;
  g8--; wrap8_down = g8;
  gs8 = 127; gs8++; s8_max_up = gs8;
  gs8--; gs8--; s8_min_down = gs8;

  g16 = 1000;
  pre16 = --g16;
  post16 = g16--;
  after16 = g16;
  g16 = 0x00ff; ++g16; carry16 = g16;
  --g16; borrow16 = g16;
  g16 = 0; g16--; wrap16 = g16;
  s16_min_down = -32768;
  s16_min_down--;

  g32 = 100000;
  pre32 = ++g32;
  post32 = g32--;
  after32 = g32;
  /* The start values fill one, two, then three low bytes with ones, so the carry travels one byte
     further each time: 0x00ffffff becomes 0x01000000. */
  g32 = 0x000000ff; g32++; carry32_1 = g32;
  g32 = 0x0000ffff; ++g32; carry32_2 = g32;
  g32 = 0x00ffffff; g32++; carry32_3 = g32;
  g32--; borrow32 = g32;
  g32 = 0xffffffff; ++g32; wrap32 = g32;
  s32_max_up = 2147483647;
  s32_max_up++;

  k = 1;
  /* The first increment wraps the element to 0, so elem8 gets 0 and the element ends at 1. */
  arr8[k] = 0xff; arr8[k]++; elem8 = arr8[k]++;
  arr16[k] = 0x01ff; ++arr16[k]; elem16 = arr16[k]--; elem16_low = arr16[k] == 0x01ff;
  arr32[2] = 0xffff; arr32[2]++; elem32 = --arr32[2]; elem32_low = arr32[2] == 0xffffllu;
  locals();
  pointers();
}

#ifdef HOST
void report(void) {
  REPORT(pre8); REPORT(post8); REPORT(after8); REPORT(wrap8_up); REPORT(wrap8_down);
  REPORT(s8_max_up); REPORT(s8_min_down);
  REPORT(pre16); REPORT(post16); REPORT(after16); REPORT(carry16); REPORT(borrow16);
  REPORT(wrap16); REPORT(s16_min_down); REPORT(s16_local);
  REPORT(pre32); REPORT(post32); REPORT(after32); REPORT(carry32_1); REPORT(carry32_2);
  REPORT(carry32_3); REPORT(borrow32); REPORT(wrap32); REPORT(s32_max_up); REPORT(s32_local);
  REPORT(elem8); REPORT(elem16); REPORT(elem16_low); REPORT(elem32); REPORT(elem32_low);
  REPORT(sum_post); REPORT(through16); REPORT(through32);
}
#endif
