/* strncmp: strcmp (strcmp.c) with the count of memset. */
#include <string.h>

/* Compares until the first difference, a zero common to both, or n bytes; an n of 0 skips the loop
   and gives 0. */
int strncmp(const char *a, const char *b, size_t n) {
  const unsigned char *p;
  const unsigned char *q;
  unsigned char c;
  unsigned char lo;
  unsigned char hi;
  p = (const unsigned char *)a;
  q = (const unsigned char *)b;
  lo = n;
  hi = n >> 8;
  if (lo) hi++;
  while (hi) {
    do {
      c = *p;
      /* The comparison is unsigned, so 0x80 ranks above 0x7F. */
      if (c ^ *q) return c < *q ? -1 : 1;
      if (!c) return 0;
      ++p;
      ++q;
    } while (--lo);
    hi--;
  }
  return 0;
}
