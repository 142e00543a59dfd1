/* The C every embedded programmer writes, computing what C computes: 0 and NULL passed
   for pointer parameters; void pointers passed and returned for other pointers and the
   other way round; the null pointer constant and void pointers in ?:; function names as
   values (returned, compared, negated, chosen by ?: and called); a pointer minus its
   array and &a[i] - &a[0]; void calls in a for loop's step and elsewhere in ","; signed
   enumerations (-1 compared with -1L and below 0L, and widened to -1); and unsigned
   counters ordered against small constants. */
#include "vorn_test.h"

typedef s16 (*binary)(s16, s16);

enum sign { NEG = -1, NIL, POS };

u8 text[6];
u8 buf[12];
s16 words[8];
u8 ticks;

u8 r_null_zero, r_null_macro, r_null_cast, r_null_given;
u16 r_void_sum;
u8 r_void_fill, r_void_array;
s16 r_void_return;
u8 r_return_null, r_return_kept;
u8 r_cond_zero, r_cond_macro, r_cond_void_zero, r_cond_void, r_cond_other;
s16 r_fn_returned, r_fn_chosen, r_fn_called;
u8 r_fn_tests;
u16 r_diff_array, r_diff_elements, r_diff_back;
s16 r_diff_negative, r_diff_words;
u8 r_comma_ticks, r_comma_loops;
u8 r_enum_tests;
s16 r_enum_wide, r_enum_passed, r_enum_returned;
s32 r_enum_wider;
u8 r_count, r_unsigned_tests;

/* Pointer parameters: the length of a text, or 0xee for no text. */
u8 length_or_none(u8 *p) {
  u8 n;
  if (p == NULL) return 0xee;
  n = 0;
  while (*p) {
    p++;
    n++;
  }
  return n;
}

/* A void pointer passed for a byte pointer, and a word pointer for a void one. */
u16 sum_bytes(u8 *p, u8 n) {
  u16 s;
  s = 0;
  while (n) {
    s += *p++;
    n--;
  }
  return s;
}

void fill(void *dst, u8 v, u8 n) {
  u8 *d;
  d = dst;
  while (n) {
    *d++ = v;
    n--;
  }
}

/* Returns between void pointers and word pointers, either way. */
void *as_void(s16 *p) { return p; }
s16 *as_words(void *p) { return p; }

/* The first byte's place, or NULL for an empty text. */
u8 *first_or_null(u8 *p) { return p[0] ? p : NULL; }

s16 add(s16 a, s16 b) { return a + b; }
s16 sub(s16 a, s16 b) { return a - b; }

/* A function's name returned as the function pointer it stands for. */
binary choose(u8 which) {
  if (which) return add;
  return sub;
}

void tick(void) { ticks++; }

s16 widen(s16 x) { return x; }
s16 sign_of(enum sign s) { return s; }

