/* strrchr: one pass, remembering the last match (see strchr.c). */
#include <string.h>

char *strrchr(const char *s, int c) {
  const char *last;
  char b;
  char k;
  b = c;
  last = NULL;
  for (;; ++s) {
    k = *s;
    if (!(k ^ b)) last = s;
    if (!k) return (char *)last;
  }
}
