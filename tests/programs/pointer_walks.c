/* Walking memory through pointers: *q++ = *p++ over 4-byte elements, a structure pointer
   stepped by ++, += and -- over 5-byte elements and differenced, prefix and postfix steps
   mixed in stores through a 2-byte pointer, and a loop on a 4-byte value whose low bytes are
   zero. */
#include "vorn_test.h"

struct s5 { u8 a; u32 b; };
struct s5 arr[4];
u32 src[5], dst[5];
s16 sw[4];
u32 r_copy;
u8 r_member, r_steps;
u16 r_distance;
s16 r_mixed;

void main(void) {
  u32* p;
  u32* q;
  struct s5* sp;
  struct s5* base;
  s16* wp;
  u32 z;
  u8 i;
  for (i = 0; i < 5u; i++) src[i] = 0x01010101llu * i + 0xff;
  p = src;
  q = dst;
  for (i = 0; i < 5u; i++) *q++ = *p++;
  r_copy = dst[4] + dst[0];
  for (i = 0; i < 4u; i++) {
    arr[i].a = i;
    arr[i].b = (u32)i * 1000;
  }
  sp = arr;
  sp++;
  sp += 2;
  r_member = sp->a;
  sp--;
  base = arr;
  r_distance = sp - base + (sp - 1)->b;
  wp = sw;
  *wp++ = 1;
  *wp++ = -2;
  *++wp = 300;
  --wp;
  *wp-- = 7;
  r_mixed = sw[0] + sw[1] * 10 + sw[2] * 100 + sw[3];
  z = 0x01000000;
  r_steps = 0;
  while (z) {
    z = z << 1;
    r_steps++;
  }
}

#ifdef HOST
void report(void) {
  REPORT(r_copy); REPORT(r_member); REPORT(r_distance); REPORT(r_mixed); REPORT(r_steps);
}
#endif
