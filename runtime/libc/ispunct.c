/* ispunct: a printing character other than the space, a letter or a digit. */
#include <ctype.h>

int ispunct(int c) {
  if ((unsigned char)(c - 33) >= 94U) return 0;
  if ((unsigned char)((c | 0x20) - 'a') < 26U) return 0;
  return (unsigned char)(c - '0') >= 10U;
}
