/* Arrays of structures holding an array and an unnamed inner structure: elements reached by
   variable indices, through p[i], (p + k)-> and (&a[i])->, a member's address returned by a
   function and written through, and elements passed by value from *p and from a[i]. */
#include "vorn_test.h"

struct item {
  u8 id;
  s16 vals[3];
  struct {
    u32 big;
    u8 flag;
  } inner;
};

struct item items[4];
s16 r_offsets, r_by_value, r_through_member, r_indices;
u32 r_inner;
u8 r_flags;

s16 total(struct item it) { return it.vals[0] + it.vals[1] + it.vals[2] + it.id; }

s16* member_address(struct item* p) { return &p->vals[1]; }

void main(void) {
  u8 i, j;
  struct item* p;
  s16* q;
  for (i = 0; i < 4u; i++) {
    items[i].id = i;
    for (j = 0; j < 3u; j++) items[i].vals[j] = (s16)i * 100 - j;
    items[i].inner.big = 0x10000llu * i + j;   /* j is 3 after the loop */
    items[i].inner.flag = i & 1;
  }
  p = items;
  r_offsets = (p + 2)->vals[1] + p[3].vals[2];
  p++;
  r_by_value = total(*p) + total(items[3]);
  q = member_address(&items[2]);
  *q = -5;
  r_through_member = items[2].vals[1] + *(q + 1);
  r_inner = p[1].inner.big + (&items[3])->inner.big;
  i = 3;
  j = 2;
  r_indices = items[i].vals[j] - items[j].vals[i - 1];
  r_flags = (p + 2)->inner.flag * 2 + p->inner.flag;
}

#ifdef HOST
void report(void) {
  REPORT(r_offsets); REPORT(r_by_value); REPORT(r_through_member); REPORT(r_inner);
  REPORT(r_indices); REPORT(r_flags);
}
#endif