void main(void) {
  u8 i, n, c, u;
  u16 w;
  u8 *p;
  u8 *q;
  void *vp;
  s16 *pw;
  binary fp;
  enum sign e;

  /* Row 1: 0 and NULL for a pointer parameter, as a constant and as ((void *)0). */
  text[0] = 'p'; text[1] = 'i'; text[2] = 'c'; text[3] = 0;
  r_null_zero = length_or_none(0);
  r_null_macro = length_or_none(NULL);
  r_null_cast = length_or_none((void *)0);
  r_null_given = length_or_none(text);

  /* Row 2: a void pointer for a byte pointer, a word pointer and an array for a void one. */
  words[0] = 0x0102; words[1] = 0x0304;
  vp = words;
  r_void_sum = sum_bytes(vp, 4);               /* 2 + 1 + 4 + 3 */
  fill(words + 2, 0x11, 4);
  r_void_fill = words[2] == 0x1111 && words[3] == 0x1111;
  fill(buf, 7, 3);
  r_void_array = buf[0] + buf[1] + buf[2] + buf[3];

  /* Row 3: a word pointer returned as void, a void pointer returned as words. */
  words[4] = -1234;
  r_void_return = *as_words(as_void(&words[4]));
  r_return_null = first_or_null(buf + 3) == NULL;
  r_return_kept = first_or_null(buf) == buf;

  /* Row 4: ?: with 0, NULL and (void *)0 on either side, and a void pointer with another. */
  c = 1;
  p = text;
  q = c ? p : 0;
  r_cond_zero = (q == text) | ((!c ? p : 0) == 0) << 1;
  q = c ? p : NULL;
  r_cond_macro = *q;
  q = !c ? (void *)0 : p;
  r_cond_void_zero = q[1];
  vp = words;
  q = c ? vp : p;
  r_cond_void = q[0];                          /* 0x02, little-endian on both machines */
  q = !c ? vp : p;
  r_cond_other = q[2];

  /* Row 5: function names as values. */
  r_fn_returned = choose(1)(10, 3) * 10 + choose(0)(10, 3);
  fp = add;
  r_fn_tests = (fp == add) | (fp != sub) << 1 | (!add) << 2 | (!fp) << 3 | (add == 0) << 4;
  if (!sub) r_fn_tests = r_fn_tests | 0x20;
  if (add && fp) r_fn_tests = r_fn_tests | 0x40;
  fp = c ? sub : add;
  r_fn_chosen = fp(5, 2);
  r_fn_called = (!c ? sub : add)(5, 2);

  /* Row 6: a pointer minus its array, and addresses of elements subtracted. */
  p = &buf[5];
  r_diff_array = p - buf;
  r_diff_back = buf + 9 - p;
  pw = &words[6];
  r_diff_words = pw - words;
  r_diff_negative = words - pw;
  i = 3;
  r_diff_elements = &words[i] - &words[0];

  /* Row 13: void calls as operands of ",". */
  ticks = 0;
  n = 4;
  r_comma_loops = 0;
  for (i = 0; i < n; i++, tick()) r_comma_loops++;
  tick(), r_comma_loops++;
  while (tick(), ticks < 9) r_comma_loops++;
  r_comma_ticks = ticks;

  /* Row 17: enumerations are signed. */
  e = NEG;
  r_enum_wide = e;
  r_enum_wider = e;
  r_enum_passed = widen(e);
  r_enum_returned = sign_of(e);
  u = 3;
  r_enum_tests = (NEG == -1L) | (NEG < 0L) << 1 | (e < NIL) << 2 | (e == -1) << 3 | (POS > NEG) << 4 |
                 (e < 0L) << 5 | (POS < u) << 6;

  /* Row 18: unsigned operands ordered against non-negative constants that fit them. */
  r_count = 0;
  for (i = 0; i < 16; i++) r_count++;
  for (w = 0; w < 1000; w += 100) r_count++;
  for (i = 200; i < 250; i += 10) r_count++;
  r_unsigned_tests = (16 > i) | (i >= 250) << 1 | (w <= 1000) << 2 | (w > 999L) << 3;
}

#ifdef HOST
void report(void) {
  REPORT(r_null_zero); REPORT(r_null_macro); REPORT(r_null_cast); REPORT(r_null_given);
  REPORT(r_void_sum); REPORT(r_void_fill); REPORT(r_void_array); REPORT(r_void_return);
  REPORT(r_return_null); REPORT(r_return_kept);
  REPORT(r_cond_zero); REPORT(r_cond_macro); REPORT(r_cond_void_zero); REPORT(r_cond_void);
  REPORT(r_cond_other);
  REPORT(r_fn_returned); REPORT(r_fn_tests); REPORT(r_fn_chosen); REPORT(r_fn_called);
  REPORT(r_diff_array); REPORT(r_diff_back); REPORT(r_diff_words); REPORT(r_diff_negative);
  REPORT(r_diff_elements);
  REPORT(r_comma_loops); REPORT(r_comma_ticks);
  REPORT(r_enum_wide); REPORT(r_enum_wider); REPORT(r_enum_passed); REPORT(r_enum_returned);
  REPORT(r_enum_tests);
  REPORT(r_count); REPORT(r_unsigned_tests);
}
#endif
