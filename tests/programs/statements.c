/* Every statement kind: if/else, while, do, for with and without its parts, break,
   continue, goto, return, and switch statements dispatched by a compare chain (sparse
   cases), by a table (dense cases, the default among them) and on negative cases. */
#include "vorn_test.h"

/* Drives loops, jumps and switches with small fixed inputs from main, which leaves its outcomes in
   the r_ globals. The helper functions hold the switches and return values that depend on the case
   taken. In a HOST build report hands the globals to REPORT, so they mean something only once main
   has run. */
s8 r_if, r_else, r_while, r_do, r_for, r_for_empty, r_break, r_continue, r_goto;
s8 r_chain, r_table, r_negative, r_nested;
s16 r_return;

s8 classify(s8 v) {
  switch (v) {
    case 1: return 10;
    case 5: return 50;
    case 100: return 77;
    default: return -1;
  }
}

s8 dense(s8 v) {
  s8 r;
  r = 0;
  switch (v) {
    case 0: r = 1; break;
    case 1: r = 2; break;
    default: r = 9; break;
    case 2: r = 3; break;
    /* No break here: 3 runs on into case 4 and gives 4 + 1 = 5, while 4 itself starts from r = 0
       and gives 1. */
    case 3: r = 4;
    case 4: r = r + 1; break;
    case 5: r = 6; break;
    case 6: r = 7; break;
    case 7: r = 8; break;
  }
  return r;
}

s8 negative(s8 v) {
  switch (v) {
    case -1: return 1;
    case -2: return 2;
    case 3: return 3;
  }
  return 0;
}

s16 twice(s16 x) { return x + x; }

void main(void) {
  s8 i, j, n;
  if (classify(5) == 50) r_if = 1; else r_if = 2;
  if (classify(2) == 50) r_else = 1; else r_else = 2;
  i = 0; n = 0;
  while (i < 10) { n = n + i; i++; }
  r_while = n;
  i = 0;
  do { i = i + 3; } while (i < 10);
  r_do = i;
  n = 0;
  for (i = 0; i < 5; i++) n = n + 2;
  r_for = n;
  i = 0;
  for (;;) { i++; if (i == 7) break; }
  r_for_empty = i;
  n = 0;
  for (i = 0; i < 100; i++) { if (i == 12) break; n++; }
  r_break = n;
  n = 0;
  for (i = 0; i < 10; i++) { if (i & 1) continue; n = n + i; }
  r_continue = n;
  i = 0;
again:
  i++;
  if (i < 4) goto again;
  r_goto = i;
  r_chain = classify(100) + classify(7);
  n = 0;
  /* Doubling makes the order of the results count. At i = 6 the value 116 * 2 + 7 = 239 leaves the
     s8 range and is kept as -17; the end value is -43. */
  for (i = 0; i < 9; i++) n = n * 2 + dense(i);
  r_table = n;
  r_negative = negative(-1) * 10 + negative(-2) + negative(3) * 3 + negative(4);
  n = 0;
  for (i = 0; i < 4; i++)
    for (j = 0; j < 4; j++) {
      /* Leaves the inner loop only, so the rows add 1 + 2 + 3 + 4 = 10. */
      if (j > i) break;
      n++;
    }
  r_nested = n;
  r_return = twice(300);
}

#ifdef HOST
void report(void) {
  REPORT(r_if); REPORT(r_else); REPORT(r_while); REPORT(r_do); REPORT(r_for);
  REPORT(r_for_empty); REPORT(r_break); REPORT(r_continue); REPORT(r_goto);
  REPORT(r_chain); REPORT(r_table); REPORT(r_negative); REPORT(r_nested); REPORT(r_return);
}
#endif
