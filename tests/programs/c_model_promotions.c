/* C's integer model (vorn -std=c99): the integer promotions and the usual arithmetic
   conversions, computed as the host computes them. Bytes are promoted to int before
   arithmetic, shifts, unary operators, comparisons and the arms of ?:, then operands
   meet in the type of higher rank, also in "/=" and "%=" (of variables, pointees,
   elements and members); a bit-field narrower than
   int is promoted to int, a switch dispatches on the promoted value and an enumerator
   is an int. No value here needs more than the target's 16-bit int where the host's
   int is wider, so both give the same results. */
#include "vorn_test.h"

u32 mul_bytes;      s16 mul_bytes16;   s16 neg_times;    s16 neg_sum;
u16 joined;         u16 shifted4;      s16 not_byte;     s16 shr_unsigned;
s16 shr_signed;     u16 mixed_add;     u16 mixed_mul;    u16 mixed_div;
s32 long_times;     u32 ulong_add;     u8 promoted_cmp;  u8 wide_cmp;
u8 sum_256;         u16 over_u8;       s16 over_s8;      u8 stored_u8;
s16 div_nn;         s16 mod_nn;        s16 div_pn;       s16 mod_pn;
s16 div_neg_neg;    s16 mod_neg_neg;   s16 div_byte;     s32 div_long;
s16 byte_by_neg;    s32 const_dec;     u32 const_hex;    s32 const_l;
u32 const_ul;       s16 const_u;       s32 const_mixed;  s32 const_char;
u16 shl_byte;       s16 shl_neg;       u32 shl_wide;     s16 cond_then;
s16 cond_else;      s16 neg_byte;      u16 not_zero;     u8 compound;
s16 bits_mixed;     u8 char_cmp;      s8 div_assign_wide; s8 mod_assign_wide;
u8 div_assign_byte; s16 div_assign_long; s8 div_assign_min;  s16 enum_big;
u8 switch_signed;   u8 switch_unsigned;
u8 div_through_p;   s8 mod_through_p;  u8 div_element[3]; struct { u8 m; s8 r; } div_member, *div_at;

enum level { LOW = 1, HIGH = 1000 };

struct fields { u16 low : 4; u16 whole : 16; s16 small : 3; } bits;
u8 field_below;     s16 field_product; u8 field_wide;    u8 field_cmp;

