/* strtol: the magnitude read in long's bits (16, or 32 in C's integer model), then the
   range of long, which reaches one
   further below zero than above. */
#include <errno.h>
#include <limits.h>
#include <stdlib.h>

#include "libc_internal.h"

long strtol(const char *s, char **endptr, int base) {
  unsigned char flags;
  unsigned long m;
  m = __VORN_LONG_MAGNITUDE(s, endptr, base, &flags);
  if (flags & __VORN_NEGATIVE) {
    if ((flags & __VORN_OVERFLOW) || m > __VORN_LONG_MIN_MAGNITUDE) {
      errno = ERANGE;
      return LONG_MIN;
    }
    return -(long)m;
  }
  if ((flags & __VORN_OVERFLOW) || m > __VORN_LONG_MAX_MAGNITUDE) {
    errno = ERANGE;
    return LONG_MAX;
  }
  return (long)m;
}
