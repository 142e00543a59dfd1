/* Comparisons that decide a jump, written inline: every size and signedness, the six
   relations, each operand in the access bank, in banked RAM, in the frame, a constant,
   or computed (pushed on the left, in R on the right), at the boundary values of each
   type. Each group of outcomes is folded into a checksum: h = h * 3 + the six bits.
   The loops at the end count their rounds under conditions joined by &&, || and !. */
#include "vorn_test.h"

/* The first data the linker places, from the end of the machine's registers (0x29) to the
   end of the access RAM: the ax and ay variables are put at 0x40 to 0x5b, inside it, where
   neither other data nor the stack, which follows the data, comes. */
u8 room[0x37];
u8 zero;

#ifdef HOST
#define AT(address)
#else
#define AT(address) __at(address)
#endif

/* Bit 0 <, 1 <=, 2 >, 3 >=, 4 ==, 5 !=, each from an if. */
#define MASK(a, b)                  \
  m = 0;                            \
  if ((a) < (b)) m = m | 1;         \
  if ((a) <= (b)) m = m | 2;        \
  if ((a) > (b)) m = m | 4;         \
  if ((a) >= (b)) m = m | 8;        \
  if ((a) == (b)) m = m | 16;       \
  if ((a) != (b)) m = m | 32;       \
  h = h * 3 + m;

