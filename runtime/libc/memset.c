/* memset: the count is taken apart into its two bytes, so that the loop counts a byte
   down, which costs far less than testing and decrementing a 16-bit count: the inner
   loop runs lo times, then 256 times for each further step of hi. */
#include <string.h>

void *memset(void *s, int c, size_t n) {
  unsigned char *p;
  unsigned char lo;
  unsigned char hi;
  p = s;
  lo = n;
  hi = n >> 8;
  if (lo) hi++;
  while (hi) {
    do {
      *p = c;
      ++p;
    } while (--lo);
    hi--;
  }
  return s;
}
