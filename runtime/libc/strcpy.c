/* strcpy: the byte stored is the loop's test. */
#include <string.h>

char *strcpy(char *dest, const char *source) {
  char *d;
  d = dest;
  while ((*d = *source)) {
    ++d;
    ++source;
  }
  return dest;
}
