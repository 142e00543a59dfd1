/* Switch statements on bytes: unsigned case values above 127 in a dense table, 255 and 0
   in one switch, nested switches with fall-through, and continue, break and goto out of a
   switch inside a loop. */
#include "vorn_test.h"
u8 ru8, rnest, rloop;
u8 swu8(u8 v) {
  switch (v) {
    case 200: return 1; case 201: return 2; case 202: return 3; case 203: return 4;
    case 204: return 5; case 255: return 6; case 0: return 7;
  }
  return 0;
}
u8 nested(u8 a, u8 b) {
  u8 r;
  r = 0;
  switch (a) {
    case 1:
      switch (b) { case 1: r = 11; break; case 2: r = 12; break; default: r = 19; }
      r = r + 100;
      break;
    case 2: r = 2;
    case 3: r = r + 3; break;
    default: r = 99;
  }
  return r;
}
void main(void) {
  u8 i;
  ru8 = swu8(200) + swu8(204) * 6 + swu8(255) * 36 + swu8(0) * 2 + swu8(199) * 5;
  rnest = nested(1, 1) + nested(1, 2) + nested(1, 7) + nested(2, 0) + nested(3, 0) + nested(9, 9);
  rloop = 0;
  for (i = 0; i < 10u; i++) {
    switch (i & 3) {
      case 0: continue;
      case 1: rloop = rloop + 1; break;
      case 2: rloop = rloop + 10; break;
      default: if (i > 6u) goto out;
    }
    rloop = rloop + 100;
  }
out:
  rloop = rloop + i;
}
#ifdef HOST
void report(void) { REPORT(ru8); REPORT(rnest); REPORT(rloop); }
#endif
