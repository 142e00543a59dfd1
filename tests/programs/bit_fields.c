/* Bit-fields: where fields of unsigned char units land in their bytes (seen through
   unions, laid out the same on the host), signed fields read back sign-extended at
   every width and position, reads, stores, compound assignments and steps of fields
   of globals, locals, static locals, structures reached through pointers and arrays
   of structures, fields of 16- and 32-bit units, the value of an assignment to a field,
   a union of named bits over a byte, as a special register has them, and initializers
   of static and automatic structures (positional ones passing over the unnamed field,
   designated ones), packed into their units. Only values of fields of wider units are
   compared: the host lays those out otherwise. */
#include "vorn_test.h"

/* Each test function stores into bit-fields and copies what it reads back, as whole bytes through
   a union or as field values, into r_ arrays that report passes to REPORT in a HOST build. Fields
   fill a byte from the low bit up, so here ready is bit 0, mode bits 1 to 3 and level bits 4 to 7.
   Several functions share g_flags and set the bytes they use before reading them, while
   count_calls keeps its state between calls, so its results depend on call order. */
struct flags {
  u8 ready : 1;
  u8 mode : 3;
  u8 level : 4;
  u8 wide : 6; /* does not fit after level: the next byte */
  u8 : 1;
  u8 last : 1;
};

union flag_bytes {
  struct flags f;
  u8 bytes[2];
};

/* Two views of the same byte: KBI covers RB5 to RB7, and the unnamed two bits skip RB3 and RB4. */
union port {
  u8 all;
  struct {
    u8 RB0 : 1, RB1 : 1, RB2 : 1, RB3 : 1, RB4 : 1, RB5 : 1, RB6 : 1, RB7 : 1;
  };
  struct {
    u8 INT0 : 1, INT1 : 1, INT2 : 1, : 2, KBI : 3;
  };
};

/* one, three and four fill the first byte; seven and eight cannot share a byte, so the structure
   takes three. */
struct signs {
  s8 one : 1;
  s8 three : 3;
  s8 four : 4;
  s8 seven : 7;
  s8 eight : 8;
};

union sign_bytes {
  struct signs s;
  u8 bytes[3];
};

/* low, mid and top fill 16 bits exactly. The signed ranges are -2048 to 2047 for count and -1024
   to 1023 for sbig. */
struct wide {
  u16 low : 5;
  u16 mid : 9;
  u16 top : 2;
  s16 count : 12;
  u32 big : 20;
  s32 sbig : 11;
  u8 tail : 3;
};

struct wide w_global;
union flag_bytes r_layout[4];
union port r_port;
u8 r_port_bits[6];
u8 r_signs[8][5];
u8 r_reads[8];
u8 r_values[8];
u8 r_compound[12];
u8 r_steps[8];
u8 r_locals[6];
u8 r_pointers[6];
u8 r_arrays[6];
u8 r_statics[3];
u16 r_wide[10];
u32 r_wider[4];
u8 r_sizes[4];
u8 r_conditions[6];

union flag_bytes g_flags;

/* The fifth positional value goes to last, since the unnamed bit takes none: the first element is
   0x9b, 0xa1. Fields not designated are 0, so the second is 0xf1, 0x00. */
union flag_bytes r_init_static[3] = {{{1, 5, 9, 33, 1}}, {.f = {.level = 15, .ready = 1}}, {.f.wide = 63, .f.mode = 2}};
union port r_init_port = {.KBI = 6, .INT0 = 1};
union sign_bytes r_init_signs = {{-1, -3, 7, -64, -128}};
struct wide w_init = {21, 300L, 3, -1000L, 0x9abcdULL, -777L, 6};
u16 r_wide_init[7];
u8 r_kept; /* reads each initialized global, which links it in */

struct outer {
  u8 pad;
  struct flags in;
  struct flags arr[2];
} g_outer;
u8 r_nested[8];

/* Returns the structure by value, so that nested can assign it whole or read a field straight from
   the call. */
struct flags made(u8 level) {
  struct flags f = {1, 2, 0, 4, 0};
  f.level = level;
  return f;
}
union flag_bytes r_init_auto[3];
union sign_bytes r_init_auto_signs;

/* Adds to wide instead of setting it, so the caller must have given wide a value before. */
void set_through(struct flags *p, u8 mode, u8 level) {
  p->mode = mode;
  p->level = level;
  p->ready = 1;
  p->wide += 3;
}

/* The static counter starts at zero and lives on between calls: mode counts up while last toggles,
   so the first three calls return 17, 2 and 19. */
u8 count_calls(void) {
  static struct flags counter;
  counter.mode++;
  counter.last = !counter.last;
  return counter.mode + (counter.last << 4);
}

