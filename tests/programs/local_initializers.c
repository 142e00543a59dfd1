/* Initial values: auto locals of 1, 2 and 4 bytes given a value from constants, parameters
   and calls each time their block is entered, and static locals whose initializers (a
   counter, an array, a structure, a string and a pointer into a static array) take effect
   once, before main. */
#include "vorn_test.h"

struct limits { s16 low; s16 high; };

u8 r_counter, r_sequence, r_limits, r_greeting, r_cursor, r_fresh;
s16 r_auto16;
s32 r_auto32;
u32 r_from_call;

u8 counter(void) {
  static u8 n = 40;
  n++;
  return n;
}

u8 sequence(void) {
  static u8 values[5] = {3, 1, 4, 1, 5};
  static u8 at;
  u8 v = values[at % 5u];
  at++;
  return v;
}

s16 clamp(s16 v) {
  static struct limits range = {-100, 250};
  if (v < range.low) return range.low;
  if (v > range.high) return range.high;
  return v;
}

u8 greeting_length(void) {
  static char text[] = "static";
  static const char* also = "seen";
  u8 n = 0;
  while (text[n]) n++;
  return n * 10 + also[1];
}

u8 cursor(void) {
  static u8 ring[4] = {10, 20, 30, 40};
  static u8* next = ring + 1;
  u8 v = *next;
  next++;
  return v;
}

u32 twice(u32 x) { return x * 2; }

/* The auto locals start again from their initial values on every call. */
u8 fresh(u8 k) {
  u8 local = k + 1;
  s16 wide = -300;
  local++;
  wide = wide + local;
  return local + (u8)wide;
}

void main(void) {
  u8 i;
  s16 sixteen = -12345;
  s32 thirtytwo = 100000;
  u32 from_call = twice(0x40000000);
  counter();
  counter();
  r_counter = counter();
  r_sequence = 0;
  for (i = 0; i < 7u; i++) r_sequence = r_sequence * 3 + sequence();
  r_limits = (clamp(-500) == -100) | (clamp(900) == 250) << 1 | (clamp(7) == 7) << 2;
  r_greeting = greeting_length();
  cursor();
  r_cursor = cursor() + cursor();
  r_fresh = fresh(5) + fresh(5);
  r_auto16 = sixteen;
  r_auto32 = thirtytwo;
  r_from_call = from_call;
}

#ifdef HOST
void report(void) {
  REPORT(r_counter); REPORT(r_sequence); REPORT(r_limits); REPORT(r_greeting); REPORT(r_cursor);
  REPORT(r_fresh); REPORT(r_auto16); REPORT(r_auto32); REPORT(r_from_call);
}
#endif
