/* div: one division; the remainder follows from the quotient by a multiplication,
   which costs far less than a second division. */
#include <stdlib.h>

div_t div(int numerator, int denominator) {
  div_t r;
  r.quot = numerator / denominator;
  r.rem = numerator - r.quot * denominator;
  return r;
}
