/* isspace: the space, and '\t', '\n', '\v', '\f', '\r' (9 ... 13). */
#include <ctype.h>

int isspace(int c) {
  if (!(c ^ ' ')) return 1;
  return (unsigned char)(c - '\t') < 5U;
}
