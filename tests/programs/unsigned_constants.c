/* An unsigned int constant above 255 widened to a 2-byte type keeps the value it was
   written with, as an int constant does: the loop to 700u runs 700 times. */
#include "vorn_test.h"

u16 loops, a, b;

void main(void) {
  u16 i;
  loops = 0;
  for (i = 0; i < 700u; i++) loops++;
  a = 700u;
  b = 700;
}

#ifdef HOST
void report(void) { REPORT(loops); REPORT(a); REPORT(b); }
#endif
