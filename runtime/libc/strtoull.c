/* strtoull */
#include <errno.h>
#include <limits.h>
#include <stdlib.h>

#include "libc_internal.h"

unsigned long long strtoull(const char *s, char **endptr, int base) {
  unsigned char flags;
  unsigned long long m;
  m = __vorn_strtou32(s, endptr, base, &flags);
  /* Tested before the sign, so that an overflowing number gives ULLONG_MAX even after a minus. */
  if (flags & __VORN_OVERFLOW) {
    errno = ERANGE;
    return ULLONG_MAX;
  }
  if (flags & __VORN_NEGATIVE) return -m;
  return m;
}
