/* Compound literals: at file scope (static objects, also where only an initializer
   names them, and changes to them last), and in functions (automatic objects set each
   time the literal is evaluated: every pass of a loop, every call, every level of a
   recursion), as pointers passed to functions, as structure values, with members and
   elements taken, sizes, designations, unions and strings, and addresses kept while
   their block lasts. */
#include "vorn_test.h"

struct pt {
  s8 x, y;
};
union word {
  u16 v;
  u8 b[2];
};

struct pt *origin = &(struct pt){3, 4};
u8 *bytes = (u8[]){5, 6, 7};
struct pt *corners[] = {&(struct pt){1, 2}, &(struct pt){.y = 9}};
const char *names = (const char[]){"hi"};

s8 sum(const struct pt *p) { return p->x + p->y; }
u8 total(const u8 *b, u8 n) {
  u8 t = 0;
  for (u8 k = 0; k < n; k++) t += b[k] * (k + 1);
  return t;
}
struct pt swapped(struct pt p) {
  s8 x = p.x;
  p.x = p.y;
  p.y = x;
  return p;
}

/* Each call changes the file-scope literal, which keeps the change. */
s8 bump(void) {
  origin->x += 1;
  return origin->x;
}

/* Each level has its literal of its own, set afresh. */
u8 descend(u8 n) {
  u8 *level = (u8[]){10, 20};
  level[0] += n;
  if (n != 0u) level[1] = descend(n - 1);
  return level[0] + level[1];
}

s8 r_file[6];
s8 r_bump[2];
s8 r_calls[4];
struct pt r_value, r_swapped;
s8 r_member;
u8 r_sizes[3];
u8 r_passes;
u8 r_recursion;
u16 r_union;
s8 r_kept;
u8 r_string;

void main(void) {
  r_file[0] = origin->x;
  r_file[1] = origin->y;
  r_file[2] = bytes[2];
  r_file[3] = corners[0]->y;
  r_file[4] = corners[1]->x + corners[1]->y;
  r_file[5] = names[1];
  r_bump[0] = bump();
  r_bump[1] = bump();

  r_calls[0] = sum(&(struct pt){5, -2});
  r_calls[1] = total((u8[]){1, 2, 3, 4}, 4);
  r_calls[2] = total((u8[8]){[7] = 1, [2] = 2}, 8);
  r_calls[3] = sum(&(struct pt){.y = 7});
  r_value = (struct pt){7, 8};
  r_swapped = swapped((struct pt){-1, 6});
  r_member = (struct pt){10, 20}.y + ((s8[]){1, 2, 3})[2];
  r_sizes[0] = sizeof(u8[]){1, 2, 3};
  r_sizes[1] = sizeof(struct pt){0};
  r_sizes[2] = sizeof(union word){0};

  u8 acc = 0;
  for (u8 k = 0; k < 3u; k++) {
    u8 *p = (u8[]){1, 2};
    p[0] += k;
    acc += p[0] * 10 + p[1];
  }
  r_passes = acc;
  r_recursion = descend(3);
  r_union = (union word){.b = {0x34, 0x12}}.v;

  struct pt *kept = &(struct pt){1, 1};
  kept->x = 9;
  r_kept = kept->x + kept->y;
  const char *text = (const char[]){"abc"};
  r_string = text[0] + text[3];
}

#ifdef HOST
void report(void) {
  REPORT(r_file); REPORT(r_bump); REPORT(r_calls); REPORT(r_value); REPORT(r_swapped); REPORT(r_member);
  REPORT(r_sizes); REPORT(r_passes); REPORT(r_recursion); REPORT(r_union); REPORT(r_kept); REPORT(r_string);
}
#endif
