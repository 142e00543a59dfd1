/* Single bits tested in conditions: if, if-else, while, do-while, for, &&, || and ?:, on
   globals, locals, parameters, array elements and pointees (at the pointer and beyond
   it), each bit of a byte, set and clear; and the tests whose masked value is used
   after the jump, which keep the mask. */
#include "vorn_test.h"

struct flags {
  u8 mode;
  u8 status;
  u8 pad[3];
  u8 last;
};

u8 g_bits = 0xa5, g_table[4] = {1, 2, 4, 0x80};
struct flags g_flags = {0x81, 0x40, {0, 0, 0}, 0x10};
u8 each_set, each_clear, local_set, local_clear, param_bits, pointee_bits, member_bits;
u8 loop_count, do_count, for_count, and_or, picked, kept_value, table_bits, walked;

/* bit k of the result: bit k of v tested in an if */
u8 bits_by_if(u8 v) {
  u8 r = 0;
  if (v & 1) r = r | 1;
  if (v & 2) r = r | 2;
  if (v & 4) r = r | 4;
  if (v & 8) r = r | 8;
  if (v & 0x10) r = r | 0x10;
  if (v & 0x20) r = r | 0x20;
  if (v & 0x40) r = r | 0x40;
  if (v & 0x80) r = r | 0x80;
  return r;
}

/* the same through the clear tests, with else */
u8 bits_by_not(u8 v) {
  u8 r = 0xff;
  if (!(v & 1)) r = r & 0xfe; else r = r | 1;
  if (!(v & 4)) r = r & 0xfb;
  if (!(v & 0x80)) r = r & 0x7f;
  if ((v & 0x10) == 0) r = r & 0xef;
  if ((v & 0x40) != 0) r = r | 0x40; else r = r & 0xbf;
  return r;
}

u8 through_pointer(u8 *p) {
  u8 r = 0;
  if (*p & 0x80) r = r | 1;
  if (!(*p & 1)) r = r | 2;
  if (p[3] & 0x80) r = r | 4;
  if (!(p[2] & 4)) r = r | 8;
  return r;
}

u8 members(struct flags *f) {
  u8 r = 0;
  if (f->mode & 1) r = r | 1;
  if (f->status & 0x40) r = r | 2;
  if (!(f->last & 0x10)) r = r | 4;
  if (f->last & 0x10) r = r | 8;
  return r;
}

/* shifts v right until its bit 0 is set */
u8 until_bit0(u8 v) {
  u8 n = 0;
  while (!(v & 1)) {
    v = v >> 1;
    n++;
  }
  return n;
}

void main(void) {
  u8 local = 0x3c, n, k;
  u8 *p = g_table;

  each_set = bits_by_if(g_bits) ^ bits_by_if(0x5a);
  each_clear = bits_by_not(g_bits) + bits_by_not(0x52);
  local_set = 0;
  if (local & 4) local_set = local_set | 1;
  if (local & 0x80) local_set = local_set | 2;
  if (!(local & 1)) local_set = local_set | 4;
  local_clear = 0;
  if (!(local & 0x20)) local_clear = 1; else local_clear = 2;
  param_bits = bits_by_if(local) | until_bit0(0x40) << 4;
  pointee_bits = through_pointer(p) | through_pointer(&g_flags.mode) << 4;
  member_bits = members(&g_flags);
  g_flags.last = 0;
  member_bits = member_bits | members(&g_flags) << 4;

  loop_count = 0;
  n = 0x80;
  while (!(g_bits & n) && loop_count < 8) {  /* a mask in a variable: no single bit */
    n = n >> 1;
    loop_count++;
  }
  do_count = 0;
  k = 0x10;
  do {
    do_count++;
    k = k << 1;
  } while (!(k & 0x80));
  for_count = 0;
  for (n = 0; !(g_table[3] & 0x80) || n < 3; n++) for_count++;
  and_or = 0;
  if ((g_bits & 1) && (g_bits & 4)) and_or = and_or | 1;
  if ((g_bits & 2) || (g_bits & 0x80)) and_or = and_or | 2;
  if ((g_bits & 2) && (g_bits & 1)) and_or = and_or | 4;
  if (!(g_bits & 0x20) || (local & 2)) and_or = and_or | 8;
  picked = (g_bits & 0x20) ? 7 : 9;
  picked = picked + ((local & 0x40) ? 0x10 : 0x20);
  kept_value = g_bits & 4;
  if (kept_value & 4) kept_value = kept_value + (g_bits & 0x80);
  table_bits = 0;
  for (n = 0; n < 4; n++)
    if (g_table[n] & 4) table_bits = table_bits | (1 << n);
  walked = 0;
  for (p = g_table; p < g_table + 4; p++)
    if (!(*p & 0x80)) walked++;
}

#ifdef HOST
void report(void) {
  REPORT(each_set);
  REPORT(each_clear);
  REPORT(local_set);
  REPORT(local_clear);
  REPORT(param_bits);
  REPORT(pointee_bits);
  REPORT(member_bits);
  REPORT(loop_count);
  REPORT(do_count);
  REPORT(for_count);
  REPORT(and_or);
  REPORT(picked);
  REPORT(kept_value);
  REPORT(table_bits);
  REPORT(walked);
}
#endif