#define PLACES(T, name, AX, AY, K0, K1, K2, K3)                                     \
  T ax_##name AT(AX);                                                               \
  T ay_##name AT(AY);                                                               \
  T bx_##name, by_##name;                                                           \
  u16 pairs_##name, consts_##name;                                                  \
  void places_##name(T x, T y) {                                                    \
    u8 m;                                                                           \
    u16 h;                                                                          \
    h = pairs_##name;                                                               \
    ax_##name = x; ay_##name = y; bx_##name = x; by_##name = y;                     \
    MASK(ax_##name, ay_##name) MASK(bx_##name, by_##name) MASK(x, y)                \
    MASK(ax_##name, by_##name) MASK(x, ay_##name) MASK(bx_##name, y)                \
    MASK((T)(x + zero), (T)(y + zero)) MASK((T)(x + zero), y)                       \
    MASK(x, (T)(y + zero))                                                          \
    pairs_##name = h;                                                               \
  }                                                                                 \
  void constants_##name(T x) {                                                      \
    u8 m;                                                                           \
    u16 h;                                                                          \
    h = consts_##name;                                                              \
    ax_##name = x; bx_##name = x;                                                   \
    AGAINST(T, ax_##name, bx_##name, K0) AGAINST(T, ax_##name, bx_##name, K1)       \
    AGAINST(T, ax_##name, bx_##name, K2) AGAINST(T, ax_##name, bx_##name, K3)       \
    ZERO(ax_##name) ZERO(bx_##name) ZERO(x) ZERO((T)(x + zero))                     \
    consts_##name = h;                                                              \
  }

/* A constant on either side of the variable in each of its places. */
#define AGAINST(T, A, B, K)                   \
  MASK(A, (T)(K)) MASK((T)(K), B)             \
  MASK(x, (T)(K)) MASK((T)(K), x)             \
  MASK((T)(x + zero), (T)(K))

/* The comparisons with 0 that hold for some values of an unsigned type too (< 0 and
   >= 0 of one are constant, and warned of): bit 0 == 0, 1 != 0, 2 > 0, 3 <= 0, 4 0 <,
   5 0 >=. */
#define ZERO(a)                     \
  m = 0;                            \
  if ((a) == 0) m = m | 1;          \
  if ((a) != 0) m = m | 2;          \
  if ((a) > 0) m = m | 4;           \
  if ((a) <= 0) m = m | 8;          \
  if (0 < (a)) m = m | 16;          \
  if (0 >= (a)) m = m | 32;         \
  h = h * 3 + m;

/* The sizes of this run: compare_branches_16.c and compare_branches_32.c include this
   file for the wider types, with reports of their own (the three do not fit one
   program memory). */
#ifndef WIDTH
#define WIDTH 8
#endif
#if WIDTH == 8
PLACES(u8, u8, 0x40, 0x41, 1, 127, 128, 255)
PLACES(s8, s8, 0x42, 0x43, -128, -1, 0, 127)
#elif WIDTH == 16
PLACES(u16, u16, 0x44, 0x46, 1, 0x7FFF, 0x8000, 0xFFFF)
PLACES(s16, s16, 0x48, 0x4A, -32768, -1, 0, 32767)
#else
PLACES(u32, u32, 0x4C, 0x50, 1, 0x7FFFFFFFUL, 0x80000000UL, 0xFFFFFFFFUL)
PLACES(s32, s32, 0x54, 0x58, -2147483647L - 1, -1, 0, 2147483647L)
#endif

/* Every value against every value of the list, and against the constants. */
#define ALL(name, T, V0, V1, V2, V3, V4, V5)                            \
  void all_##name(void) {                                              \
    T v[6];                                                            \
    u8 i, j;                                                           \
    v[0] = V0; v[1] = V1; v[2] = V2; v[3] = V3; v[4] = V4; v[5] = V5;  \
    for (i = 0; i < 6; i++) {                                          \
      for (j = 0; j < 6; j++) places_##name(v[i], v[j]);               \
      constants_##name(v[i]);                                          \
    }                                                                  \
  }

#if WIDTH == 8
ALL(u8, u8, 0, 1, 127, 128, 254, 255)
ALL(s8, s8, -128, -1, 0, 1, 126, 127)
#elif WIDTH == 16
ALL(u16, u16, 0, 1, 0x7FFF, 0x8000, 0x0100, 0xFFFF)
ALL(s16, s16, -32768, -1, 0, 1, -255, 32767)
#else
ALL(u32, u32, 0, 1, 0x7FFFFFFFUL, 0x80000000UL, 0x00FF0000UL, 0xFFFFFFFFUL)
ALL(s32, s32, -2147483647L - 1, -1, 0, 1, -65536L, 2147483647L)
#endif

#if WIDTH == 8
/* Loops whose conditions are comparisons joined by &&, || and !. */
u8 rounds_byte, rounds_and, rounds_or, rounds_not, rounds_do, rounds_pick;
u16 rounds_word;
u8 limit;

void loops(void) {
  u8 i, k;
  u16 w;
  u8 n;
  n = limit;
  for (i = 0; i < n; i++) rounds_byte++;
  for (w = 0; w < 300; w++) rounds_word++;
  i = 0;
  k = 0;
  while (i < 20 && k != 7) {
    i++;
    k = i & 15;
    rounds_and++;
  }
  i = 0;
  while (!(i >= 10) || i == 12) {
    i++;
    rounds_not++;
  }
  for (i = 0; i < 5 || i == 9; i++) rounds_or++;
  i = 0;
  do {
    i = i + 3;
    rounds_do++;
  } while (i < 30 && !(i == 21));
  for (i = 0; i < 8; i++) rounds_pick = rounds_pick + (i > 4 ? 2 : 1);
}
#endif

void main(void) {
  room[0] = 0;
#if WIDTH == 8
  limit = 13;
  all_u8();
  all_s8();
  loops();
#elif WIDTH == 16
  all_u16();
  all_s16();
#else
  all_u32();
  all_s32();
#endif
}

#if defined(HOST) && WIDTH == 8
void report(void) {
  REPORT(pairs_u8); REPORT(consts_u8); REPORT(pairs_s8); REPORT(consts_s8);
  REPORT(rounds_byte); REPORT(rounds_word); REPORT(rounds_and); REPORT(rounds_or);
  REPORT(rounds_not); REPORT(rounds_do); REPORT(rounds_pick);
}
#endif
