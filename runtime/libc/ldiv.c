/* ldiv: div (div.c) for long. */
#include <stdlib.h>

ldiv_t ldiv(long numerator, long denominator) {
  ldiv_t r;
  r.quot = numerator / denominator;
  r.rem = numerator - r.quot * denominator;
  return r;
}
