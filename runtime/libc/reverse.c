/* __vorn_reverse: the number formatting writes the digits least significant first and
   turns them round here. */
#include "libc_internal.h"

void __vorn_reverse(char *first, char *last) {
  char t;
  while (first < last) {
    t = *first;
    *first = *last;
    *last = t;
    ++first;
    --last;
  }
}
