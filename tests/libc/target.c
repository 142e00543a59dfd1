/* What only vorn defines, with the values listed in the test: the sizes of the standard
   types in this dialect, the limits and constant macros, bool, offsetof, the device
   macro; what the library does where C leaves it open (a base outside 2 ... 36); rand's
   sequence; and assert, which passes, is left out under NDEBUG, and at last fails and
   stops the program. */
#include <errno.h>
#include <limits.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "vorn_test.h"

u8 sizes[12];
u8 limits_hold;
u8 bools;
u8 offsets[2];
u8 device;
u8 bad_bases[6];
u8 rand_first;        /* the documented first value of the sequence of srand(1) */
u8 rand_default;      /* without srand, the sequence is that of srand(1) */
u8 rand_repeats;      /* srand(n) starts the same sequence again */
u8 rand_in_range;     /* every value from 0 to RAND_MAX */
u8 rand_spread;       /* each eighth of the range is reached in 256 calls */
u8 reached;           /* the statements before the failing assert ran */
u8 after_failure;     /* and the one after it did not */
u8 evaluations;       /* how often the asserted expressions were evaluated */

struct record {
  char tag;
  int32_t value;
  uint16_t count;
};

u8 spread;
char text[12];
char *end;

u8 counted(u8 value) {
  ++evaluations;
  return value;
}

void types(void) {
  u8 k;
  k = 0;
  sizes[k++] = sizeof(int8_t);
  sizes[k++] = sizeof(int16_t);
  sizes[k++] = sizeof(uint32_t);
  sizes[k++] = sizeof(int_fast16_t);
  sizes[k++] = sizeof(uint_least32_t);
  sizes[k++] = sizeof(intptr_t);
  sizes[k++] = sizeof(intmax_t);
  sizes[k++] = sizeof(size_t);
  sizes[k++] = sizeof(ptrdiff_t);
  sizes[k++] = sizeof(bool);
  sizes[k++] = sizeof(div_t);
  sizes[k++] = sizeof(lldiv_t);
  limits_hold = INT_MAX == 127 && INT_MIN == -128 && UINT_MAX == 255U && CHAR_BIT == 8 &&
                LONG_MAX == 32767L && ULONG_MAX == 65535UL && LLONG_MIN == -2147483647LL - 1 &&
                INT16_MAX == INT16_C(32767) && UINT32_MAX == UINT32_C(4294967295) &&
                SIZE_MAX == 65535UL && UINT8_MAX == UINT8_C(255) && INTMAX_MAX == INTMAX_C(2147483647);
  bools = (true == 1) + (false == 0) * 2 + (sizeof(UINT16_C(1)) == 2) * 4 + (sizeof(INT32_C(1)) == 4) * 8;
  offsets[0] = offsetof(struct record, value);
  offsets[1] = offsetof(struct record, count);
#if defined(__18F452) && !defined(__18F1220) && __STDC_HOSTED__ == 0 && __STDC_VERSION__ == 199901L
  device = 1;
#endif
}

void open_cases(void) {
  strcpy(text, "77");
  errno = 0;
  bad_bases[0] = strtol(text, &end, 37) == 0 && end == text;
  bad_bases[1] = strtoul(text, &end, 1) == 0 && end == text && errno == 0;
  bad_bases[2] = strlen(utoa(5, text, 37)) == 0;
  bad_bases[3] = strlen(itoa(-5, text, 0)) == 0;
  bad_bases[4] = strlen(ltoa(-5L, text, 37)) == 0;
  bad_bases[5] = strlen(lltoa(-5LL, text, 1)) == 0;
}

void random_numbers(void) {
  u8 first[4];
  u8 k;
  u8 v;
  for (k = 0; k < 4; ++k) first[k] = rand();
  rand_first = first[0];
  srand(1);
  rand_default = 1;
  for (k = 0; k < 4; ++k)
    if ((u8)rand() != first[k]) rand_default = 0;
  srand(200);
  for (k = 0; k < 4; ++k) first[k] = rand();
  srand(200);
  rand_repeats = 1;
  for (k = 0; k < 4; ++k)
    if ((u8)rand() != first[k]) rand_repeats = 0;
  rand_in_range = 1;
  spread = 0;
  k = 0;
  do {
    v = rand();
    if (v > RAND_MAX) rand_in_range = 0;
    spread |= 1U << (v >> 4);
  } while (++k);
  rand_spread = spread;
}

void main(void) {
  types();
  open_cases();
  random_numbers();
#define NDEBUG
#include <assert.h>
  assert(counted(0));
#undef NDEBUG
#include <assert.h>
  assert(counted(1));
  assert(device);
  reached = 1;
  assert(counted(0) == 1);
  after_failure = 1;
}
