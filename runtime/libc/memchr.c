/* memchr: a byte equals c when their exclusive or is 0 (see memcmp.c). */
#include <string.h>

void *memchr(const void *s, int c, size_t n) {
  const unsigned char *p;
  unsigned char b;
  unsigned char lo;
  unsigned char hi;
  p = s;
  b = c;
  lo = n;
  hi = n >> 8;
  if (lo) hi++;
  while (hi) {
    do {
      if (!(*p ^ b)) return (void *)p;
      ++p;
    } while (--lo);
    hi--;
  }
  return NULL;
}
