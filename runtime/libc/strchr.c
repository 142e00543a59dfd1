/* strchr: a byte equals c when their exclusive or is 0 (see memcmp.c). */
#include <string.h>

char *strchr(const char *s, int c) {
  char b;
  char k;
  b = c;
  for (;; ++s) {
    k = *s;
    if (!(k ^ b)) return (char *)s;
    if (!k) return 0;
  }
}
