/* __vorn_digit_value */
#include "libc_internal.h"

/* '7' gives 7, 'f' and 'F' 15; smaller characters wrap high. */
unsigned char __vorn_digit_value(char c) {
  unsigned char d;
  d = c - '0';
  if (d < 10U) return d;
  d = (c | 0x20) - 'a';
  if (d < 26U) return d + 10;
  return 255;
}
