/* Variables whose bytes straddle a RAM bank boundary, where each byte needs its own bank
   selection: a 4-byte global and a structure that the linker places across 0x100 and 0x200
   (behind padding arrays), and a 4-byte value and a structure at fixed addresses across
   0x300 and 0x400; assignments, in-place operations, increments, comparisons and tests on
   them, directly and through a pointer. */
#include "vorn_test.h"

struct record {
  u8 bytes[3];
  u32 value;
  s16 count;
};

u8 pad[213];                     /* 0x29 + 213 = 0xfe: straddle crosses into bank 1 */
u32 straddle;
u8 pad2[250];                    /* 0x102 + 250 = 0x1fc: moved crosses into bank 2 */
struct record moved;
#ifdef HOST
u32 fixed;
struct record fixed_record;
#else
u32 fixed@0x2fe;
struct record fixed_record@0x3fc;
#endif
u32 r_straddle, r_fixed, r_moved_value, r_fixed_value;
s16 r_moved_count, r_fixed_count;
u8 r_tests, r_placed;

/* The same steps on any 4-byte place. */
u32 steps(u32* p) {
  *p = 0x00ffffff;
  ++*p;
  *p += 0x01010101;
  *p <<= 4;
  *p |= 0x0f;
  *p ^= 0x0f0f0f0f;
  return *p & 0xfff0ffffllu;
}

void main(void) {
  pad[0] = 1;
  pad2[0] = 2;
  straddle = 0x00ffffff;
  straddle++;
  straddle += 0x01010101;
  straddle <<= 4;
  straddle |= 0x0f;
  straddle ^= 0x0f0f0f0f;
  straddle &= 0xfff0ffff;
  r_straddle = straddle;
  r_straddle = r_straddle ^ steps(&straddle);
  r_straddle = r_straddle + straddle;
  fixed = 0x00ffffff;
  fixed++;
  fixed += 0x01010101;
  fixed <<= 4;
  fixed |= 0x0f;
  fixed ^= 0x0f0f0f0f;
  fixed &= 0xfff0ffff;
  r_fixed = fixed + 1;
  r_tests = (straddle == 0x2f101f10llu) | (fixed > 0x2f101f0fllu) << 1 | (fixed != straddle) << 2;
  moved.value = 0x12345678;
  moved.count = -1;
  moved.value--;
  moved.count += 300;
  moved.bytes[2] = 7;
  r_moved_value = moved.value - moved.bytes[2];
  r_moved_count = moved.count;
  fixed_record = moved;
  fixed_record.value = fixed_record.value << 8;
  fixed_record.count--;
  r_fixed_value = fixed_record.value + fixed_record.bytes[2];
  r_fixed_count = fixed_record.count;
  if (fixed) r_tests = r_tests | 8;
  straddle = 0;
  if (!straddle) r_tests = r_tests | 16;
#ifdef HOST
  r_placed = 1;
#else
  /* the layout this program expects: both start within the last bytes of a bank */
  r_placed = ((u16)&straddle & 0xff) > 0xfclu && ((u16)&moved & 0xff) > 0xf8lu;
#endif
}

#ifdef HOST
void report(void) {
  REPORT(r_straddle); REPORT(r_fixed); REPORT(r_moved_value); REPORT(r_moved_count);
  REPORT(r_fixed_value); REPORT(r_fixed_count); REPORT(r_tests); REPORT(r_placed);
}
#endif
