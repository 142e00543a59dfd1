/* Declarations: prototypes and mutual recursion, an extern declaration before the
   definition, typedefs of an unnamed structure, an array row and a pointer, a const
   global, locals of nested blocks (one hiding a global), and for with comma expressions. */
#include "vorn_test.h"

u8 is_even(u8 n);
u8 is_odd(u8 n);
extern u16 shared;

typedef struct {
  s16 x;
  s16 y;
} vec;
typedef u8 row[4];
typedef vec* vec_ptr;

u16 shared;
vec origin;
row rows[2];
u8 r_parity, r_blocks, r_rows, r_comma;
s16 r_vec, r_limit;
u16 r_shared;
const s16 limit = 1234;

u8 is_even(u8 n) {
  if (n == 0) return 1;
  return is_odd(n - 1);
}

u8 is_odd(u8 n) {
  if (n == 0) return 0;
  return is_even(n - 1);
}

vec_ptr biggest(vec_ptr a, vec_ptr b) { return a->x + a->y >= b->x + b->y ? a : b; }

void main(void) {
  u8 i, j, x;
  vec a, b;
  x = 1;
  {
    u8 inner;
    inner = 50;
    {
      s16 innermost;
      u8 shared;                 /* hides the global in this block only */
      innermost = -1000;
      shared = 7;
      r_vec = innermost + shared;
    }
    r_blocks = inner;
  }
  {
    u32 other;
    other = 0x01020304;
    r_blocks = r_blocks + x + (u8)other;
  }
  r_parity = is_even(10) | is_odd(7) << 1 | is_even(9) << 2;
  a.x = 3; a.y = 4;
  b.x = -1; b.y = 20;
  r_vec = r_vec + biggest(&a, &b)->y + biggest(&b, &origin)->x;
  for (i = 0, j = 10; i < j; i++, j--) r_comma = i * 10 + j;
  rows[1][3] = 9;
  rows[0][0] = 1;
  r_rows = rows[1][3] + rows[0][0] + sizeof(row);
  shared = 0xabcd;
  r_shared = shared;
  r_limit = limit;
}

#ifdef HOST
void report(void) {
  REPORT(r_parity); REPORT(r_blocks); REPORT(r_rows); REPORT(r_comma); REPORT(r_vec);
  REPORT(r_limit); REPORT(r_shared);
}
#endif
