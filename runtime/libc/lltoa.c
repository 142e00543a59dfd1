/* lltoa: itoa (itoa.c) for long long. */
#include <stdlib.h>

#include "libc_internal.h"

char *lltoa(long long value, char *buffer, int base) {
  /* The unsigned cast checks bases 2 to 36 in one comparison; base 1 wraps high and gets no sign. */
  if (value < 0 && (__VORN_UNSIGNED_INT)(base - 2) < 35U) {
    *buffer = '-';
    ulltoa(-(unsigned long long)value, buffer + 1, base);
    return buffer;
  }
  return ulltoa(value, buffer, base);
}