void main(void) {
  u8 a = 200, b = 3, x = 0x12, y = 0x34, h = 0xF0, k = 0x80, e = 255, s1 = 250, s2 = 10;
  u8 b1 = 0x81, m = 5, zero = 0;
  s8 c = -100, q = -1, t = 100, sb = -128, cn = -7, b2 = -2;
  s16 i = -3, n = -7, d = 2;
  u16 u = 5, ten = 10, w = 3;
  s32 l = -5, big = -100000;
  u32 ul = 5;
  u8 flag = 1;

  mul_bytes = a * b;
  mul_bytes16 = a * b;
  neg_times = c * 2;
  neg_sum = c + c + c;
  joined = (x << 8) | y;
  shifted4 = x << 4;
  not_byte = ~h;
  shr_unsigned = k >> 1;
  shr_signed = sb >> 1;
  mixed_add = i + u;
  mixed_mul = i * u;
  mixed_div = ten * i;
  long_times = l * w;
  ulong_add = ul + i;
  promoted_cmp = a > q;
  wide_cmp = l < w;
  sum_256 = e + 1 == 256;
  over_u8 = s1 + s2;
  over_s8 = t + t;
  stored_u8 = s1 + s2;
  div_nn = n / d;
  mod_nn = n % d;
  div_pn = -n / -d;
  mod_pn = -n % -d;
  div_neg_neg = n / -d;
  mod_neg_neg = n % -d;
  div_byte = cn / 2;
  div_long = big / 7;
  byte_by_neg = a / -3;
  const_dec = 40000;
  const_hex = 0xFFFF;
  const_l = 100000L;
  const_ul = 4000000000UL;
  const_u = 50000u;
  const_mixed = 300 * 100L;
  const_char = 'A' * 300;
  shl_byte = b1 << 7;
  shl_neg = b2 << 3;
  shl_wide = (u32)b1 << 24;
  cond_then = flag ? a : q;
  cond_else = !flag ? a : q;
  neg_byte = -m;
  not_zero = ~zero;
  compound = a;
  compound += 100;
  bits_mixed = (c & 0x7F) | (a ^ b);
  char_cmp = c < 'a';
  div_assign_wide = 100;
  div_assign_wide /= i * -66;
  mod_assign_wide = -100;
  mod_assign_wide %= i * -66;
  div_assign_byte = a;
  div_assign_byte /= 3;
  div_assign_long = 1000;
  div_assign_long /= big;
  div_assign_min = sb;
  div_assign_min /= q;
  {
    u8 *pu = &div_through_p;
    s8 *ps = &mod_through_p;
    u8 j = 1;
    *pu = 200;
    *pu /= w * 100;              /* 200 / 300 is 0, not 200 / 44 */
    *ps = -100;
    *ps %= i * -66;              /* -100 % 198 is -100 */
    div_element[j] = 250;
    div_element[j] /= u * 60;    /* 250 / 300 */
    div_element[2] = 90;
    div_element[j + 1] /= ten;   /* the same type: 9 */
    div_at = &div_member;
    div_member.m = 255;
    div_member.m /= u + 295;     /* 255 / 300 */
    div_at->r = -128;
    div_at->r %= i * -100;       /* -128 % 300, signed: no unsigned operand (the host's
                                    int would not make one of u16 * 100 either) */
  }
  enum_big = HIGH;
  switch (c) {
    case 156: switch_signed = 1; break;
    case -100: switch_signed = 2; break;
    default: switch_signed = 3;
  }
  bits.low = 3;
  bits.whole = 3;
  bits.small = -2;
  field_below = bits.low - 5 < 0;
  field_product = bits.small * bits.low;
  field_wide = bits.whole - 5u > 60000u;
  field_cmp = bits.low < i;
  switch (a) {
    case -56: switch_unsigned = 1; break;
    case 200: switch_unsigned = 2; break;
    default: switch_unsigned = 3;
  }
}

#ifdef HOST
void report(void) {
  REPORT(mul_bytes); REPORT(mul_bytes16); REPORT(neg_times); REPORT(neg_sum);
  REPORT(joined); REPORT(shifted4); REPORT(not_byte); REPORT(shr_unsigned);
  REPORT(shr_signed); REPORT(mixed_add); REPORT(mixed_mul); REPORT(mixed_div);
  REPORT(long_times); REPORT(ulong_add); REPORT(promoted_cmp); REPORT(wide_cmp);
  REPORT(sum_256); REPORT(over_u8); REPORT(over_s8); REPORT(stored_u8);
  REPORT(div_nn); REPORT(mod_nn); REPORT(div_pn); REPORT(mod_pn);
  REPORT(div_neg_neg); REPORT(mod_neg_neg); REPORT(div_byte); REPORT(div_long);
  REPORT(byte_by_neg); REPORT(const_dec); REPORT(const_hex); REPORT(const_l);
  REPORT(const_ul); REPORT(const_u); REPORT(const_mixed); REPORT(const_char);
  REPORT(shl_byte); REPORT(shl_neg); REPORT(shl_wide); REPORT(cond_then);
  REPORT(cond_else); REPORT(neg_byte); REPORT(not_zero); REPORT(compound);
  REPORT(bits_mixed); REPORT(char_cmp); REPORT(div_assign_wide); REPORT(mod_assign_wide);
  REPORT(div_assign_byte); REPORT(div_assign_long); REPORT(div_assign_min); REPORT(enum_big);
  REPORT(switch_signed); REPORT(switch_unsigned); REPORT(field_below); REPORT(field_product);
  REPORT(field_wide); REPORT(field_cmp);
  REPORT(div_through_p); REPORT(mod_through_p); REPORT(div_element); REPORT(div_member);
}
#endif
