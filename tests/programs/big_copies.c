/* Structures of 129, 150 and 250 bytes copied from the top of the stack, where a chained
   assignment or a structure argument leaves them: to globals, to locals (near and below
   a deep frame) and through pointers. Their first bytes lie more than 128 bytes below the
   top, beyond the reach of a distance in W. Plain copies of such blocks between globals,
   from a pointer and between a local and a global count beyond 128 bytes as well. */
#include "vorn_test.h"

struct b129 { u8 b[129]; };
struct b150 { u8 b[150]; };
struct b250 { u8 b[250]; };
union any { struct b129 s129; struct b150 s150; struct b250 s250; u8 b[250]; };

union any src, dst;

u16 r_chain129, r_chain150, r_chain250, r_src129, r_src150, r_src250;
u16 r_local129, r_local150, r_local250, r_into129, r_into150, r_into250;
u16 r_ptr150, r_ptr250, r_via150, r_via250;
u16 r_arg150, r_argcopy150, r_argp150, r_arg250, r_argcopy250;
u16 r_far150, r_farcopy;
u16 r_plain150, r_plain250, r_deref150, r_deref250, r_local_back;

void fill(u8 *p, u8 seed) {
  u8 n;
  for (n = 250; n != 0; n--) {
    *p++ = seed;
    seed += 7;
  }
}

/* Weighs each byte by its place, so that a byte moved or lost shows. */
u16 sum(u8 *p, u8 n) {
  u16 s;
  s = 0;
  for (; n != 0; n--) s += (u8)(*p++ ^ n);
  return s;
}

/* dst := a copy of the top, src := the top: a chain between globals. */
void globals(void) {
  fill(src.b, 1);
  fill(dst.b, 100);
  dst.s129 = src.s129 = dst.s129;
  r_chain129 = sum(dst.b, 250);
  r_src129 = sum(src.b, 250);
  fill(dst.b, 101);
  dst.s150 = src.s150 = dst.s150;
  r_chain150 = sum(dst.b, 250);
  r_src150 = sum(src.b, 250);
  fill(dst.b, 102);
  dst.s250 = src.s250 = dst.s250;
  r_chain250 = sum(dst.b, 250);
  r_src250 = sum(src.b, 250);
}

/* A chain to a local, then to a global. */
void local129(void) {
  struct b129 l;
  dst.s129 = l = src.s129;
  r_local129 = sum(l.b, 129);
}

void local150(void) {
  struct b150 l;
  dst.s150 = l = src.s150;
  r_local150 = sum(l.b, 150);
}

void local250(void) {
  struct b250 l;
  dst.s250 = l = src.s250;
  r_local250 = sum(l.b, 250);
}

/* The chain's middle is at P. */
void through_pointer150(struct b150 *q) {
  dst.s150 = *q = src.s150;
}

void through_pointer250(void) {
  struct b250 l;
  struct b250 *q;
  q = &l;
  dst.s250 = *q = src.s250;
  r_ptr250 = sum(l.b, 250);
}

/* The arguments arrive on the stack; copies of them go through chains. */
void from_arg150(struct b150 a, struct b150 *q) {
  struct b150 c;
  c = dst.s150 = a;
  *q = dst.s150 = a;
  r_arg150 = sum(c.b, 150);
}

void from_arg250(struct b250 a) {
  src.s250 = dst.s250 = a;
  r_arg250 = sum(a.b, 250);
}

/* A deep frame: the local copy lies beyond PLUSW0's reach too. */
void far_local(void) {
  struct b150 l;
  u8 pad[100];
  pad[0] = 1;
  pad[99] = 2;
  dst.s150 = l = src.s150;
  r_far150 = sum(l.b, 150) + pad[0] + pad[99];
}

/* Copies that do not pass through the top of the stack. */
void plain(u8 *q) {
  struct b150 l;
  fill(src.b, 50);
  fill(dst.b, 0);
  dst.s150 = src.s150;
  r_plain150 = sum(dst.b, 250);
  dst.s250 = src.s250;
  r_plain250 = sum(dst.b, 250);
  fill(src.b, 51);
  dst.s150 = *(struct b150 *)q;
  r_deref150 = sum(dst.b, 250);
  dst.s250 = *(struct b250 *)q;
  r_deref250 = sum(dst.b, 250);
  fill(src.b, 52);
  l = src.s150;
  fill(dst.b, 0);
  dst.s150 = l;
  r_local_back = sum(dst.b, 250) + sum(l.b, 150);
}

void main(void) {
  struct b150 target;
  globals();

  fill(src.b, 11);
  fill(dst.b, 0);
  local129();
  r_into129 = sum(dst.b, 250);
  fill(src.b, 12);
  local150();
  r_into150 = sum(dst.b, 250);
  fill(src.b, 13);
  local250();
  r_into250 = sum(dst.b, 250);

  fill(src.b, 22);
  fill(dst.b, 0);
  through_pointer150(&target);
  r_ptr150 = sum(target.b, 150);
  r_via150 = sum(dst.b, 250);
  fill(src.b, 23);
  through_pointer250();
  r_via250 = sum(dst.b, 250);

  fill(src.b, 32);
  fill(dst.b, 0);
  from_arg150(src.s150, &target);
  r_argcopy150 = sum(dst.b, 250);
  r_argp150 = sum(target.b, 150);
  fill(src.b, 33);
  from_arg250(src.s250);
  r_argcopy250 = sum(dst.b, 250);

  fill(src.b, 42);
  fill(dst.b, 0);
  far_local();
  r_farcopy = sum(dst.b, 250);

  plain(src.b);
}

#ifdef HOST
void report(void) {
  REPORT(r_chain129); REPORT(r_chain150); REPORT(r_chain250); REPORT(r_src129);
  REPORT(r_src150); REPORT(r_src250); REPORT(r_local129); REPORT(r_local150);
  REPORT(r_local250); REPORT(r_into129); REPORT(r_into150); REPORT(r_into250);
  REPORT(r_ptr150); REPORT(r_ptr250); REPORT(r_via150); REPORT(r_via250);
  REPORT(r_arg150); REPORT(r_argcopy150); REPORT(r_argp150); REPORT(r_arg250);
  REPORT(r_argcopy250); REPORT(r_far150); REPORT(r_farcopy);
  REPORT(r_plain150); REPORT(r_plain250); REPORT(r_deref150); REPORT(r_deref250);
  REPORT(r_local_back); REPORT(src); REPORT(dst);
}
#endif
