/* Conversions between the integer widths: sign extension of negative 1- and 2-byte values,
   zero extension of unsigned ones, truncation to fewer bytes, implicit conversions in
   assignments, arguments, results and mixed-width operations, and explicit casts. */
#include "vorn_test.h"

s16 ext_s8_s16, mixed_sum16;
u16 ext_u8_u16, ext_s8_u16, arg_u16;
s32 ext_s8_s32, ext_s16_s32, mixed_sum32, result_s32;
u32 ext_u8_u32, ext_u16_u32, ext_s16_u32;
u8 trunc_u16_u8, trunc_u32_u8, cast_in_expr, result_u8;
s8 trunc_s16_s8, trunc_s32_s8;
s16 trunc_s32_s16, arg_s16, cmp_mixed;
u16 trunc_u32_u16;

s32 widen(s8 v) { return v; }
u8 narrow(u32 v) { return v; }
s16 take16(s16 v) { return v; }
u16 takeu16(u16 v) { return v; }

void main(void) {
  s8 sb;
  u8 ub;
  s16 sw;
  u16 uw;
  s32 sl;
  u32 ul;
  sb = -3; ub = 0xfd; sw = -30000; uw = 0x8765; sl = -0x12345678; ul = 0x89abcdef;
  ext_s8_s16 = sb;
  ext_u8_u16 = ub;
  ext_s8_u16 = sb;                /* sign extended, then read as unsigned: 0xfffd */
  ext_s8_s32 = sb;
  ext_s16_s32 = sw;
  ext_u8_u32 = ub;
  ext_u16_u32 = uw;
  ext_s16_u32 = sw;
  trunc_u16_u8 = uw;
  trunc_u32_u8 = ul;
  trunc_s16_s8 = sw;              /* the low byte of -30000 is 0xd0 */
  trunc_s32_s8 = sl;
  trunc_s32_s16 = sl;
  trunc_u32_u16 = ul;
  mixed_sum16 = sw + sb;          /* the byte is extended before the addition */
  mixed_sum32 = sl + sw + sb;
  cast_in_expr = (u8)(uw >> 4) + (u8)sw;
  result_s32 = widen(-100) + widen(100);
  result_u8 = narrow(0x12345678);
  arg_s16 = take16(sb);
  arg_u16 = takeu16(ub);
  cmp_mixed = (sb < sw) | (sb == -3) << 1 | (sw < sl) << 2 | ((s16)sb == -3) << 3 |
              ((u8)sw == 0xd0u) << 4 | ((s32)sw == -30000) << 5;
}

#ifdef HOST
void report(void) {
  REPORT(ext_s8_s16); REPORT(ext_u8_u16); REPORT(ext_s8_u16); REPORT(ext_s8_s32);
  REPORT(ext_s16_s32); REPORT(ext_u8_u32); REPORT(ext_u16_u32); REPORT(ext_s16_u32);
  REPORT(trunc_u16_u8); REPORT(trunc_u32_u8); REPORT(trunc_s16_s8); REPORT(trunc_s32_s8);
  REPORT(trunc_s32_s16); REPORT(trunc_u32_u16); REPORT(mixed_sum16); REPORT(mixed_sum32);
  REPORT(cast_in_expr); REPORT(result_s32); REPORT(result_u8); REPORT(arg_s16); REPORT(arg_u16);
  REPORT(cmp_mixed);
}
#endif
