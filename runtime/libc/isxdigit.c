/* isxdigit: a digit, or a letter a to f in either case. */
#include <ctype.h>

int isxdigit(int c) {
  if ((unsigned char)(c - '0') < 10U) return 1;
  return (unsigned char)((c | 0x20) - 'a') < 6U;
}
