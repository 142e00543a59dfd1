/* memcpy: counts the two bytes of n apart, as memset does. */
#include <string.h>

void *memcpy(void *dest, const void *source, size_t n) {
  unsigned char *d;
  const unsigned char *s;
  unsigned char lo;
  unsigned char hi;
  d = dest;
  s = source;
  lo = n;
  hi = n >> 8;
  if (lo) hi++;
  while (hi) {
    do {
      *d = *s;
      ++d;
      ++s;
    } while (--lo);
    hi--;
  }
  return dest;
}
