/* Switch bodies as C has them: a body that is any statement, case and default labels
   inside statements nested in the body (Duff's device, protothreads), statements before
   the first case (never run), and switches that match no case and have no default, or
   have no case at all, which skip their body; on 1-, 2- and 4-byte selectors, with few
   cases (compare chains) and many (jump tables). Each function runs over a table of
   selectors and leaves one result per selector. */
#include "vorn_test.h"

#define COUNT 8
const s8 inputs[COUNT] = {0, 1, 2, 3, 4, 5, 9, -1};

/* The body is one statement: a labeled one, a default, an expression, an if. */
s8 single(s8 x) {
  s8 r = 0;
  switch (x) case 1: r = 5;
  switch (x) default: r += 10;
  switch (x) r = 99;                    /* no case: never run */
  switch (x) if (x) case 2: r += 20; else case 3: r += 30;
  return r;
}

/* Labels nested in ifs, blocks and loops of the body; a statement before the first case. */
s8 nested(s8 x) {
  s8 r = 1;
  switch (x) {
    r = 99;                             /* before every case: never run */
    if (x > 100) {
      case 1:
        r += 10;
    } else {
      case 2:
        r += 20;
      {
        default:
          r += 40;
      }
    }
    while (r < 100) {
      case 4:
        r += 50;
        if (r > 70) break;
    }
    break;
    case 5:
      r = -3;
  }
  return r;
}

/* Nothing matches and there is no default: the body is skipped. */
s8 unmatched(s8 x) {
  s8 r = 0;
  switch (x) {
    r = 1;
    case 100:
      r = 2;
      break;
    case 101:
      r = 3;
  }
  switch (x) {
  }
  switch (x) {
    r += 7;
  }
  return r;
}

/* Duff's device: a copy whose loop body holds the cases. */
u8 src[20], dst[20];
void duff(u8 *to, const u8 *from, u8 count) {
  u8 n = (count + 7) / 8;
  switch (count % 8) {
    case 0: do { *to++ = *from++;
    case 7:      *to++ = *from++;
    case 6:      *to++ = *from++;
    case 5:      *to++ = *from++;
    case 4:      *to++ = *from++;
    case 3:      *to++ = *from++;
    case 2:      *to++ = *from++;
    case 1:      *to++ = *from++;
            } while (--n > 0);
  }
}

/* Protothreads: each wait stores its line and returns; the next call jumps back into
   the middle of the loop through the case of that line. */
#define PT_CAT(a, b) a##b
#define PT_LINE(n) PT_CAT(n, L)
struct pt {
  u16 lc;
};
#define PT_BEGIN(p) switch ((p)->lc) { case 0:
#define PT_WAIT_UNTIL(p, c) do { (p)->lc = PT_LINE(__LINE__); case PT_LINE(__LINE__): if (!(c)) return 0; } while (0)
#define PT_END(p) } (p)->lc = 0; return 1

u8 ticks, produced, consumed, trace[12], traced;
s8 producer(struct pt *p) {
  PT_BEGIN(p);
  while (produced < 3u) {
    PT_WAIT_UNTIL(p, ticks % 2u == 0u);
    produced++;
    trace[traced++] = 10 + produced;
    PT_WAIT_UNTIL(p, consumed == produced);
  }
  PT_END(p);
}
s8 consumer(struct pt *p) {
  PT_BEGIN(p);
  for (;;) {
    PT_WAIT_UNTIL(p, consumed != produced);
    consumed++;
    trace[traced++] = 20 + consumed;
    if (consumed == 3u) break;
  }
  PT_END(p);
}

/* Wider selectors, few cases and many, with a statement before the first case. */
s8 wide(s16 x) {
  s8 r = 0;
  switch (x) {
    r = 99;
    {
      case 1000L:
        r = 1;
        break;
    }
    case -1:
      r = 2;
  }
  return r;
}
s8 wide32(s32 x) {
  s8 r = 0;
  switch (x)
    if (x) {
      case 70000LL:
        r = 3;
    } else {
      default:
        r = 4;
    }
  return r;
}
s8 many(u8 x) {
  s8 r = 0;
  switch (x) {
    r = 99;
    for (;;) {
      case 1: r += 1;
      case 2: r += 2;
      case 3: r += 3;
      case 4: r += 4;
      case 5: r += 5;
      case 6: r += 6;
      case 7: r += 7;
      case 8: r += 8;
      case 9: r += 9;
        break;
    }
  }
  return r;
}
s8 manyWide(s16 x) {
  s8 r = 0;
  switch (x)
    if (x != 0x7fffL) {
      case 0x101L: r += 1;
      case 0x102L: r += 2;
      case 0x103L: r += 3;
      case 0x104L: r += 4;
      case 0x105L: r += 5;
      case 0x106L: r += 6;
      case 0x107L: r += 7;
      case 0x108L: r += 8;
      case 0x109L: r += 9;
    }
  return r;
}

/* The selector is evaluated even when no case is there to match. */
u8 counted;
void evaluated(void) {
  switch (counted++) {
  }
  switch (counted++)
    ;
}

s8 r_single[COUNT], r_nested[COUNT], r_unmatched[COUNT], r_wide[COUNT], r_wide32[COUNT], r_many[COUNT];
s8 r_many_wide[COUNT];
u8 r_duff[20], r_counted, r_threads[2];

void main(void) {
  for (u8 k = 0; k < COUNT; k++) {
    s8 x = inputs[k];
    r_single[k] = single(x);
    r_nested[k] = nested(x);
    r_unmatched[k] = unmatched(x);
    r_wide[k] = wide(x == 3 ? 1000L : x);
    r_wide32[k] = wide32(x == 3 ? 70000LL : x);
    r_many[k] = many(x);
    r_many_wide[k] = manyWide(x == 9 ? 0x7fffL : 0x100L + x);
  }
  for (u8 k = 0; k < 20u; k++) src[k] = k + 1;
  for (u8 count = 1; count <= 20u; count++) {
    for (u8 k = 0; k < 20u; k++) dst[k] = 0;
    duff(dst, src, count);
    u8 sum = 0;
    for (u8 k = 0; k < 20u; k++) sum += dst[k] * (k + 1);
    r_duff[count - 1] = sum;
  }
  struct pt a = {0}, b = {0};
  u8 done = 0;
  while (done != 3u && ticks < 40u) {
    if (!(done & 1u) && producer(&a)) done |= 1u;
    if (!(done & 2u) && consumer(&b)) done |= 2u;
    ticks++;
  }
  r_threads[0] = ticks;
  r_threads[1] = traced;
  evaluated();
  r_counted = counted;
}

#ifdef HOST
void report(void) {
  REPORT(r_single); REPORT(r_nested); REPORT(r_unmatched); REPORT(r_wide); REPORT(r_wide32); REPORT(r_many);
  REPORT(r_many_wide); REPORT(r_duff); REPORT(trace); REPORT(r_threads); REPORT(r_counted);
}
#endif