void layouts(void) {
  u8 k;
  for (k = 0; k < 4; ++k) {
    r_layout[k].bytes[0] = 0;
    r_layout[k].bytes[1] = 0;
  }
  r_layout[0].f.ready = 1;
  r_layout[1].f.mode = 5;
  r_layout[2].f.level = 9;
  r_layout[2].f.wide = 0x2a;
  r_layout[3].f.last = 1;
  r_layout[3].f.mode = 7;
  r_layout[3].f.ready = 1;
  /* Byte 0 goes from 0x0f to 0x05: mode's old bits must be cleared before the new ones are merged,
     and ready must survive. */
  r_layout[3].f.mode = 2; /* the bits around it stay */
}

void port_bits(void) {
  r_port.all = 0;
  r_port.RB0 = 1;
  r_port.RB3 = 1;
  r_port.RB7 = 1;
  r_port_bits[0] = r_port.all;
  /* KBI overwrites RB7 along with RB5 and RB6, and leaves the low five bits alone: 0x89 becomes
     0xa9. */
  r_port.KBI = 5;
  r_port_bits[1] = r_port.all;
  r_port.RB0 = 0;
  r_port.INT2 = 1;
  r_port_bits[2] = r_port.all;
  r_port_bits[3] = r_port.RB5 + 2 * r_port.RB6 + 4 * r_port.RB7;
  r_port_bits[4] = r_port.KBI;
  r_port.all = 0x5a;
  /* 0x5a has INT1 = 1, INT0 = 0 and KBI = 2, so the sum is 9. */
  r_port_bits[5] = r_port.INT1 + 2 * r_port.INT0 + 4 * r_port.KBI;
}

/* The same bytes read through signed fields of every width. */
void sign_cases(void) {
  static const u8 patterns[8][3] = {
      {0x00, 0x00, 0x00}, {0xff, 0xff, 0xff}, {0x01, 0x40, 0x80}, {0x0e, 0x3f, 0x7f},
      {0x88, 0x41, 0x01}, {0x77, 0x7e, 0xfe}, {0x5a, 0xa5, 0x5a}, {0xa3, 0x3c, 0x81},
  };
  union sign_bytes u;
  u8 k;
  for (k = 0; k < 8; ++k) {
    u.bytes[0] = patterns[k][0];
    u.bytes[1] = patterns[k][1];
    u.bytes[2] = patterns[k][2];
    /* The results are unsigned bytes, so a negative field shows its extended sign bits: the last
       pattern's 0xa3 gives 0xff, 1 and 0xfa for the first three fields. */
    r_signs[k][0] = u.s.one;
    r_signs[k][1] = u.s.three;
    r_signs[k][2] = u.s.four;
    r_signs[k][3] = u.s.seven;
    r_signs[k][4] = u.s.eight;
  }
}

void reads_and_values(void) {
  u8 v;
  g_flags.bytes[0] = 0xb5;
  /* Bit 6 is set but belongs to no field, so a read of wide must mask it out to get 39. */
  g_flags.bytes[1] = 0xe7;
  r_reads[0] = g_flags.f.ready;
  r_reads[1] = g_flags.f.mode;
  r_reads[2] = g_flags.f.level;
  r_reads[3] = g_flags.f.wide;
  r_reads[4] = g_flags.f.last;
  r_reads[5] = g_flags.f.mode + g_flags.f.level;
  r_reads[6] = g_flags.f.level > g_flags.f.mode;
  r_reads[7] = (g_flags.f.wide << 1) | g_flags.f.ready;

  v = 13;
  r_values[0] = (g_flags.f.mode = v);  /* 13 holds 5 in three bits */
  /* 20 keeps its low four bits: 4. */
  r_values[1] = (g_flags.f.level = v + 7);
  r_values[2] = (g_flags.f.ready = v);
  r_values[3] = g_flags.bytes[0];
  struct signs s;
  s.three = 0;
  r_values[4] = (s.three = v);  /* 5 in three signed bits is -3 */
  r_values[5] = (s.one = 1);    /* and 1 in one is -1 */
  r_values[6] = (s.four = s.three);
  /* The chain passes on -100, whose low seven bits are 0x1c, so seven holds 28 and so does the
     result. */
  r_values[7] = s.seven = s.eight = -100;
}

