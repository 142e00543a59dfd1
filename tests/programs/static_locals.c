/* Static locals without initializers: they start at 0, keep their values between calls,
   are separate in each function even under the same name, and are shared by every level
   of a recursion; a static local array and a static local structure. */
#include "vorn_test.h"

struct tally { u8 calls; s16 total; };

u8 first_calls, second_calls, depth_seen, history_sum;
s16 tally_total;
u32 long_sum;
u8 tally_calls;

u8 first(void) {
  static u8 count;
  count++;
  return count;
}

u8 second(void) {
  static u8 count;
  count = count + 10;
  return count;
}

u8 deepest(u8 n) {
  static u8 level;
  level++;
  if (n) deepest(n - 1);
  return level;
}

u8 remember(u8 v) {
  static u8 history[4];
  static u8 next;
  u8 i, s;
  history[next & 3] = v;
  next++;
  s = 0;
  for (i = 0; i < 4u; i++) s = s + history[i];
  return s;
}

void add(s16 v) {
  static struct tally t;
  t.calls++;
  t.total = t.total + v;
  tally_calls = t.calls;
  tally_total = t.total;
}

u32 accumulate(u32 v) {
  static u32 sum;
  sum = sum + v;
  return sum;
}

void main(void) {
  u8 i;
  for (i = 0; i < 3u; i++) first();
  second();
  first_calls = first();
  second_calls = second();
  depth_seen = deepest(4);
  remember(1); remember(2); remember(3);
  history_sum = remember(4) + remember(50);   /* 1 + 2 + 3 + 4, then 50 replaces 1 */
  add(-500); add(200); add(1);
  accumulate(0x00ffffff);
  long_sum = accumulate(1);
}

#ifdef HOST
void report(void) {
  REPORT(first_calls); REPORT(second_calls); REPORT(depth_seen); REPORT(history_sum);
  REPORT(tally_calls); REPORT(tally_total); REPORT(long_sum);
}
#endif
