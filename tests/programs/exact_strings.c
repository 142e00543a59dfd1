/* A string literal that exactly fills its array leaves out the terminating zero, as C
   has it: in static data and in automatic objects, as a member, as an element of an
   array of strings, in braces, after a designation and in a compound literal; the byte
   after the array keeps its own value. A shorter literal still gets its zero, and the
   rest of the array zeros. */
#include "vorn_test.h"

struct tagged {
  char tag[3];
  u8 guard;
};
struct named {
  char name[4];
  u8 n;
};

struct tagged s_tag = {"abc", 0x55};
char s_pair[2][3] = {"abc", "de"};
struct named s_names[2] = {{"abcd", 1}, {"xyz", 2}};
char s_braced[4] = {"wxyz"};
struct tagged s_designated = {.guard = 0x66, .tag = "pqr"};
char s_sized[] = "four";
u8 r_static;

struct tagged l_tag;
char l_pair[2][3];
struct named l_name;
char l_array[3];
struct tagged l_literal;
u8 r_sizes[3];

void main(void) {
  r_static = s_tag.guard + s_pair[1][2] + s_names[0].n + s_braced[0] + s_designated.guard + s_sized[4];
  struct tagged tag = {"ABC", 0x77};
  char pair[2][3] = {"ABC", "D"};
  struct named name = {.name = "WXYZ", .n = 9};
  char array[3] = "xyz";
  l_tag = tag;
  for (u8 k = 0; k < 2u; k++)
    for (u8 j = 0; j < 3u; j++) l_pair[k][j] = pair[k][j];
  l_name = name;
  for (u8 k = 0; k < 3u; k++) l_array[k] = array[k];
  l_literal = (struct tagged){"XYZ", 0x88};
  r_sizes[0] = sizeof s_sized;
  r_sizes[1] = sizeof array;
  r_sizes[2] = sizeof(char[3]){"abc"};
}

#ifdef HOST
void report(void) {
  REPORT(s_tag); REPORT(s_pair); REPORT(s_names); REPORT(s_braced); REPORT(s_designated); REPORT(s_sized);
  REPORT(r_static); REPORT(l_tag); REPORT(l_pair); REPORT(l_name); REPORT(l_array); REPORT(l_literal);
  REPORT(r_sizes);
}
#endif
