/* Initialized tables: a 260-byte array (more than 255 bytes for the start-up loader), a
   partly given 300-byte array, tables of function pointers and of structures holding
   pointers, a pointer to a pointer, unions whose first member is a structure or an array,
   rows of characters from strings, a partly given 2-D array of structures, negative 4-byte
   values, a string with escapes, and a pointer into a character array. */
#include "vorn_test.h"

#define TEN(n) n, n + 1, n + 2, n + 3, n + 4, n + 5, n + 6, n + 7, n + 8, n + 9
#define HUNDRED(n) TEN(n), TEN(n + 10), TEN(n + 20), TEN(n + 30), TEN(n + 40), TEN(n + 50), \
                   TEN(n + 60), TEN(n + 70), TEN(n + 80), TEN(n + 90)

typedef s16 (*binary)(s16, s16);

struct entry {
  const char* name;
  binary apply;
  s8 bias;
};

union cell {
  struct { u8 lo; u8 hi; } parts;
  u16 whole;
};

union bytes {
  u8 b[3];
  u32 w;
};

struct pt { s8 x; s8 y; };

s16 add(s16 a, s16 b) { return a + b; }
s16 sub(s16 a, s16 b) { return a - b; }

u16 ramp[130] = {HUNDRED(1000), TEN(2000), TEN(3000), TEN(4000)};
u8 sparse[300] = {9, 8, 7};
binary ops[3] = {add, sub, 0};
struct entry entries[2] = {{"plus", add, 1}, {"minus", sub, -1}};
s32 negatives[3] = {-1, -2147483647 - 1, -65536};
char escaped[] = "a\tb\n\\\x41\101";
char letters[] = "abcdef";
const char* tail = letters + 3;  /* a literal plus an offset is no address constant here */
u8 value = 42;
u8* to_value = &value;
u8** to_pointer = &to_value;
union cell cell = {{0x34, 0x12}};
union bytes three = {{1, 2, 3}};  /* the fourth byte is 0 */
char names[3][6] = {"ab", "cde", "f"};
struct pt pts[2][2] = {{{1, 2}, {3, 4}}, {{5, 6}}};

u16 r_ramp_first, r_ramp_last, r_ramp_mid;
u8 r_sparse, r_ops_null, r_escaped_len, r_escaped, r_tail, r_through;
s16 r_ops, r_entries;
s32 r_negatives;
u16 r_cell;
u32 r_three;
u8 r_names, r_pts;

void main(void) {
  u16 i;
  u8 n;
  r_ramp_first = ramp[0];
  r_ramp_last = ramp[129];
  r_ramp_mid = ramp[99] + ramp[100];
  r_sparse = 0;
  for (i = 0; i < 300lu; i++) r_sparse = r_sparse + sparse[i];
  sparse[299] = 1;
  r_sparse = r_sparse + sparse[299] + sparse[2];
  r_ops = ops[0](100, 23) * 10 + ops[1](100, 23);
  r_ops_null = ops[2] == 0;
  r_entries = entries[0].apply(5, entries[0].bias) * 100 + entries[1].apply(5, entries[1].bias) +
              entries[1].name[1];
  r_negatives = negatives[0] + negatives[2] + (negatives[1] < -2147483647ll);
  n = 0;
  while (escaped[n]) n++;
  r_escaped_len = n;
  r_escaped = escaped[1] + escaped[3] + escaped[4] + escaped[5] + escaped[6];
  r_tail = tail[0] + tail[2];
  **to_pointer = **to_pointer + 1;
  r_through = value;
  r_cell = cell.whole + cell.parts.hi;
  r_three = three.w;
  r_names = names[1][2] + names[2][0] + names[0][5] + names[2][1];
  r_pts = pts[1][0].y * 10 + pts[0][1].x + pts[1][1].x + pts[1][1].y;
}

#ifdef HOST
void report(void) {
  REPORT(r_ramp_first); REPORT(r_ramp_last); REPORT(r_ramp_mid); REPORT(r_sparse); REPORT(r_ops);
  REPORT(r_ops_null); REPORT(r_entries); REPORT(r_negatives); REPORT(r_escaped_len);
  REPORT(r_escaped); REPORT(r_tail); REPORT(r_through); REPORT(r_cell); REPORT(r_three);
  REPORT(r_names); REPORT(r_pts);
}
#endif
