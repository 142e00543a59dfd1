/* isalnum: a letter (either case, by its lower-case form) or a digit. */
#include <ctype.h>

int isalnum(int c) {
  if ((unsigned char)((c | 0x20) - 'a') < 26U) return 1;
  return (unsigned char)(c - '0') < 10U;
}
