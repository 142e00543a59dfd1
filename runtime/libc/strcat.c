/* strcat */
#include <string.h>

/* Finds dest's terminating zero and copies source from there on, its zero included; dest needs
   room for both. */
char *strcat(char *dest, const char *source) {
  char *d;
  d = dest;
  while (*d) ++d;
  while ((*d = *source)) {
    ++d;
    ++source;
  }
  return dest;
}
