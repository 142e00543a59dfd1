/* Automatic arrays, structures and unions with initializers: set each time their
   declaration is reached (every call, every pass of a loop, every level of a recursion),
   the elements the initializer leaves out zero; small objects (moved byte by byte) and
   larger ones (moved by the runtime's block move); strings, nested braces, addresses of
   static data, a const table, an array in the first clause of "for", and structures set
   from a value of their type. */
#include "vorn_test.h"

struct pt {
  s8 x;
  s8 y;
  s16 z;
};
struct line {
  struct pt from, to;
  char tag[3];
};
union word {
  u8 b[2];
  s16 v;
};

u8 g1 = 5, g2 = 9;

u8 r_small[4];
s16 r_point;
u8 r_strings[6];
s16 r_line;
s16 r_union;
u8 r_pointers;
u8 r_table;
u8 r_grid;
u8 r_calls[3];
u8 r_passes;
u8 r_recursion;
u8 r_for;
s16 r_from_value;
s32 r_big;

/* The array is changed after its initialization; the next call starts it afresh. */
u8 small(u8 k) {
  u8 key[4] = {1, 2, 3};
  key[k] += 10;
  return key[0] + key[1] + key[2] + key[3];
}

void values(void) {
  u8 key[4] = {1, 2, 3};
  r_small[0] = key[0];
  r_small[1] = key[2];
  r_small[2] = key[3];
  r_small[3] = sizeof(key);
  struct pt p = {1, -2};
  r_point = p.x + p.y + p.z;
  struct pt q = {-5, 6, 700L};
  r_point = r_point * 100 + q.z + q.x;
  char msg[] = "hi";
  char buf[8] = "abc";
  r_strings[0] = msg[1];
  r_strings[1] = msg[2];
  r_strings[2] = sizeof(msg);
  r_strings[3] = buf[2];
  r_strings[4] = buf[7];
  r_strings[5] = sizeof(buf);
  struct line l = {{1, 2, 3}, {4, 5, 6}, "ok"};
  r_line = l.from.z + l.to.z * 10 + l.to.x + l.tag[1] + l.tag[2];
  union word u = {{0x34, 0x12}};
  r_union = u.v;
  u8 *ptrs[2] = {&g1, &g2};
  r_pointers = *ptrs[0] * 16 + *ptrs[1];
  const u8 squares[5] = {0, 1, 4, 9, 16};
  r_table = squares[4] + squares[3];
  s8 grid[2][3] = {{1, 2, 3}, {4, 5}};
  r_grid = grid[1][1] * 10 + grid[1][2] + grid[0][2];
  struct big {
    s32 a, b, c;
  } big = {100000LL, -1};
  r_big = big.a + big.b + big.c;
}

/* Each level has its own copy, set on entry. */
u8 descend(u8 n) {
  u8 path[3] = {1, 2, 3};
  path[0] = n;
  if (n != 0u) path[1] = descend(n - 1);
  return path[0] + path[1] + path[2];
}

struct pt make(s8 x) {
  struct pt made = {0, 0, 40L};
  made.x = x;
  return made;
}

void passes(void) {
  r_calls[0] = small(0);
  r_calls[1] = small(3);
  r_calls[2] = small(0);
  u8 total = 0;
  for (u8 k = 0; k < 3u; k++) {
    u8 acc[2] = {10, 20};
    acc[0] += k;
    acc[1] += acc[0];
    total += acc[0] + acc[1];
  }
  r_passes = total;
  r_recursion = descend(3);
  u8 count = 0;
  for (u8 v[2] = {1, 2}; v[0] < 4u; v[0]++) count += v[0] * v[1];
  r_for = count;
  struct pt base = {7, 8, 9};
  struct pt copy = base;
  struct pt fresh = make(3);
  r_from_value = copy.x + copy.y + copy.z + fresh.x + fresh.z;
}

void main(void) {
  values();
  passes();
}

#ifdef HOST
void report(void) {
  REPORT(r_small); REPORT(r_point); REPORT(r_strings); REPORT(r_line); REPORT(r_union);
  REPORT(r_pointers); REPORT(r_table); REPORT(r_grid); REPORT(r_calls); REPORT(r_passes);
  REPORT(r_recursion); REPORT(r_for); REPORT(r_from_value); REPORT(r_big);
}
#endif
