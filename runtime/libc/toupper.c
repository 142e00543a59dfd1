/* toupper */
#include <ctype.h>

/* Same single range test as tolower: '{' - 'a' is 26, so '{' is returned unchanged. */
int toupper(int c) {
  if ((unsigned char)(c - 'a') < 26U) return c - 32;
  return c;
}
