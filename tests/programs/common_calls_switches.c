/* Members of structures returned by calls: scalars at every offset of a 32-byte result,
   nested members, a member structure copied whole, a pointer member followed, a one-byte
   result, a union, two results in one expression, results of calls through pointers.
   Calls through "*" of function pointers that are not variables: a table element, a
   call's result, members, a pointer to a pointer. Switches on 2- and 4-byte selectors,
   whose values may agree in their low bytes: chains, a jump table within one high byte,
   default first, fall-through, no default, and cases that are 0 above their low byte. */
#include "vorn_test.h"

struct inner { u8 x; s16 y; };
struct record { u8 tag; s16 word; u32 wide; struct inner in; u8 *where; };
struct one { u8 only; };
struct full { u32 a, b, c, d, e, f, g; u8 h, i, j, last; };   /* 32 bytes */
union either { u32 whole; s16 half; };

u8 cell;

struct record make(u8 k) {
  struct record r;
  r.tag = k;
  r.word = -300L * k;
  r.wide = 100000llu * k;
  r.in.x = k + 1;
  r.in.y = 1000L + k;
  r.where = &cell;
  return r;
}
struct one single(u8 v) {
  struct one o;
  o.only = v;
  return o;
}
struct full filled(u8 v) {
  struct full f;
  f.a = v; f.b = 2; f.c = 3; f.d = 4; f.e = 5; f.f = 6;
  f.g = 0x01020304llu * v;
  f.h = 8; f.i = 9; f.j = 10;
  f.last = v + 200;
  return f;
}
union either split(u32 v) {
  union either e;
  e.whole = v;
  return e;
}
s16 twice(s16 v) { return v + v; }

u8 r_tag, r_inner_x, r_copy_x, r_one, r_full_last, r_full_j, r_pointed, r_in_condition, r_switched;
s16 r_word, r_inner_y, r_copy_y, r_sum_two, r_argument, r_through_pointer, r_through_star, r_loop;
u32 r_wide, r_full_g, r_union, r_compound;

void members(void) {
  struct inner copy;
  struct record (*maker)(u8);
  u8 k;
  r_tag = make(3).tag;
  r_word = make(3).word;
  r_wide = make(4).wide;
  r_inner_x = make(5).in.x;
  r_inner_y = make(5).in.y;
  copy = make(6).in;
  r_copy_x = copy.x;
  r_copy_y = copy.y;
  cell = 77;
  r_pointed = *make(1).where;
  r_one = single(9).only;
  r_full_last = filled(3).last;
  r_full_j = filled(3).j;
  r_full_g = filled(2).g;
  r_union = split(0x11223344llu).whole + split(0x00010002llu).half;
  r_sum_two = make(1).word + make(2).word;
  r_argument = twice(make(7).word);
  if (make(8).tag == 8) r_in_condition = 1;
  switch (make(2).in.x) {
    case 3: r_switched = 30; break;
    default: r_switched = 99;
  }
  r_compound = 5;
  r_compound += make(4).wide;
  maker = make;
  r_through_pointer = maker(3).word;
  r_through_star = (*maker)(2).in.y;
  r_loop = 0;
  for (k = 0; k < 4u; k++) r_loop = r_loop + make(k).word;
}

typedef u16 (*unary)(u16);
u16 plus1(u16 v) { return v + 1; }
u16 times3(u16 v) { return v * 3; }
u16 negate(u16 v) { return -v; }
unary table[3];
unary choose(u8 k) { return table[k]; }
struct holder { u8 id; unary f; };
struct holder holders[2];
u8 hits;
void hit(void) { hits = hits + 1; }
void hit_twice(void) { hits = hits + 2; }
void (*actions[2])(void);

u16 r_table, r_chosen, r_member, r_pointer_member, r_pointer_pointer, r_nested;

void pointers(void) {
  u8 i;
  struct holder *hp;
  unary *slot;
  table[0] = plus1;
  table[1] = times3;
  table[2] = negate;
  r_table = 0;
  for (i = 0; i < 3u; i++) r_table = r_table * 100lu + (*table[i])(10lu + i);
  r_chosen = (*choose(1))(7lu);
  holders[0].f = negate;
  holders[1].f = times3;
  r_member = (*holders[1].f)(4lu);
  hp = &holders[0];
  r_pointer_member = (*hp->f)(5lu);
  slot = &table[1];
  r_pointer_pointer = (**slot)(6lu);
  r_nested = (*table[(*choose(0))(1lu)])(2lu);
  actions[0] = hit;
  actions[1] = hit_twice;
  hits = 0;
  for (i = 0; i < 2u; i++) (*actions[i])();
}

