/* Operations with the constant operands that take short forms: multiplying and dividing by
   1, -1, 2, 4, 256 and 65536 (signed quotients still round toward zero), remainders by
   powers of two, and the bitwise operators with 0, all ones, one bit and whole bytes, at 1,
   2 and 4 bytes; comparisons with 255, 256 and -1. */
#include "vorn_test.h"

/* The first letter gives the operand: a, b and c for the signed x, y and z, then d, e and f for
   the unsigned u, v and w. */
s8 a_half, a_rem, a_quarter, a_twice, a_ones;
s16 b_half, b_rem, b_by256, b_rem256, b_times256, b_negate;
s32 c_half, c_rem, c_by65536, c_times65536, c_by256;
u8 d_half, d_rem, d_times4;
u16 e_by256, e_rem256, e_times16;
u32 f_by65536, f_rem1024, f_times256;
/* The number after m is the operand width in bits; these results come from u, v and w. */
u8 m8_zero, m8_ones, m8_bit, m8_or_bit, m8_xor_bit, m8_or_ones, m8_xor_ones;
u16 m16_low, m16_high, m16_bit, m16_or_byte, m16_xor_high, m16_clear_bit, m16_zero;
u32 m32_byte1, m32_bit, m32_or_bytes, m32_xor_ones, m32_clear, m32_keep;
u8 cmp_consts;

void main(void) {
  s8 x;
  s16 y;
  s32 z;
  u8 u;
  u16 v;
  u32 w;
  /* The negative values are odd, so a plain arithmetic shift would round their halves wrongly: -7
     / 2 is -3, but -7 >> 1 is -4. The unsigned ones have their top bit set, so treating them as
     signed would change the quotients. */
  x = -7; y = -7001; z = -700001; u = 201; v = 60001; w = 4000000001;
  a_half = x / 2; a_rem = x % 2; a_quarter = x / 4; a_twice = x * 2;
  /* The terms are -7, 0, 7 and 7, so the sum is 7. */
  a_ones = x / 1 + x % 1 + x * -1 + x / -1;
  /* Remainders take the sign of the dividend: -7001 / 256 is -27 and leaves -89. */
  b_half = y / 2; b_rem = y % 4; b_by256 = y / 256; b_rem256 = y % 256; b_times256 = y * 256;
  b_negate = y * -1 + y / -1 * 3;
  c_half = z / 2; c_rem = z % 8; c_by65536 = z / 65536; c_times65536 = z * 65536;
  /* Quotient -2734 and remainder -97 add up to -2831. */
  c_by256 = z / 256 + z % 256;
  /* The product 804 keeps only its low byte, 36. */
  d_half = u / 2; d_rem = u % 16; d_times4 = u * 4;
  e_by256 = v / 256; e_rem256 = v % 256; e_times16 = v * 16;
  f_by65536 = w / 65536; f_rem1024 = w % 1024; f_times256 = w * 256;

  m8_zero = u & 0; m8_ones = u & 0xff; m8_bit = u & 0x08; m8_or_bit = u | 0x10;
  m8_xor_bit = u ^ 0x80; m8_or_ones = u | 0xff; m8_xor_ones = u ^ 0xff;
  m16_low = v & 0x00ffl; m16_high = v & 0xff00lu; m16_bit = v & 0x0100lu;
  /* v is 0xea61, so clearing this bit gives 0xaa61. */
  m16_or_byte = v | 0x00ffl; m16_xor_high = v ^ 0xff00lu; m16_clear_bit = v & ~0x4000lu;
  m16_zero = v & 0l;
  /* w is 0xee6b2801. Its bit 16 is already set, so m32_bit equals w. */
  m32_byte1 = w & 0x0000ff00llu; m32_bit = w | 0x00010000llu; m32_or_bytes = w | 0xff0000ffllu;
  m32_xor_ones = w ^ 0xffffffffllu; m32_clear = w & 0llu; m32_keep = w & 0xffffffffllu;

  /* Shifts bind tighter than |, so each comparison lands in a bit of its own. All eight hold for
     these operands, giving 255; a zero bit points to the comparison that failed. */
  cmp_consts = (u == 201) | (u != 255) << 1 | (v > 255lu) << 2 | (v >= 256lu) << 3 |
               (y < -1l) << 4 | (z <= -1ll) << 5 | (w > 0xffffllu) << 6 | (x == -7) << 7;
}

#ifdef HOST
void report(void) {
  REPORT(a_half); REPORT(a_rem); REPORT(a_quarter); REPORT(a_twice); REPORT(a_ones);
  REPORT(b_half); REPORT(b_rem); REPORT(b_by256); REPORT(b_rem256); REPORT(b_times256);
  REPORT(b_negate); REPORT(c_half); REPORT(c_rem); REPORT(c_by65536); REPORT(c_times65536);
  REPORT(c_by256); REPORT(d_half); REPORT(d_rem); REPORT(d_times4); REPORT(e_by256);
  REPORT(e_rem256); REPORT(e_times16); REPORT(f_by65536); REPORT(f_rem1024); REPORT(f_times256);
  REPORT(m8_zero); REPORT(m8_ones); REPORT(m8_bit); REPORT(m8_or_bit); REPORT(m8_xor_bit);
  REPORT(m8_or_ones); REPORT(m8_xor_ones); REPORT(m16_low); REPORT(m16_high); REPORT(m16_bit);
  REPORT(m16_or_byte); REPORT(m16_xor_high); REPORT(m16_clear_bit); REPORT(m16_zero);
  REPORT(m32_byte1); REPORT(m32_bit); REPORT(m32_or_bytes); REPORT(m32_xor_ones);
  REPORT(m32_clear); REPORT(m32_keep); REPORT(cmp_consts);
}
#endif
