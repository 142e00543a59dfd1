/* memcmp: two bytes are told apart by their exclusive or, which the compiler tests in
   place; an == or != of two bytes calls a runtime routine. */
#include <string.h>

int memcmp(const void *a, const void *b, size_t n) {
  const unsigned char *p;
  const unsigned char *q;
  unsigned char lo;
  unsigned char hi;
  p = a;
  q = b;
  lo = n;
  hi = n >> 8;
  if (lo) hi++;
  while (hi) {
    do {
      if (*p ^ *q) return *p < *q ? -1 : 1;
      ++p;
      ++q;
    } while (--lo);
    hi--;
  }
  return 0;
}
