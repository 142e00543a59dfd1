/* lldiv: div (div.c) for long long. */
#include <stdlib.h>

lldiv_t lldiv(long long numerator, long long denominator) {
  lldiv_t r;
  r.quot = numerator / denominator;
  r.rem = numerator - r.quot * denominator;
  return r;
}
