/* strtoll: strtol (strtol.c) in 32 bits. */
#include <errno.h>
#include <limits.h>
#include <stdlib.h>

#include "libc_internal.h"

/* Has __vorn_strtou32 read the magnitude and flags, then applies the sign; a result out of range
   is clamped and sets errno. */
long long strtoll(const char *s, char **endptr, int base) {
  unsigned char flags;
  unsigned long long m;
  m = __vorn_strtou32(s, endptr, base, &flags);
  if (flags & __VORN_NEGATIVE) {
    /* The flag covers magnitudes past 32 bits, the comparison those that fit: "-2147483649" fails
       only the latter. */
    if ((flags & __VORN_OVERFLOW) || m > 2147483648ULL) {
      errno = ERANGE;
      return LLONG_MIN;
    }
    return -(long long)m;
  }
  if ((flags & __VORN_OVERFLOW) || m > 2147483647ULL) {
    errno = ERANGE;
    return LLONG_MAX;
  }
  return (long long)m;
}
