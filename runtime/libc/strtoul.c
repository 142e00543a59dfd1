/* strtoul */
#include <errno.h>
#include <limits.h>
#include <stdlib.h>

#include "libc_internal.h"

/* Only a magnitude too large sets errno; a minus sign negates modulo ULONG_MAX + 1, so "-1" gives
   ULONG_MAX. */
unsigned long strtoul(const char *s, char **endptr, int base) {
  unsigned char flags;
  unsigned long m;
  m = __VORN_LONG_MAGNITUDE(s, endptr, base, &flags);
  if (flags & __VORN_OVERFLOW) {
    errno = ERANGE;
    return ULONG_MAX;
  }
  if (flags & __VORN_NEGATIVE) return -m;
  return m;
}
