/* Unions and enumerations: the members of a union share their first bytes (read back in
   little-endian order), a union inside a structure and a structure inside a union, a
   pointer to a union; enumerators counted on from explicit and negative values, enum
   variables, parameters and results, and a switch over an enumeration. */
#include "vorn_test.h"

union word {
  u32 all;
  u16 half[2];
  u8 byte[4];
  s8 sbyte;
};

struct tagged {
  u8 kind;
  union {
    s16 number;
    u8 pair[2];
  } as;
  u8 after;
};

union shapes {
  struct { u8 a; u8 b; } two;
  struct { u16 x; u16 y; } four;
};

enum colour { RED, GREEN, BLUE = 5, CYAN, MAGENTA = -3, YELLOW, LAST = 100 };

union word g_word;
u8 byte0, byte3, sbyte_neg, by_value;

/* A union passed and returned by value, as a structure is. */
union word swapped(union word w) {
  u8 t = w.byte[0];
  w.byte[0] = w.byte[3];
  w.byte[3] = t;
  return w;
}
u16 half1, changed_half;
u32 all_after;
s16 tagged_number;
u8 tagged_high, tagged_after, shapes_b, via_pointer;
u16 shapes_x;
enum colour g_colour;
s8 e_green, e_cyan, e_yellow, e_last, e_sum, e_param, e_switch, e_compare;

enum colour next(enum colour c) {
  if (c == LAST) return RED;
  return c + 1;
}

s8 weight(enum colour c) {
  switch (c) {
    case RED: return 1;
    case GREEN: return 2;
    case BLUE: return 4;
    case MAGENTA: return 8;
    default: return 16;
  }
}

void main(void) {
  union word local;
  union word* p;
  struct tagged t;
  union shapes s;
  enum colour c, d;

  g_word.all = 0x89abcdef;
  byte0 = g_word.byte[0];
  byte3 = g_word.byte[3];
  half1 = g_word.half[1];
  sbyte_neg = g_word.sbyte < 0;
  local.all = 0;
  local.half[1] = 0x1234;
  local.byte[0] = 0x56;
  all_after = local.all;
  p = &local;
  p->byte[1] = 0x78;
  changed_half = p->half[0];
  via_pointer = sizeof(union word) + p->byte[3];
  local = swapped(g_word);
  by_value = local.byte[0] + g_word.byte[0];    /* 0x89 + 0xef */

  t.kind = 1;
  t.as.number = -2;
  t.after = 9;
  t.as.pair[0] = 0x10;
  tagged_number = t.as.number;
  tagged_high = t.as.pair[1];
  tagged_after = t.after;
  s.four.x = 0x0201;
  s.four.y = 0xffff;
  shapes_b = s.two.b;
  s.two.a = 0x33;
  shapes_x = s.four.x;

  e_green = GREEN;
  e_cyan = CYAN;
  e_yellow = YELLOW;
  e_last = LAST;
  g_colour = BLUE;
  c = g_colour;
  d = next(c);
  e_sum = d + RED + MAGENTA;
  e_param = next(LAST) + next(YELLOW);
  e_switch = weight(RED) + weight(GREEN) + weight(BLUE) + weight(MAGENTA) + weight(CYAN);
  /* enumerations are signed like int (negative ones are ordered in common_idioms.c) */
  e_compare = (c < d) | (d > BLUE) << 1 | (c == BLUE) << 2 | (MAGENTA == -3) << 3 | (d <= c) << 4;
}

#ifdef HOST
void report(void) {
  REPORT(byte0); REPORT(byte3); REPORT(half1); REPORT(sbyte_neg); REPORT(all_after);
  REPORT(changed_half); REPORT(via_pointer); REPORT(tagged_number); REPORT(tagged_high);
  REPORT(tagged_after); REPORT(shapes_b); REPORT(shapes_x); REPORT(e_green); REPORT(e_cyan);
  REPORT(e_yellow); REPORT(e_last); REPORT(e_sum); REPORT(e_param); REPORT(e_switch);
  REPORT(e_compare); REPORT(by_value);
}
#endif
