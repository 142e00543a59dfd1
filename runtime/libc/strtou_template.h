/* The magnitude readers __vorn_strtou16 and __vorn_strtou32, one definition for both
   widths: __VORN_STRTOU(name, type, largest, safe) defines

     type name(const char *s, char **endptr, int base, unsigned char *flags)

   which reads the magnitude of the number at the start of s in base (see
   number_start.c) into a value of type, whose largest value is largest. Digits beyond
   it are read on, and flagged as an overflow; *endptr, when endptr is not NULL, is the
   first character after the digits, or s when there are none.
   Below safe a value takes any digit of any base without overflowing (safe - 1 times
   36 plus 35 is at most largest); only a value from there on is compared with the
   largest value that takes a further digit, found by one division when it is first
   needed, so that most numbers are read without a division. */
#ifndef _VORN_STRTOU_TEMPLATE_H
#define _VORN_STRTOU_TEMPLATE_H

#include "libc_internal.h"

#define __VORN_STRTOU(name, type, largest, safe)                                \
  type name(const char *s, char **endptr, int base, unsigned char *flags) {     \
    const char *p;                                                              \
    const char *digits;                                                         \
    char negative;                                                              \
    unsigned char b;                                                            \
    unsigned char d;                                                            \
    unsigned char last;                                                         \
    type limit;                                                                 \
    type value;                                                                 \
    p = __vorn_number_start(s, &base, &negative);                               \
    digits = p;                                                                 \
    *flags = negative ? __VORN_NEGATIVE : 0;                                    \
    value = 0;                                                                  \
    limit = 0;                                                                  \
    b = base;                                                                   \
    while ((d = __vorn_digit_value(*p)) < b) {                                  \
      if (value < safe) {                                                       \
        value = value * b + d;                                                  \
      } else {                                                                  \
        if (!limit) {                                                           \
          limit = largest / b;                                                  \
          last = largest - limit * b;                                           \
        }                                                                       \
        if (value < limit || (value == limit && d <= last)) value = value * b + d; \
        else *flags = *flags | __VORN_OVERFLOW;                                 \
      }                                                                         \
      ++p;                                                                      \
    }                                                                           \
    if (p == digits) p = s;                                                     \
    if (endptr) *endptr = (char *)p;                                            \
    return value;                                                               \
  }

#endif
