/* strncpy: the source pointer stops at the source's terminating zero, so that every
   further byte of the n copies that zero: the padding needs no loop of its own. The
   count's two bytes are counted apart, as in memset. */
#include <string.h>

char *strncpy(char *dest, const char *source, size_t n) {
  char *d;
  unsigned char lo;
  unsigned char hi;
  d = dest;
  lo = n;
  hi = n >> 8;
  if (lo) hi++;
  while (hi) {
    do {
      if ((*d = *source)) ++source;
      ++d;
    } while (--lo);
    hi--;
  }
  return dest;
}
