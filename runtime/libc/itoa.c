/* itoa: a minus sign, then the magnitude by utoa; the magnitude of the most negative
   value is taken in unsigned arithmetic, where it exists. */
#include <stdlib.h>

#include "libc_internal.h"

char *itoa(int value, char *buffer, int base) {
  if (value < 0 && (__VORN_UNSIGNED_INT)(base - 2) < 35U) {
    *buffer = '-';
    utoa(-(unsigned int)value, buffer + 1, base);
    return buffer;
  }
  return utoa(value, buffer, base);
}
