/* strlen: walks a pointer to the zero and subtracts once, which is cheaper than
   counting alongside. */
#include <string.h>

size_t strlen(const char *s) {
  const char *p;
  p = s;
  while (*p) ++p;
  return p - s;
}
