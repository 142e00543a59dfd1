/* strstr: looks for the needle's first byte as strchr does, and compares the rest of
   the needle only where it is found; a haystack that ends during a comparison is too
   short for any later place, which ends the search. */
#include <string.h>

char *strstr(const char *haystack, const char *needle) {
  const char *h;
  const char *n;
  char first;
  char k;
  first = *needle;
  if (!first) return (char *)haystack;
  for (;; ++haystack) {
    k = *haystack;
    if (!(k ^ first)) {
      h = haystack;
      n = needle;
      do {
        ++h;
        ++n;
        if (!*n) return (char *)haystack;
      } while (!(*h ^ *n));
      if (!*h) return 0;
    } else if (!k) {
      return 0;
    }
  }
}
