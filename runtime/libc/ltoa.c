/* ltoa: itoa (itoa.c) for long. */
#include <stdlib.h>

#include "libc_internal.h"

/* Writes the minus sign itself only when the base is 2 to 36, then has ultoa write the digits
   after it. */
char *ltoa(long value, char *buffer, int base) {
  if (value < 0 && (__VORN_UNSIGNED_INT)(base - 2) < 35U) {
    *buffer = '-';
    /* Negating as unsigned long also gives the magnitude of LONG_MIN, which long cannot hold. */
    ultoa(-(unsigned long)value, buffer + 1, base);
    return buffer;
  }
  return ultoa(value, buffer, base);
}
