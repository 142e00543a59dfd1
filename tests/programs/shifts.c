/* Shifts at 1, 2 and 4 bytes by the constant and by the variable counts 0, 1, 7, 8, 15, 16
   and 31: zeros in from the right, zeros or copies of the sign in from the left, counts at
   and past the width. The operands are the same bit pattern, 0xb5..., read both ways. */
#include "vorn_test.h"

/* One global per count: <prefix>0, <prefix>1, ... <prefix>31. */
#define DECLARE(T, p) T p##0, p##1, p##7, p##8, p##15, p##16, p##31;
#define BY_CONSTANTS(p, x, op)                                                  \
  p##0 = x op 0; p##1 = x op 1; p##7 = x op 7; p##8 = x op 8; p##15 = x op 15; \
  p##16 = x op 16; p##31 = x op 31;
#define BY_VARIABLE(p, x, op)                                                   \
  n = 0; p##0 = x op n; n = 1; p##1 = x op n; n = 7; p##7 = x op n;             \
  n = 8; p##8 = x op n; n = 15; p##15 = x op n; n = 16; p##16 = x op n;         \
  n = 31; p##31 = x op n;
#define REPORT_ALL(p) \
  REPORT(p##0); REPORT(p##1); REPORT(p##7); REPORT(p##8); REPORT(p##15); REPORT(p##16); REPORT(p##31);

/* k: constant count, v: variable count; l: left, r: right */
DECLARE(u8, kl_u8_) DECLARE(u8, kr_u8_) DECLARE(s8, kl_s8_) DECLARE(s8, kr_s8_)
DECLARE(u8, vl_u8_) DECLARE(u8, vr_u8_) DECLARE(s8, vl_s8_) DECLARE(s8, vr_s8_)
DECLARE(u16, kl_u16_) DECLARE(u16, kr_u16_) DECLARE(s16, kl_s16_) DECLARE(s16, kr_s16_)
DECLARE(u16, vl_u16_) DECLARE(u16, vr_u16_) DECLARE(s16, vl_s16_) DECLARE(s16, vr_s16_)
DECLARE(u32, kl_u32_) DECLARE(u32, kr_u32_) DECLARE(s32, kl_s32_) DECLARE(s32, kr_s32_)
DECLARE(u32, vl_u32_) DECLARE(u32, vr_u32_) DECLARE(s32, vl_s32_) DECLARE(s32, vr_s32_)
s8 s8_pos_right;
s16 s16_pos_right;
s32 s32_pos_right;

u8 u1;
s16 s2;
u32 u4;

void bytes(void) {
  u8 n;
  s8 s1;
  u1 = 0xb5; s1 = 0xb5;
  BY_CONSTANTS(kl_u8_, u1, <<) BY_CONSTANTS(kr_u8_, u1, >>)
  BY_CONSTANTS(kl_s8_, s1, <<) BY_CONSTANTS(kr_s8_, s1, >>)
  BY_VARIABLE(vl_u8_, u1, <<) BY_VARIABLE(vr_u8_, u1, >>)
  BY_VARIABLE(vl_s8_, s1, <<) BY_VARIABLE(vr_s8_, s1, >>)
  s1 = 0x35;
  n = 4;
  s8_pos_right = s1 >> n;   /* a positive signed value takes zeros in */
}

void words(void) {
  u8 n;
  u16 u2;
  u2 = 0xb5c3; s2 = 0xb5c3;
  BY_CONSTANTS(kl_u16_, u2, <<) BY_CONSTANTS(kr_u16_, u2, >>)
  BY_CONSTANTS(kl_s16_, s2, <<) BY_CONSTANTS(kr_s16_, s2, >>)
  BY_VARIABLE(vl_u16_, u2, <<) BY_VARIABLE(vr_u16_, u2, >>)
  BY_VARIABLE(vl_s16_, s2, <<) BY_VARIABLE(vr_s16_, s2, >>)
  s2 = 0x35c3;
  n = 9;
  s16_pos_right = s2 >> n;
}

void longs(void) {
  u8 n;
  s32 s4;
  u4 = 0xb5c3a187; s4 = 0xb5c3a187;
  BY_CONSTANTS(kl_u32_, u4, <<) BY_CONSTANTS(kr_u32_, u4, >>)
  BY_CONSTANTS(kl_s32_, s4, <<) BY_CONSTANTS(kr_s32_, s4, >>)
  BY_VARIABLE(vl_u32_, u4, <<) BY_VARIABLE(vr_u32_, u4, >>)
  BY_VARIABLE(vl_s32_, s4, <<) BY_VARIABLE(vr_s32_, s4, >>)
  s4 = 0x35c3a187;
  n = 17;
  s32_pos_right = s4 >> n;
}

void main(void) {
  bytes();
  words();
  longs();
}

#ifdef HOST
void report(void) {
  REPORT_ALL(kl_u8_) REPORT_ALL(kr_u8_) REPORT_ALL(kl_s8_) REPORT_ALL(kr_s8_)
  REPORT_ALL(vl_u8_) REPORT_ALL(vr_u8_) REPORT_ALL(vl_s8_) REPORT_ALL(vr_s8_)
  REPORT_ALL(kl_u16_) REPORT_ALL(kr_u16_) REPORT_ALL(kl_s16_) REPORT_ALL(kr_s16_)
  REPORT_ALL(vl_u16_) REPORT_ALL(vr_u16_) REPORT_ALL(vl_s16_) REPORT_ALL(vr_s16_)
  REPORT_ALL(kl_u32_) REPORT_ALL(kr_u32_) REPORT_ALL(kl_s32_) REPORT_ALL(kr_s32_)
  REPORT_ALL(vl_u32_) REPORT_ALL(vr_u32_) REPORT_ALL(vl_s32_) REPORT_ALL(vr_s32_)
  REPORT(s8_pos_right); REPORT(s16_pos_right); REPORT(s32_pos_right);
}
#endif
