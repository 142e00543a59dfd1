/* Stack frames of several sizes: 9 bytes of locals (reserved one byte at a time), 10 bytes
   (reserved in one step), and a parameter under a 125-byte array, read 128 bytes below the
   top of the stack with three temporaries pending: as far as PLUSW0 reaches. Recursion
   through such frames keeps each level's locals apart. */
#include "vorn_test.h"

u8 r_nine, r_ten, r_far_param, r_far_sum, r_depth;
s16 r_recursive;

u8 nine(u8 k) {
  u8 a[9];
  u8 i, s;
  for (i = 0; i < 9u; i++) a[i] = i + k;
  s = 0;
  for (i = 0; i < 9u; i++) s = s + a[i];
  return s;
}

u8 ten(u8 k) {
  u32 x, y;
  u16 z;
  x = k;
  y = x * 3;
  z = y + 1;
  return (u8)(x + y + z);
}

u8 far(u8 a) {
  u8 big[125];
  big[0] = 1;
  big[124] = 2;
  r_far_param = a;
  return big[0] + (big[124] * (big[0] + (a * 2)));
}

s16 levels(u8 n) {
  u8 mine[6];
  s16 below;
  u8 i;
  for (i = 0; i < 6u; i++) mine[i] = n;
  if (n == 0) return 0;
  below = levels(n - 1);
  r_depth++;
  return below + mine[0] + mine[5] * 10;
}

void main(void) {
  r_nine = nine(3);
  r_ten = ten(50);
  r_far_sum = far(0x40);
  r_depth = 0;
  r_recursive = levels(7);
}

#ifdef HOST
void report(void) {
  REPORT(r_nine); REPORT(r_ten); REPORT(r_far_param); REPORT(r_far_sum); REPORT(r_depth);
  REPORT(r_recursive);
}
#endif
