/* Products of every size and signedness with their operands in every place: widened
   16 x 16 -> 32 and 8 x 8 -> 16 products (signed, unsigned, mixed), full-size products,
   products by constants that fit a byte and by larger ones, on globals in the access
   bank and beyond it, locals, locals kept in the frame (their address is taken),
   parameters and array elements, over the boundary values of each type. */
#include "vorn_test.h"

/* A 32-bit unsigned constant in each integer model. */
#if defined(HOST) || defined(__VORN_INT16__)
#define K32(v) v##UL
#else
/* Plain long is two bytes where int is one byte, so UL could not be relied on for 16777619 there;
   LLU gives the four-byte type. */
#define K32(v) v##LLU
#endif

/* The smallest value is built as -0x7FFF - 1 because 32768 on its own does not fit a signed 16-bit
   type. */
static const s16 sv[8] = {0, 1, -1, 2, 0x7FFF, -0x7FFF - 1, -300, 12345};
static const u16 uv[8] = {0, 1, 0xFFFF, 0x8000, 0x7FFF, 255, 256, 40000};
static const s8 cv[8] = {0, 1, -1, 127, -128, 2, -2, 100};
static const u8 bv[8] = {0, 1, 255, 128, 127, 2, 200, 16};

s16 gs1, gs2;
u16 gu1, gu2;
s8 gc1, gc2;
u8 gb1, gb2;
/* Not read or written: it takes up room so that fs1 to fu2 land beyond the access bank. */
u8 pad[120];
s16 fs1, fs2; /* beyond the access bank */
u16 fu1, fu2;

u32 h_ss_param, h_uu_param, h_su_param, h_us_param;
u32 h_ss_global, h_uu_global, h_ss_far, h_uu_far, h_ss_local, h_uu_local, h_ss_frame, h_uu_frame;
u32 h_ss_array, h_uu_array, h_mixed_local;
u32 h_ss_const, h_uu_const, h_s16_const, h_u16_const, h_s32_const, h_u32_const;
u32 h_bytes_uu, h_bytes_ss, h_bytes_su, h_bytes_param, h_bytes_const;
u32 h_full16, h_full32;
s32 min_square, min_times_max, max_square;
u32 max_usquare, max_times_one;
u16 byte_square, byte_max;
s16 sbyte_min_square, sbyte_min_max;

/* Folds v into a running hash modulo 2^32. The result depends on the order of the calls, so
   reordering products changes it. mix(0, 0) is 0, so leading zero products leave no trace, while
   mix(0, 1) is 16777619. */
u32 mix(u32 h, u32 v) { return (h ^ v) * K32(16777619) + (v >> 7); }

s32 mul_ss(s16 a, s16 b) { return (s32)a * b; }
u32 mul_uu(u16 a, u16 b) { return (u32)a * b; }
/* The signed operand is sign-extended first, then the product is taken as unsigned, modulo 2^32:
   -1 * 0xFFFF gives 0xFFFF0001. */
u32 mul_su(s16 a, u16 b) { return (s32)a * (u32)b; }
u32 mul_us(u16 a, s16 b) { return (u32)a * (s32)b; }
u16 mul_bb(u8 a, u8 b) { return (u16)a * b; }
s16 mul_cc(s8 a, s8 b) { return (s16)a * b; }

/* Locals whose address is taken stay in the frame. */
u32 frame_products(s16 x, u16 y) {
  /* The same bits are read with both signs: x = -1 and y = 0xFFFF give a * b = 1 but c * d =
     0xFFFE0001. */
  s16 a = x, b = (s16)y;
  u16 c = y, d = (u16)x;
  s16 *pa = &a;
  u16 *pc = &c;
  u32 h = (u32)((s32)a * b);
  h = mix(h, (u32)c * d);
  h = mix(h, (u32)((s32)*pa * b));
  h = mix(h, (u32)*pc * c);
  return h;
}

