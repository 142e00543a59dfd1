/* A comma expression as the middle operand of ?: (a ? ++b, ++c : d): its parts run in
   order and only when the condition holds, the last one giving the value; in statements,
   in a call's arguments (where the comma would otherwise separate them), in an array
   index, in a local's initial value, in a return, nested, with 1-, 2- and 4-byte values,
   beside an assignment as the middle operand, and in a loop. */
#include "vorn_test.h"

u8 b, c, r_taken, r_skipped, r_arg_no, r_arg_yes, r_index, r_init, r_nested, r_loop;
u8 r_ret_yes, r_ret_no, r_assigned, r_b, r_c;
u16 w, r_w;
u32 l, r_l;
u8 tab[4] = {10, 20, 30, 40};

u8 add(u8 x, u8 y) { return x + y; }

u8 pick(u8 a) { return a ? ++b, ++c : b; }

void main(void) {
  u8 a, z, i;
  b = 1;
  c = 5;
  a = 1;
  r_taken = a ? ++b, ++c : 0;            /* 6; b 2, c 6 */
  a = 0;
  r_skipped = a ? ++b, ++c : c + 100;    /* 106; b, c unchanged */
  r_arg_no = add(a ? b, c : 7, 2);       /* 9 */
  a = 1;
  r_arg_yes = add(a ? b, c : 7, 2);      /* 8 */
  r_index = tab[a ? b = 0, 3 : 1];       /* 40; b 0 */
  u8 init = a ? c++, c * 2 : 9;          /* 14; c 7 */
  r_init = init;
  w = 0x1234lu;
  r_w = a ? w += 0x0100lu, w : 0;        /* 0x1334 */
  l = 0x01020304llu;
  r_l = a ? l <<= 4, l + 1 : l;          /* 0x10203041 */
  z = 0;
  r_nested = a ? z = 3, a - 1 ? z++, z : z + 10 : 1;   /* 13 */
  r_assigned = a ? z = 21 : 22;          /* 21 */
  z = 1;
  for (i = 0; i < 6u; i++) z = (i & 1) ? z += i, z * 2 : z + 1;
  r_loop = z;
  r_ret_yes = pick(1);                   /* b 1, c 8: 8 */
  r_ret_no = pick(0);                    /* 1 */
  r_b = b;
  r_c = c;
}

#ifdef HOST
void report(void) {
  REPORT(r_taken); REPORT(r_skipped); REPORT(r_arg_no); REPORT(r_arg_yes); REPORT(r_index);
  REPORT(r_init); REPORT(r_w); REPORT(r_l); REPORT(r_nested); REPORT(r_assigned); REPORT(r_loop);
  REPORT(r_ret_yes); REPORT(r_ret_no); REPORT(r_b); REPORT(r_c);
}
#endif