u8 sw16(s16 v) {
  switch (v) {
    case 0L: return 1;
    case 0x100L: return 2;      /* low byte 0, as 0 */
    case -1L: return 3;
    case 255L: return 4;        /* low byte 0xff, as -1 */
    case -256L: return 5;
    case 5L: return 6;
    case 0x105L: return 7;      /* low byte 5, as 5 */
    default: return 9;
  }
}
u8 sw16u(u16 v) {
  u8 r;
  r = 0;
  switch (v) {
    default: r = 50; break;
    case 0x1201lu: r = 1; break;
    case 0x1202lu: r = 2; break;
    case 0x1203lu: r = 3; break;
    case 0x1204lu: r = 4; break;
    case 0x1205lu: r = 5; break;
    case 0x1206lu: r = 6; break;
    case 0x1207lu: r = 7; break;
    case 0x1208lu: r = 8; break;
    case 0x1209lu: r = 9; break;
    case 0x120alu: r = 10; break;
    case 0x3401lu: r = 11;      /* falls through */
    case 0x3402lu: r = r + 12; break;
    case 0x01lu: r = 13; break;
  }
  return r;
}
u8 sw32(s32 v) {
  switch (v) {
    case 1ll: return 1;
    case 0x10001ll: return 2;       /* low two bytes as 1 */
    case 0x1000001ll: return 3;     /* low three bytes as 1 */
    case 1000000000ll: return 4;
    case -1ll: return 5;
    case 0x7fffffffll: return 6;
    case 0x100ll: return 7;
  }
  return 0;
}
u8 sw32small(u32 v) {
  switch (v) {
    case 2llu: return 1;
    case 0llu: return 2;
    case 1llu: return 3;
    default: return 4;
  }
}

/* Eight probes a switch (each result array is reported whole). */
s16 in16[] = {0L, 0x100L, -1L, 255L, -256L, 5L, 0x105L, 0x205L};
u16 in16u[] = {0x1201lu, 0x120alu, 0x120blu, 0x3401lu, 0x3402lu, 0x3403lu, 0x01lu, 0x0201lu};
s32 in32[] = {1ll, 0x10001ll, 0x1000001ll, 1000000000ll, -1ll, 0x7fffffffll, 0x100ll, 0x10100ll};
u32 in32u[] = {0llu, 1llu, 2llu, 3llu, 0x100llu, 0x10000llu, 0xffffffffllu, 0x10001llu};
u8 r_sw16[8], r_sw16u[8], r_sw32[8], r_sw32small[8];
u8 r_expression;

void switches(void) {
  u8 i;
  s16 a, b;
  for (i = 0; i < 8u; i++) {
    r_sw16[i] = sw16(in16[i]);
    r_sw16u[i] = sw16u(in16u[i]);
    r_sw32[i] = sw32(in32[i]);
    r_sw32small[i] = sw32small(in32u[i]);
  }
  a = 0x180L;
  b = 0x80L;
  switch (a + b) {
    case 0L: r_expression = 1; break;
    case 0x200L: r_expression = 2; break;
  }
}

void main(void) {
  members();
  pointers();
  switches();
}

#ifdef HOST
void report(void) {
  REPORT(r_tag); REPORT(r_word); REPORT(r_wide); REPORT(r_inner_x); REPORT(r_inner_y);
  REPORT(r_copy_x); REPORT(r_copy_y); REPORT(r_pointed); REPORT(r_one); REPORT(r_full_last);
  REPORT(r_full_j); REPORT(r_full_g); REPORT(r_union); REPORT(r_sum_two); REPORT(r_argument);
  REPORT(r_in_condition); REPORT(r_switched); REPORT(r_compound); REPORT(r_through_pointer);
  REPORT(r_through_star); REPORT(r_loop);
  REPORT(r_table); REPORT(r_chosen); REPORT(r_member); REPORT(r_pointer_member);
  REPORT(r_pointer_pointer); REPORT(r_nested); REPORT(hits);
  REPORT(r_sw16); REPORT(r_sw16u); REPORT(r_sw32); REPORT(r_sw32small); REPORT(r_expression);
}
#endif