void compounds(void) {
  struct signs s;
  g_flags.bytes[0] = 0;
  g_flags.bytes[1] = 0;
  g_flags.f.mode = 3;
  g_flags.f.level = 9;
  /* 9 wraps to 1 in three bits; the subtraction below wraps -2 to 14 in four. */
  g_flags.f.mode += 6;
  r_compound[0] = g_flags.f.mode;
  g_flags.f.level -= 11;
  r_compound[1] = g_flags.f.level;
  g_flags.f.level *= 3;
  r_compound[2] = g_flags.f.level;
  g_flags.f.wide = 45;
  g_flags.f.wide /= 4;
  r_compound[3] = g_flags.f.wide;
  g_flags.f.wide %= 7;
  r_compound[4] = g_flags.f.wide;
  g_flags.f.level |= 5;
  g_flags.f.level &= 0xe;
  g_flags.f.level ^= 3;
  r_compound[5] = g_flags.f.level;
  g_flags.f.mode <<= 2;
  r_compound[6] = g_flags.f.mode;
  g_flags.f.wide >>= 1;
  /* mode 4 and level 13 with ready still 0 make 0xd8, so a carry leaking into a neighbouring field
     would show here. */
  r_compound[7] = g_flags.bytes[0];
  r_compound[8] = g_flags.bytes[1];
  s.four = -3;
  s.four *= 5; /* -15 in four bits is 1 */
  r_compound[9] = s.four;
  s.seven = -50;
  /* An arithmetic shift rounds down: -50 becomes -13, stored as 0xf3. */
  s.seven >>= 2;
  r_compound[10] = s.seven;
  /* 1 + 3 = 4 does not fit in three signed bits and reads as -4. */
  r_compound[11] = (s.three = 1, s.three += 3);
}

void steps(void) {
  struct signs s;
  g_flags.bytes[0] = 0;
  g_flags.f.mode = 6;
  r_steps[0] = g_flags.f.mode++;
  /* Yields the old value 7 while the field wraps to 0. */
  r_steps[1] = g_flags.f.mode++;
  r_steps[2] = ++g_flags.f.mode;
  r_steps[3] = --g_flags.f.mode;
  r_steps[4] = g_flags.f.mode--;
  s.three = 3;
  r_steps[5] = s.three++;
  r_steps[6] = s.three;
  /* Stepping down from -4 wraps back to 3. */
  s.three--;
  r_steps[7] = s.three;
}

void locals_pointers_arrays(void) {
  struct flags local;
  struct flags table[3];
  struct flags *p;
  u8 k;
  local.ready = 0;
  local.mode = 4;
  local.level = 15;
  local.wide = 33;
  local.last = 1;
  local.level -= 2;
  r_locals[0] = local.ready;
  r_locals[1] = local.mode;
  r_locals[2] = local.level;
  r_locals[3] = local.wide;
  r_locals[4] = local.last;
  r_locals[5] = local.mode ^ local.level;

  p = &local;
  /* wide was 33 and becomes 36, which shows that the callee changed local itself. */
  set_through(p, 3, 10);
  r_pointers[0] = p->ready;
  r_pointers[1] = p->mode;
  r_pointers[2] = local.level;
  r_pointers[3] = p->wide;
  p->level++;
  k = 9;
  r_pointers[4] = (p->mode = k);
  r_pointers[5] = p->level;

  for (k = 0; k < 3; ++k) {
    table[k].ready = k & 1;
    table[k].mode = k + 5;
    table[k].level = 3 * k;
    table[k].wide = 0;
    table[k].last = 0;
  }
  table[1].wide = 20;
  set_through(&table[2], 1, 2);
  p = table;
  /* table[2].mode is now 1, set by the call above, so level goes from 3 to 4. */
  p[1].level += p[2].mode;
  r_arrays[0] = table[0].mode;
  r_arrays[1] = table[1].ready;
  r_arrays[2] = table[1].level;
  r_arrays[3] = table[2].level;
  r_arrays[4] = (p + 1)->wide;
  r_arrays[5] = p[2].wide + table[2].ready;
}

void wide_units(void) {
  struct wide w;
  u16 thousand = 1000L;
  w.low = 0;
  w.mid = 0;
  w.top = 0;
  w.count = 0;
  w.big = 0;
  w.sbig = 0;
  w.tail = 0;
  w.low = 21;
  w.mid = 300L;
  w.top = 3;
  w.count = -1000L;
  w.big = 0x9abcdULL;
  w.sbig = -777L;
  w.tail = 6;
  r_wide[0] = w.low;
  r_wide[1] = w.mid;
  r_wide[2] = w.top;
  r_wide[3] = w.count;
  w.mid += 250L;  /* 550 in nine bits is 38 */
  r_wide[4] = w.mid;
  /* -1000 becomes -125, which keeps its sign in the field and reads as 0xff83 in r_wide. */
  w.count >>= 3;
  r_wide[5] = w.count;
  r_wide[6] = w.low + w.top;
  /* A whole-structure copy: the increment that follows changes w_global to -124 and leaves w at
     -125. */
  w_global = w;
  w_global.count++;
  r_wide[7] = w_global.count;
  r_wide[8] = (w_global.mid = thousand);
  r_wide[9] = w_global.tail;
  r_wider[0] = w.big;
  r_wider[1] = w.sbig;
  /* 0x10abcd loses its bit 20 and leaves 0x0abcd. */
  w.big += 0x70000ULL;
  r_wider[2] = w.big;
  /* 2000 - 2048 = -48 in eleven bits, and the assignment's value is that -48, extended to 32 bits. */
  r_wider[3] = (w.sbig = 2000L);
}

