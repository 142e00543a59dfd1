/* An unsigned int constant above 255 widened to a 2-byte type keeps the value it was
   written with, as an int constant does: the loop to 700u runs 700 times, and a folded
   sum of unsigned int constants keeps its carry when widened. */
#include "vorn_test.h"

u16 loops, a, b, folded;

void main(void) {
  u16 i;
  loops = 0;
  for (i = 0; i < 700u; i++) loops++;
  a = 700u;
  b = 700;
  folded = 200u + 100u;
}

#ifdef HOST
void report(void) { REPORT(loops); REPORT(a); REPORT(b); REPORT(folded); }
#endif
