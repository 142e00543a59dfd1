/* A member of a structure returned by a call, read without storing the structure first:
   vorn pushes the returned bytes and then reads through them as if they were an address,
   so result gets the bytes at a wrong place instead of 0x11223344. */
#include "vorn_test.h"

struct two { u32 a; u32 b; };
u32 result;

struct two make(void) {
  struct two t;
  t.a = 0x11223344;
  t.b = 0x55667788;
  return t;
}

void main(void) {
  result = make().a;
}

#ifdef HOST
void report(void) { REPORT(result); }
#endif
