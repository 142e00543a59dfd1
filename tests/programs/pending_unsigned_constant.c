/* An unsigned int constant above 255 widened to a 2-byte type: vorn keeps only its low
   byte, so the loop to 700u runs 188 times and a = 700u stores 188, while the int
   constant 700 keeps its value (b = 700 stores 700). Folding reduces no constant to its
   type's width, so both should give 700. */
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
