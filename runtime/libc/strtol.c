/* strtol: the magnitude read in 16 bits, then the range of long, which reaches one
   further below zero than above. */
#include <errno.h>
#include <limits.h>
#include <stdlib.h>

#include "libc_internal.h"

long strtol(const char *s, char **endptr, int base) {
  unsigned char flags;
  unsigned long m;
  m = __vorn_strtou16(s, endptr, base, &flags);
  if (flags & __VORN_NEGATIVE) {
    if ((flags & __VORN_OVERFLOW) || m > 32768UL) {
      errno = ERANGE;
      return LONG_MIN;
    }
    return -(long)m;
  }
  if ((flags & __VORN_OVERFLOW) || m > 32767UL) {
    errno = ERANGE;
    return LONG_MAX;
  }
  return (long)m;
}
