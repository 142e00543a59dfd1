/* Members changed in place: ++, --, and every compound assignment on 1-, 2- and 4-byte
   members reached through a pointer parameter, an indexed array member and a pointer to
   a pointer, with the values the postfix forms yield. */
#include "vorn_test.h"

struct counter {
  u8 tag;
  u32 count;
  s16 arr[3];
};

struct counter g;
u32 r_count, r_local_count, r_post;
s16 r_element, r_local_element;
u8 r_tag;

void bump(struct counter* p, u8 i) {
  p->count++;
  ++p->count;
  p->count += 0x10000;
  p->arr[i]--;
  p->arr[i] -= 300;
  p->arr[i] <<= 2;
  p->arr[i] >>= 1;
  p->arr[i] *= -3;
  p->arr[i] /= 7;
  p->arr[i] %= 100;
  p->tag ^= 0x81;
  p->tag |= 2;
  p->tag &= 0xf7;
}

void main(void) {
  struct counter* p;
  struct counter** pp;
  struct counter local;
  g.count = 0xffff;
  g.arr[1] = 1000;
  g.tag = 0x09;
  bump(&g, 1);
  r_count = g.count;
  r_element = g.arr[1];
  r_tag = g.tag;
  p = &local;
  pp = &p;
  local.count = 0xffffffff;
  local.arr[2] = -5;
  (*pp)->count += 2;
  (*pp)->arr[2]++;
  r_post = (*pp)->count++;
  r_local_count = local.count;
  r_local_element = local.arr[2]--;
  r_local_element = r_local_element * 100 + local.arr[2];
}

#ifdef HOST
void report(void) {
  REPORT(r_count); REPORT(r_element); REPORT(r_tag); REPORT(r_post); REPORT(r_local_count);
  REPORT(r_local_element);
}
#endif
