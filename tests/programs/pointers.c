/* Pointers: address-of and indirection, steps of ++, --, += and -= scaled by 1-, 2- and
   4-byte elements, negative and large offsets, indexing a pointer, differences and ordering
   of pointers, pointers to pointers, void pointers, and pointers compared with 0. */
#include "vorn_test.h"

u8 bytes[210];
s16 words[6];
u32 longs[4];
u8* table[4];
u8 b_step, b_back, b_big_index, b_neg_offset;
s16 w_step, w_back, w_index, w_sum;
u32 l_step, l_index;
u16 diff_bytes, diff_words, diff_longs;
s16 diff_negative, longs_back, triples_back;
s32 wide_back;
struct triple { u8 a, b, c; } triples[5];
u8 ordered, through_pp, pp_retarget, through_void, low_byte, high_byte, null_tests, count_nonnull;

void fill(s16* p, u8 n, s16 v) {
  while (n) {
    *p++ = v;
    v = v * -2;
    n--;
  }
}

u16 length(u8** list) {
  u16 n;
  n = 0;
  while (*list != 0) {
    list++;
    n++;
  }
  return n;
}

void main(void) {
  u8 i, x, y;
  s8 back;
  u8* p;
  u8* q;
  u8** pp;
  s16* pw;
  s16* pw2;
  u32* pl;
  u32* pl2;
  void* v;
  u16 w;

  for (i = 0; i < 200u; i++) bytes[i] = i * 3;
  bytes[205] = 77;
  p = bytes;
  p++;
  ++p;
  p += 3;
  b_step = *p;                     /* bytes[5] */
  p--;
  p -= 2;
  b_back = *p;                     /* bytes[2] */
  i = 205;
  b_big_index = p[i - 2];          /* an index past 127 is no negative offset */
  back = -2;
  q = p + 10;
  b_neg_offset = q[back] + *(q + back + 1);
  ordered = (p < q) | (q > p) << 1 | (p <= p) << 2 | (q >= p) << 3 | (p == q) << 4 | (p != q) << 5;
  diff_bytes = q - p;

  fill(words, 6, 3);
  pw = words;
  pw++;
  w_step = *pw;
  pw += 4;
  pw--;
  w_back = *pw;
  pw2 = &words[1];
  diff_words = pw - pw2;           /* in elements: 3 */
  diff_negative = pw2 - pw;
  i = 2;
  w_index = pw2[i] + words[5];
  w_sum = 0;
  for (pw = words; pw < words + 6; pw++) w_sum = w_sum + *pw;

  for (i = 0; i < 4u; i++) longs[i] = 0x01010101llu << i;
  pl = longs + 3;
  pl--;
  l_step = *pl;
  l_index = pl[-1] + pl[1];
  pl2 = longs;
  diff_longs = pl - pl2;           /* both pointers: a pointer minus an array is refused */
  longs_back = pl2 - pl;           /* negative, in 4-byte elements: -2 */
  triples_back = &triples[1] - &triples[4];  /* -3, through a division by 3 */
  wide_back = p - (p + 4);         /* a negative difference widens as a signed value */

  x = 5; y = 9;
  p = &x;
  pp = &p;
  **pp = **pp + 1;
  through_pp = x;
  *pp = &y;                        /* p now points at y */
  pp_retarget = *p;

  w = 0xbeef;
  v = &w;
  p = v;
  low_byte = p[0];                 /* little-endian on both machines */
  high_byte = *(p + 1);
  through_void = *(u8*)v;

  p = 0;
  null_tests = (p == 0) | (p != 0) << 1;
  if (!p) null_tests = null_tests | 4;   /* !p keeps the pointer type: a condition only */
  p = &x;
  null_tests = null_tests | (p == 0) << 3 | (p != 0) << 4;
  if (!p) null_tests = null_tests | 32;
  if (p) null_tests = null_tests | 64;
  table[0] = &x; table[1] = &y; table[2] = bytes; table[3] = 0;
  count_nonnull = length(table);
}

#ifdef HOST
void report(void) {
  REPORT(b_step); REPORT(b_back); REPORT(b_big_index); REPORT(b_neg_offset); REPORT(ordered);
  REPORT(diff_bytes); REPORT(w_step); REPORT(w_back); REPORT(diff_words); REPORT(diff_negative);
  REPORT(w_index); REPORT(w_sum); REPORT(l_step); REPORT(l_index); REPORT(diff_longs);
  REPORT(longs_back); REPORT(triples_back); REPORT(wide_back);
  REPORT(through_pp); REPORT(pp_retarget); REPORT(low_byte); REPORT(high_byte);
  REPORT(through_void); REPORT(null_tests); REPORT(count_nonnull);
}
#endif
