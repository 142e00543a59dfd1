/* 1-bit fields set, cleared, flipped (^= by odd and even constants) and tested in
   conditions (if, while, &&, ?:): in a global, a local, a parameter's pointee (in its
   first byte and in a later one) and elements of an array of structures, beside fields
   of several bits that must keep their values. */
#include "vorn_test.h"

struct flags {
  u8 ready : 1;
  u8 mode : 3;
  u8 error : 1;
  u8 : 2;
  u8 last : 1;
  u8 count;
  u8 busy : 1;
  u8 done : 1;
};

struct flags g_flags, g_table[3];
u8 g_seen, l_seen, p_seen, t_seen, g_byte0, l_byte0, p_byte2, t_bytes, modes, flips;

u8 first_byte(struct flags *f) { return *(u8 *)f; }

void through_pointer(struct flags *f) {
  f->ready = 1;
  f->last = 1;
  f->busy = 1;
  f->error = 0;
  if (f->ready) p_seen = p_seen | 1;
  if (!f->done) p_seen = p_seen | 2;
  if (f->busy) p_seen = p_seen | 4;
  f->done = 1;
  f->busy = 0;
  if (f->done && !f->busy) p_seen = p_seen | 8;
  f->busy ^= 1;
  f->last ^= 3;
  f->ready ^= 2;
}

void main(void) {
  struct flags l;
  struct flags p;
  u8 n;

  g_flags.mode = 5;
  g_flags.ready = 1;
  g_flags.error = 1;
  g_flags.error = 0;
  g_flags.last = 1;
  g_flags.count = 0x42;
  g_seen = 0;
  if (g_flags.ready) g_seen = g_seen | 1;
  if (!g_flags.error) g_seen = g_seen | 2;
  if (g_flags.last) g_seen = g_seen | 4;
  while (!g_flags.error) {
    g_seen = g_seen + 0x10;
    if (g_seen > 0x40) g_flags.error = 1;
  }
  g_byte0 = first_byte(&g_flags);

  l.ready = 0; l.mode = 2; l.error = 1; l.last = 0; l.count = 7; l.busy = 1; l.done = 0;
  l_seen = 0;
  l.ready = 1;
  l.error = 0;
  if (l.ready && !l.error) l_seen = 1;
  if (l.busy) l_seen = l_seen | 2;
  if (l.done) l_seen = l_seen | 4;
  l_byte0 = first_byte(&l) & 0x9f;  /* the unnamed bits left out */

  p.ready = 0; p.mode = 7; p.error = 1; p.last = 0; p.count = 1; p.busy = 0; p.done = 0;
  p_seen = 0;
  through_pointer(&p);
  p_byte2 = (p.busy ? 1 : 0) | (p.done ? 2 : 0) | p.mode << 4;

  t_seen = 0;
  for (n = 0; n < 3; n++) {
    g_table[n].ready = 0;
    g_table[n].done = 0;
  }
  g_table[1].ready = 1;
  g_table[2].done = 1;
  for (n = 0; n < 3; n++) {
    if (g_table[n].ready) t_seen = t_seen | (1 << n);
    if (g_table[n].done) t_seen = t_seen | (0x10 << n);
  }
  t_bytes = (g_table[1].ready ? 1 : 0) + (g_table[2].done ? 2 : 0);
  modes = g_flags.mode | l.mode << 4;

  /* flips: eight times in a loop, then odd and even constants once */
  for (n = 0; n < 8; n++) {
    g_flags.ready ^= 1;
    l.done ^= 1;
    g_table[n & 1].busy ^= 1;
    if (g_flags.ready) flips = flips + 1;
  }
  g_flags.error ^= 1;
  l.last ^= 2;
  flips = flips | (g_flags.ready ? 0x10 : 0) | (g_flags.error ? 0x20 : 0) | (l.done ? 0x40 : 0) |
          (l.last ? 0x80 : 0);
  t_bytes = t_bytes | (g_table[0].busy ? 0x10 : 0) | (g_table[1].busy ? 0x20 : 0);
  g_byte0 = g_byte0 ^ first_byte(&g_flags);
}

#ifdef HOST
void report(void) {
  REPORT(g_seen);
  REPORT(l_seen);
  REPORT(p_seen);
  REPORT(t_seen);
  REPORT(g_byte0);
  REPORT(l_byte0);
  REPORT(p_byte2);
  REPORT(t_bytes);
  REPORT(modes);
  REPORT(flips);
}
#endif
