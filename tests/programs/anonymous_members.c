/* Anonymous structure and union members: register overlays whose bytes and words are
   members of the enclosing type, nested anonymous members, members reached through
   pointers and arrays, the offsets C gives them, and initializers (positional, braces
   left out, designated by the inner members' names). Every structure is laid out
   without padding on the host as well. */
#include "vorn_test.h"

union reg16 {
  u16 word;
  struct {
    u8 lo;
    u8 hi;
  };
};

struct timer {
  u8 control;
  u8 flags;
  union {
    u16 count;
    struct {
      u8 count_lo, count_hi;
    };
  };
  struct {
    u8 a, b, c, d;
  } named;
  union {
    u32 all;
    struct {
      u16 low;
      union {
        u16 high;
        struct {
          u8 b2, b3;
        };
      };
    };
  };
};

union reg16 r_reg;
struct timer t_static = {1, 2, {0x1234L}, {3, 4}, {0x89abcdefLL}};
struct timer t_elided = {5, 6, 0x5678L, 7, 8, 9, 10, 0x01020304LL};
struct timer t_named = {.high = 0x6655L, .count_hi = 0x11, .b3 = 0x44, .control = 9, .low = 0x2233L};
union reg16 r_inits[3] = {{0x0102L}, {.hi = 7}, [2].lo = 8};

u8 r_bytes[4];
u16 r_words[3];
u32 r_all;
u8 r_offsets[8];
u8 r_sizes[3];
struct timer r_local;
u8 r_array[4];
u8 r_kept;

void set(struct timer *t, u16 low, u8 b3) {
  t->low = low;
  t->b3 = b3;
  t->count_lo = t->b2;
}

void main(void) {
  r_kept = t_static.flags + t_elided.flags + t_named.flags + r_inits[0].lo;
  r_reg.word = 0xbeefL;
  r_bytes[0] = r_reg.lo;
  r_bytes[1] = r_reg.hi;
  r_reg.hi = 0x12;
  r_words[0] = r_reg.word;

  struct timer t = {.count = 0xa1b2L, .all = 0x11223344LL};
  r_bytes[2] = t.count_hi;
  r_bytes[3] = t.b3;
  t.b2 = 0x55;
  r_words[1] = t.high;
  r_all = t.all;
  set(&t, 0x6677L, 0x88);
  r_words[2] = t.count;
  r_local = t;

  const u8 *base = (const u8 *)&t;
  r_offsets[0] = (const u8 *)&t.count - base;
  r_offsets[1] = (const u8 *)&t.count_hi - base;
  r_offsets[2] = (const u8 *)&t.named.b - base;
  r_offsets[3] = (const u8 *)&t.all - base;
  r_offsets[4] = (const u8 *)&t.low - base;
  r_offsets[5] = (const u8 *)&t.high - base;
  r_offsets[6] = (const u8 *)&t.b3 - base;
  r_offsets[7] = (const u8 *)&r_reg.hi - (const u8 *)&r_reg;
  r_sizes[0] = sizeof(union reg16);
  r_sizes[1] = sizeof(struct timer);
  r_sizes[2] = sizeof t.named;

  union reg16 regs[2];
  regs[1].word = 0x4321L;
  union reg16 *p = regs;
  p->lo = 0x10;
  p->hi = p[1].hi;
  r_array[0] = regs[0].word >> 8;
  r_array[1] = regs[0].lo;
  r_array[2] = regs[1].lo;
  r_array[3] = (p + 1)->hi;
}

#ifdef HOST
void report(void) {
  REPORT(r_reg); REPORT(t_static); REPORT(t_elided); REPORT(t_named); REPORT(r_inits); REPORT(r_bytes);
  REPORT(r_words); REPORT(r_all); REPORT(r_offsets); REPORT(r_sizes); REPORT(r_local); REPORT(r_array);
  REPORT(r_kept);
}
#endif