void initializers(void) {
  struct flags local = {0, 7, 3, 12, 1};
  union flag_bytes u = {.f = {.mode = 3, .last = 1}};
  union flag_bytes v = {.f.level = 5, .f.ready = 1, .f.wide = 2};
  union sign_bytes s = {{-1, 2, -8, 63, -1}};
  r_init_auto[0].f = local;
  r_init_auto[1] = u;
  r_init_auto[2] = v;
  r_init_auto_signs = s;
  r_wide_init[0] = w_init.low;
  r_wide_init[1] = w_init.mid;
  r_wide_init[2] = w_init.top;
  r_wide_init[3] = w_init.count;
  /* The 16-bit result keeps only 0xabcd of the field's 20 bits. */
  r_wide_init[4] = w_init.big;
  r_wide_init[5] = w_init.sbig;
  r_wide_init[6] = w_init.tail;
  r_kept = r_init_static[2].f.mode + r_init_port.KBI + r_init_signs.s.four;
}

/* Fields of structures inside structures, reached through a pointer, of a compound
   literal and of a structure a call returns; chained assignments. */
void nested(void) {
  struct outer *po = &g_outer;
  u8 k = 1;
  po->in = made(3);
  po->arr[0] = made(5);
  po->arr[1] = made(7);
  po->in.mode += 3;
  po->arr[k].wide = 60;
  /* Stores 60, the value before the step; the next line reads 59 through the global's own name. */
  r_nested[0] = po->arr[k].wide--;
  r_nested[1] = g_outer.arr[1].wide;
  r_nested[2] = g_outer.in.mode;
  r_nested[3] = (struct flags){1, 6, 9, 2, 1}.level;
  r_nested[4] = made(12).level;
  /* mode receives the value of the inner assignment, 1, so the sum below is 2. */
  g_outer.arr[0].mode = g_outer.arr[0].ready = 1;
  r_nested[5] = g_outer.arr[0].mode + g_outer.arr[0].ready;
  r_nested[6] = ((struct flags *)&g_outer.arr[1])->level;
  r_nested[7] = po->in.ready && !po->arr[0].last;
}

void conditions(void) {
  u8 n = 0;
  g_flags.bytes[0] = 0;
  g_flags.bytes[1] = 0;
  if (g_flags.f.ready) r_conditions[0] = 1;
  g_flags.f.ready = 1;
  if (g_flags.f.ready) r_conditions[1] = 1;
  g_flags.f.level = 4;
  /* ready shares this byte and stays 1, so the test must look at level's bits alone or the loop
     would not end; n reaches 4. */
  while (g_flags.f.level) {
    --g_flags.f.level;
    ++n;
  }
  r_conditions[2] = n;
  g_flags.f.mode = 2;
  r_conditions[3] = !g_flags.f.mode;
  /* The && binds tighter than ?:, so both fields are tested and 7 is chosen. */
  r_conditions[4] = g_flags.f.mode && g_flags.f.ready ? 7 : 9;
  g_flags.f.mode = 0;
  while (!g_flags.f.mode) g_flags.f.mode = 3;
  r_conditions[5] = g_flags.f.mode || g_flags.f.last;
}

void main(void) {
  layouts();
  port_bits();
  sign_cases();
  reads_and_values();
  compounds();
  steps();
  locals_pointers_arrays();
  r_statics[0] = count_calls();
  r_statics[1] = count_calls();
  r_statics[2] = count_calls();
  wide_units();
  conditions();
  initializers();
  nested();
  r_sizes[0] = sizeof(struct flags);
  r_sizes[1] = sizeof(union port);
  r_sizes[2] = sizeof(struct signs);
  r_sizes[3] = sizeof(union flag_bytes);
}

#ifdef HOST
/* w_global and w_init are not passed whole, because their layout differs on the host; their fields
   arrive through r_wide and r_wide_init. */
void report(void) {
  REPORT(r_layout); REPORT(r_port); REPORT(r_port_bits); REPORT(r_signs); REPORT(r_reads); REPORT(r_values);
  REPORT(r_compound); REPORT(r_steps); REPORT(r_locals); REPORT(r_pointers); REPORT(r_arrays); REPORT(r_statics);
  REPORT(r_wide); REPORT(r_wider); REPORT(r_sizes); REPORT(r_conditions); REPORT(r_init_static);
  REPORT(r_init_port); REPORT(r_init_signs); REPORT(r_wide_init); REPORT(r_init_auto); REPORT(r_init_auto_signs);
  REPORT(r_kept); REPORT(r_nested);
}
#endif
