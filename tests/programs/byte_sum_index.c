/* Elements indexed by a byte sum, a[j + k] of a byte j: the sum wraps at 256 as a byte
   does (written (u8)(j + k) so that the host computes the same), read, written and
   compared in a bubble sort, through an array and through a pointer, with j in the
   access bank (a loop counter), in the frame and global, and j = 255 wrapping to 0. */
#include "vorn_test.h"

u8 table[256];
u8 items[12] = {9, 3, 250, 0, 7, 7, 128, 1, 255, 64, 2, 100};
u8 gj;
u8 r_wrap, r_pointer, r_frame, r_global, r_sorted[12];

void sort(u8 *a, u8 n) {
  u8 i, j, t;
  for (i = n - 1; i > 0; i--)
    for (j = 0; j < i; j++)
      if (a[j] > a[(u8)(j + 1)]) {
        t = a[j];
        a[j] = a[(u8)(j + 1)];
        a[(u8)(j + 1)] = t;
      }
}

u8 at(u8 *p, u8 j) { return p[(u8)(j + 3)]; }

void main(void) {
  u8 k, once;
  for (k = 0; k < 255; k++) table[k] = k ^ 0x5a;
  table[255] = 0xee;
  k = 255;
  r_wrap = table[(u8)(k + 1)] + table[(u8)(k + 2)];
  r_pointer = at(table, 254) + at(items, 2);
  once = 250;
  r_frame = table[(u8)(once + 10)];
  gj = 200;
  r_global = table[(u8)(gj + 56)] + table[(u8)(gj + 55)];
  table[(u8)(gj + 100)] = 1;
  r_global += table[44];
  sort(items, 12);
  for (k = 0; k < 12; k++) r_sorted[k] = items[k];
}

#ifdef HOST
void report(void) {
  REPORT(r_wrap); REPORT(r_pointer); REPORT(r_frame); REPORT(r_global); REPORT(r_sorted);
}
#endif
