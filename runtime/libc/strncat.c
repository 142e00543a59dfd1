/* strncat: the count's two bytes are counted apart, as in memset. */
#include <string.h>

char *strncat(char *dest, const char *source, size_t n) {
  char *d;
  unsigned char lo;
  unsigned char hi;
  d = dest;
  while (*d) ++d;
  lo = n;
  hi = n >> 8;
  if (lo) hi++;
  while (hi) {
    do {
      if (!(*d = *source)) return dest;
      ++d;
      ++source;
    } while (--lo);
    hi--;
  }
  *d = 0;
  return dest;
}
