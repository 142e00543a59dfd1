/* strcmp: the bytes are compared as unsigned char, told apart by their exclusive or
   (see memcmp.c). */
#include <string.h>

int strcmp(const char *a, const char *b) {
  const unsigned char *p;
  const unsigned char *q;
  unsigned char c;
  p = (const unsigned char *)a;
  q = (const unsigned char *)b;
  for (;;) {
    c = *p;
    if (c ^ *q) return c < *q ? -1 : 1;
    if (!c) return 0;
    ++p;
    ++q;
  }
}
