/* tolower */
#include <ctype.h>

/* One unsigned comparison tests both ends of the range: '@' - 'A' wraps to 255 and is left alone. */
int tolower(int c) {
  if ((unsigned char)(c - 'A') < 26U) return c + 32;
  return c;
}
