/* The unsigned number formatting utoa, ultoa and ulltoa, one definition for the three
   widths: __VORN_UTOA(name, type) defines

     char *name(type value, char *buffer, int base)

   (see <stdlib.h>). The digits come from the least significant on, each by one
   division and a multiplication (cheaper than a second division for the remainder),
   and are then reversed. */
#ifndef _VORN_UTOA_TEMPLATE_H
#define _VORN_UTOA_TEMPLATE_H

#include <stdlib.h>

#include "libc_internal.h"

#define __VORN_UTOA(name, type)                                   \
  char *name(type value, char *buffer, int base) {                \
    char *p;                                                      \
    unsigned char b;                                              \
    unsigned char digit;                                          \
    type quotient;                                                \
    p = buffer;                                                   \
    b = base;                                                     \
    if ((unsigned char)(b - 2) < 35U __VORN_BASE_IS_A_BYTE(base)) { \
      do {                                                        \
        quotient = value / b;                                     \
        digit = value - quotient * b;                             \
        *p = digit < 10U ? digit + '0' : digit + ('a' - 10);      \
        ++p;                                                      \
        value = quotient;                                         \
      } while (value);                                            \
      __vorn_reverse(buffer, p - 1);                              \
    }                                                             \
    *p = 0;                                                       \
    return buffer;                                                \
  }

#endif
