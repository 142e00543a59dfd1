/* memmove: a destination below the source is copied upwards from the first byte, any
   other downwards from the last, so that no byte is overwritten before it is read.
   The upward copy is memcpy's loop written again: calling memcpy instead costs a
   program that uses memmove alone 91 words and 66 cycles a call more. */
#include <string.h>

void *memmove(void *dest, const void *source, size_t n) {
  unsigned char *d;
  const unsigned char *s;
  unsigned char lo;
  unsigned char hi;
  d = dest;
  s = source;
  lo = n;
  hi = n >> 8;
  if (lo) hi++;
  if (d < s) {
    while (hi) {
      do {
        *d = *s;
        ++d;
        ++s;
      } while (--lo);
      hi--;
    }
  } else {
    d = d + n;
    s = s + n;
    while (hi) {
      do {
        --d;
        --s;
        *d = *s;
      } while (--lo);
      hi--;
    }
  }
  return dest;
}