void main(void) {
  u8 i, j;
  s16 la, lb;
  u16 lu, lw;
  u32 h;
  /* The hashes are not set here; they rely on static storage starting at zero. */
  for (i = 0; i < 8; i++)
    for (j = 0; j < 8; j++) {
      h_ss_param = mix(h_ss_param, (u32)mul_ss(sv[i], sv[j]));
      h_uu_param = mix(h_uu_param, mul_uu(uv[i], uv[j]));
      h_su_param = mix(h_su_param, mul_su(sv[i], uv[j]));
      h_us_param = mix(h_us_param, mul_us(uv[i], sv[j]));

      gs1 = sv[i]; gs2 = sv[j]; gu1 = uv[i]; gu2 = uv[j];
      h_ss_global = mix(h_ss_global, (u32)((s32)gs1 * gs2));
      h_uu_global = mix(h_uu_global, (u32)gu1 * gu2);
      /* Indices are swapped against gs1 and gs2, so fu1 equals gu2 and the second product below is
         a square. */
      fs1 = sv[j]; fs2 = sv[i]; fu1 = uv[j]; fu2 = uv[i];
      h_ss_far = mix(h_ss_far, (u32)((s32)fs1 * (s32)fs2));
      h_uu_far = mix(h_uu_far, (u32)fu1 * (u32)fu2 + (u32)fu1 * gu2);

      la = sv[i]; lb = sv[j]; lu = uv[i]; lw = uv[j];
      h_ss_local = mix(h_ss_local, (u32)((s32)la * lb + (s32)lb * gs1));
      h_uu_local = mix(h_uu_local, (u32)lu * lw + (u32)lw * fu1);
      h_mixed_local = mix(h_mixed_local, (u32)((s32)la * (u32)lw) ^ ((u32)lu * (s32)lb));
      h_ss_frame = mix(h_ss_frame, frame_products(sv[i], uv[j]));
      /* Covers the same 64 argument pairs as the line above in another order, so the two hashes
         need not match. */
      h_uu_frame = mix(h_uu_frame, frame_products(sv[j], uv[i]));

      h_ss_array = mix(h_ss_array, (u32)((s32)sv[i] * sv[j]));
      h_uu_array = mix(h_uu_array, (u32)uv[i] * uv[j]);

      gc1 = cv[i]; gc2 = cv[j]; gb1 = bv[i]; gb2 = bv[j];
      h_bytes_uu = mix(h_bytes_uu, (u16)gb1 * gb2);
      /* The u16 cast stops sign extension into the 32-bit hash input: -2 enters as 0xFFFE. */
      h_bytes_ss = mix(h_bytes_ss, (u16)((s16)gc1 * gc2));
      h_bytes_su = mix(h_bytes_su, (u16)((s16)gc1 * (u16)gb2));
      h_bytes_param = mix(h_bytes_param, mul_bb(bv[i], bv[j]) ^ (u16)mul_cc(cv[i], cv[j]));
    }

  /* lb is not set in this loop; it keeps sv[7], 12345, from the last pass above. */
  for (i = 0; i < 8; i++) {
    la = sv[i];
    lu = uv[i];
    h = (u32)((s32)la * 10);
    h = mix(h, (u32)((s32)la * 3));
    h = mix(h, (u32)((s32)la * 255));
    h = mix(h, (u32)((s32)la * -3));
    h = mix(h, (u32)((s32)la * 300));
    h = mix(h, (u32)((s32)la * -32768));
    h = mix(h, (u32)(10 * (s32)la));
    h_ss_const = mix(h_ss_const, h);
    h = (u32)lu * 10;
    h = mix(h, (u32)lu * 3);
    h = mix(h, (u32)lu * 255);
    h = mix(h, (u32)lu * K32(40000));
    h = mix(h, (u32)lu * K32(65535));
    h = mix(h, 7 * (u32)lu);
    h_uu_const = mix(h_uu_const, h);
    h_s16_const = mix(h_s16_const, (u16)(la * 10) ^ (u16)(la * 3) ^ (u16)(la * -7) ^ (u16)(la * 1000));
    /* One cut to 16 bits at the end equals wrapping at each step: 65535 * 4362 leaves 61174. */
    h_u16_const = mix(h_u16_const, (u16)(lu * 10 + lu * 255 + lu * 4097));
    /* From here h is a wide operand for the lines below, no longer a hash; la = -1 makes it
       4282621618. */
    h = (u32)(s32)la * K32(12345678);
    h_s32_const = mix(h_s32_const, (u32)((s32)h * 10) ^ (u32)((s32)h * 3) ^ (u32)((s32)h * -5));
    h_u32_const = mix(h_u32_const, h * 10 + h * 255 + h * 65536 + h * K32(100000));
    /* For i = 2 the sum is 2550 + 65025 + 3 = 67578, kept as 2042. */
    h_bytes_const = mix(h_bytes_const, (u16)((u16)bv[i] * 10 + (u16)bv[i] * 255 + (u16)((s16)cv[i] * -3)));
    /* Pairing uv[i] with uv[7 - i] keeps the largest product at 32768 * 32767, which still fits a
       signed 32-bit int. */
    h_full16 = mix(h_full16, (u16)(la * lb) ^ (u16)(lu * uv[7 - i]));
    h_full32 = mix(h_full32, h * (u32)mul_ss(la, lb) + (u32)((s32)h * (s32)la));
  }

  /* The extremes are also kept unhashed, so a wrong one can be read directly: min_square is
     0x40000000, max_usquare 0xFFFE0001. */
  gs1 = -0x7FFF - 1; gs2 = 0x7FFF; gu1 = 0xFFFF; gu2 = 1;
  min_square = (s32)gs1 * gs1;
  min_times_max = (s32)gs1 * gs2;
  max_square = (s32)gs2 * gs2;
  max_usquare = (u32)gu1 * gu1;
  /* Gives 65535; sign-extending gu1 by mistake would give 0xFFFFFFFF. */
  max_times_one = (u32)gu1 * gu2;
  gb1 = 255; gc1 = -128; gc2 = 127;
  byte_square = (u16)gb1 * gb1;
  byte_max = (u16)gb1 * 255;
  /* The largest signed byte product, 16384, needs the widening to s16; the next line gives the
     lowest, -16256. */
  sbyte_min_square = (s16)gc1 * gc1;
  sbyte_min_max = (s16)gc1 * gc2;
}

#ifdef HOST
/* A result global added above needs its own entry here. */
void report(void) {
  REPORT(h_ss_param); REPORT(h_uu_param); REPORT(h_su_param); REPORT(h_us_param);
  REPORT(h_ss_global); REPORT(h_uu_global); REPORT(h_ss_far); REPORT(h_uu_far);
  REPORT(h_ss_local); REPORT(h_uu_local); REPORT(h_ss_frame); REPORT(h_uu_frame);
  REPORT(h_ss_array); REPORT(h_uu_array); REPORT(h_mixed_local);
  REPORT(h_ss_const); REPORT(h_uu_const); REPORT(h_s16_const); REPORT(h_u16_const);
  REPORT(h_s32_const); REPORT(h_u32_const);
  REPORT(h_bytes_uu); REPORT(h_bytes_ss); REPORT(h_bytes_su); REPORT(h_bytes_param); REPORT(h_bytes_const);
  REPORT(h_full16); REPORT(h_full32);
  REPORT(min_square); REPORT(min_times_max); REPORT(max_square); REPORT(max_usquare); REPORT(max_times_one);
  REPORT(byte_square); REPORT(byte_max); REPORT(sbyte_min_square); REPORT(sbyte_min_max);
}
#endif
