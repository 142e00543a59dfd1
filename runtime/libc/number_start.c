/* __vorn_number_start: passes over the white space and the sign of a number, and over
   a 0x or 0X that introduces hexadecimal digits in base 16 or 0 (only when a
   hexadecimal digit follows: "0xg" is the number 0 followed by "xg"). Base 0 becomes
   the base the number's form gives; a base outside 0 and 2 ... 36 becomes 0, which
   reads no digit. Equalities are exclusive ors tested in place (see memcmp.c). */
#include <ctype.h>

#include "libc_internal.h"

const char *__vorn_number_start(const char *s, int *base, char *negative) {
  int b;
  char hex;
  while (isspace(*s)) ++s;
  *negative = 0;
  if (!(*s ^ '-')) {
    *negative = 1;
    ++s;
  } else if (!(*s ^ '+')) {
    ++s;
  }
  b = *base;
  if ((__VORN_UNSIGNED_INT)b > 36U || !(b ^ 1)) {
    *base = 0;
    return s;
  }
  hex = 0;
  if (!(*s ^ '0'))
    if (!((s[1] | 0x20) ^ 'x')) hex = __vorn_digit_value(s[2]) < 16U;
  if (!b) {
    if (hex) b = 16;
    else if (!(*s ^ '0')) b = 8;
    else b = 10;
    *base = b;
  }
  if (hex)
    if (!(b ^ 16)) s = s + 2;
  return s;
}
