/* Initialized globals: scalars of every size and sign, full, partial and unsized arrays,
   a 2-D array, nested and partial structures, a union (its first member), enumerations,
   character arrays from string literals, and address constants: pointers to literals,
   into arrays and structures, to functions, and an array of pointers. */
#include "vorn_test.h"

struct point { s16 x; s16 y; };
struct shape { u8 sides; struct point at; u32 colour; };
union mix { u16 w; u8 b[4]; };
enum level { LOW = -2, MIDDLE, HIGH = 9 };

u8 b1 = 200;
s8 b2 = -100;
u16 w1 = 0xbeef;
s16 w2 = -1234;
u32 l1 = 0xdeadbeef;
s32 l2 = -1000000;
u8 wrapped = (u8)300;            /* keeps its low byte (without the cast: a warning) */
s16 folded = 3 * 100 - (1 << 12);
u8 table[5] = {1, 2, 3, 4, 5};
s16 partial[6] = {-1, 1000};     /* the rest is 0 */
u32 unsized[] = {0x01020304, 7, 0xffffffff};
u8 grid[2][3] = {{1, 2, 3}, {4, 5, 6}};
struct shape square = {4, {-10, 20}, 0x00ff8000};
struct shape partly = {3};
struct point points[3] = {{1, 2}, {3, 4}};
union mix mixed = {0x1234};
enum level level_high = HIGH, level_mid = MIDDLE;
char text[] = "vorn";
char padded[8] = "pic";
u8 zeros[4] = {0, 0, 0, 0};
const char* message = "hello";
u8* into_table = table + 2;
s16* into_point = &square.at.y;
struct point* third = &points[2];
u8* from_grid = (u8*)grid + 3;   /* &grid[1][0] is no address constant here: a row is no address */
const char* words[3] = {"one", "two", 0};

u8 twice(u8 x) { return x * 2; }
u8 (*doubler)(u8) = twice;

u8 r_b1, r_table, r_grid, r_text_len, r_padded, r_zeros, r_message, r_into_table, r_from_grid;
s8 r_b2, r_level;
u16 r_w1, r_mixed;
s16 r_w2, r_folded, r_partial, r_square, r_into_point, r_points, r_third;
u32 r_l1, r_unsized, r_colour;
s32 r_l2;
u8 r_wrapped, r_sides, r_words, r_call, r_size_unsized, r_size_text;

u8 length(const char* s) {
  u8 n;
  n = 0;
  while (*s++) n++;
  return n;
}

void main(void) {
  u8 i;
  r_b1 = b1; r_b2 = b2; r_w1 = w1; r_w2 = w2; r_l1 = l1; r_l2 = l2;
  r_wrapped = wrapped;
  r_folded = folded;
  r_table = 0;
  for (i = 0; i < 5u; i++) r_table = r_table * 2 + table[i];
  r_partial = partial[0] + partial[1] + partial[5];
  r_unsized = unsized[0] + unsized[1] + unsized[2];
  r_size_unsized = sizeof(unsized);
  r_grid = grid[0][2] * 10 + grid[1][1];
  r_square = square.at.x * 100 + square.at.y;
  r_sides = square.sides * 10 + partly.sides + partly.at.x + (u8)partly.colour;
  r_colour = square.colour;
  r_points = points[0].x + points[1].y * 10 + points[2].x + points[2].y;
  r_mixed = mixed.w + mixed.b[2];
  r_level = level_high * 10 + level_mid;
  r_text_len = length(text);
  r_size_text = sizeof(text);
  r_padded = padded[2] + padded[3] + padded[7];
  r_zeros = zeros[0] | zeros[3];
  r_message = length(message) * 16 + message[1];
  r_into_table = *into_table;
  r_into_point = *into_point;
  third->x = 77;
  r_third = points[2].x;
  r_from_grid = from_grid[2];
  r_words = length(words[0]) + length(words[1]) * 10 + (words[2] == 0) * 100;
  r_call = doubler(21);
}

#ifdef HOST
void report(void) {
  REPORT(r_b1); REPORT(r_b2); REPORT(r_w1); REPORT(r_w2); REPORT(r_l1); REPORT(r_l2);
  REPORT(r_wrapped); REPORT(r_folded); REPORT(r_table); REPORT(r_partial); REPORT(r_unsized);
  REPORT(r_size_unsized); REPORT(r_grid); REPORT(r_square); REPORT(r_sides); REPORT(r_colour);
  REPORT(r_points); REPORT(r_mixed); REPORT(r_level); REPORT(r_text_len); REPORT(r_size_text);
  REPORT(r_padded); REPORT(r_zeros); REPORT(r_message); REPORT(r_into_table);
  REPORT(r_into_point); REPORT(r_third); REPORT(r_from_grid); REPORT(r_words); REPORT(r_call);
}
#endif
