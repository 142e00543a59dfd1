/* Structures passed and returned by value: 1-, 2-, 3-, 4-, 5-, 13- and 32-byte results (32
   is the most a result may take), 1- to 5- and 40-byte arguments beside scalars, a callee
   changing its copy without touching the caller's, a call through a pointer to a function
   returning a structure, and a returned structure stored to a global, a local and through
   a pointer. */
#include "vorn_test.h"

/* Builds structures of many sizes in small functions, passes them on by value and reduces what
   comes back to scalar globals. Main feeds some results into later calls: the swapped g_pair goes
   into make_thirteen, and g_five goes through mirror at the end. Since g_big and g_five are
   overwritten on the way, their first contents are summed or saved before the next call stores
   over them. */
struct pair { u8 lo; u8 hi; };
struct five { u8 tag; u32 value; };
struct thirteen { s16 a; s16 b; u8 c; u32 d; u32 e; };
struct thirtytwo { u32 w[8]; };
struct forty { u8 bytes[40]; };
struct small_tail { s8 a; s16 b; };
struct one { u8 a; };
struct three { u8 a; s16 b; };
struct four { u32 a; };

struct pair g_pair;
struct five g_five;
struct thirteen g_thirteen;
struct thirtytwo g_big;
struct forty g_forty;
u8 pair_lo, pair_hi, five_tag, forty_untouched;
u32 five_value, big_sum, big_first, forty_sum;
s16 thirteen_ab, mixed, small_three, through_pointer;
u8 small_one;
u32 small_four;
u8 thirteen_c;
u32 thirteen_de;

struct pair make_pair(u8 lo, u8 hi) {
  struct pair p;
  p.lo = lo;
  p.hi = hi;
  return p;
}

struct five make_five(u8 tag, u32 value) {
  struct five f;
  f.tag = tag;
  f.value = value;
  return f;
}

struct thirteen make_thirteen(s16 a, struct pair p, u32 d) {
  struct thirteen t;
  t.a = a;
  t.b = -a;
  t.c = p.lo + p.hi;
  t.d = d;
  /* Flips the upper 16 bits of d and keeps the lower ones: 0x00c0ffee becomes 0xff3fffee. */
  t.e = d ^ 0xffff0000llu;
  return t;
}

struct thirtytwo make_big(u32 seed) {
  struct thirtytwo t;
  u8 i;
  for (i = 0; i < 8u; i++) {
    t.w[i] = seed;
    /* Each word is three times the one before plus 1, so a misplaced word shows: seed 7 gives 7,
       22, 67, 202 and so on. */
    seed = seed * 3llu + 1llu;
  }
  return t;
}

/* Changes its own copy: the caller's structure keeps its bytes. */
u32 sum_forty(u8 first, struct forty f, s16 scale) {
  u32 s;
  u8 i;
  s = 0;
  for (i = 0; i < 40u; i++) {
    s = s + f.bytes[i];
    f.bytes[i] = 0;
  }
  /* scale is converted to unsigned for the product, so a negative one wraps modulo 2^32: 3940 * -2
     + 3 is kept as 4294959419. */
  return s * scale + first;
}

s16 use_small(struct small_tail v, s8 k) {
  return v.a * k + v.b;
}

struct pair swap(struct pair p) {
  u8 t;
  t = p.lo;
  p.lo = p.hi;
  p.hi = t;
  return p;
}

struct one make_one(u8 v) {
  struct one t;
  t.a = v;
  return t;
}

struct three add_one(struct one a, struct three b) {
  /* Only the copy in b changes; the caller sees the new value by storing the result, as main does
     with t3. */
  b.b = b.b + a.a;
  return b;
}

struct four shifted(struct four x, u8 k) {
  x.a <<= k;
  return x;
}

struct five mirror(struct five x) {
  struct five y;
  y = x;
  /* Set after the whole copy, which would otherwise put the old tag back; 9 becomes 0xf6. */
  y.tag = ~x.tag;
  return y;
}

void main(void) {
  struct one o;
  struct three t3;
  struct four f4;
  struct five (*via)(struct five);
  u8 i;
  struct thirteen local;
  struct thirtytwo* pb;
  struct small_tail st;
  g_pair = swap(make_pair(0x12, 0xab));
  pair_lo = g_pair.lo;
  pair_hi = g_pair.hi;
  g_five = make_five(9, 0xcafef00d);
  five_tag = g_five.tag;
  five_value = g_five.value;
  local = make_thirteen(-1234, g_pair, 0x00c0ffee);
  /* b is the negated a, so this is -1234 - 1234 = -2468. */
  thirteen_ab = local.a - local.b;
  thirteen_c = local.c;
  /* The sum passes 32 bits and wraps to 0x0000ffdc. */
  thirteen_de = local.d + local.e;
  pb = &g_big;
  *pb = make_big(7);
  big_sum = 0;
  for (i = 0; i < 8u; i++) big_sum = big_sum + g_big.w[i];
  g_big = make_big(100);
  big_first = g_big.w[0] + g_big.w[7];
  /* The largest value is 39 * 5 + 1 = 196, so no byte wraps and the sum is 3940. */
  for (i = 0; i < 40u; i++) g_forty.bytes[i] = i * 5 + 1;
  forty_sum = sum_forty(3, g_forty, -2);
  /* Still 20 * 5 + 1 = 101, although sum_forty cleared that byte in its copy. */
  forty_untouched = g_forty.bytes[20];
  st.a = -7; st.b = 1000;
  mixed = use_small(st, 5);
  o = make_one(200);
  small_one = o.a;
  t3.a = 1;
  t3.b = -300;
  t3 = add_one(o, t3);
  /* add_one made b -300 + 200 = -100, and a is still 1, which gives -99. */
  small_three = t3.b + t3.a;
  f4.a = 0x01020304;
  f4 = shifted(f4, 4);
  small_four = f4.a;
  via = mirror;
  g_five = via(g_five);
  /* 0xf6 + 0xcaf = 246 + 3247 = 3493, so both the changed tag and the copied value count. */
  through_pointer = g_five.tag + (s16)(g_five.value >> 20);
}

#ifdef HOST
void report(void) {
  REPORT(pair_lo); REPORT(pair_hi); REPORT(five_tag); REPORT(five_value); REPORT(thirteen_ab);
  REPORT(thirteen_c); REPORT(thirteen_de); REPORT(big_sum); REPORT(big_first); REPORT(forty_sum);
  REPORT(forty_untouched); REPORT(mixed); REPORT(small_one); REPORT(small_three);
  REPORT(small_four); REPORT(through_pointer);
}
#endif
