/* Declarations as headers and embedded code write them: structure tags named before
   their definitions (in "struct node;", a typedef, a pointer) and two structures that
   point at each other; an extern array without its dimension, then its definition; a
   typedef of a function type; const after the type words of a member; structures and
   pointers that name themselves in their static initializers; and address constants
   into an array of structures, a cast string literal and a pointer to void. */
#include "vorn_test.h"

/* Tags named before their definitions. */
struct node;
typedef struct node node_t;
struct node {
  u8 value;
  node_t *next;
};
struct later *first_later;
struct later {
  s16 weight;
};
struct wife;
struct husband {
  struct wife *spouse;
  u8 age;
};
struct wife {
  struct husband *spouse;
  u8 age;
};

/* An array declared as a header declares it, used, then defined. */
extern const char table[];
extern const u8 grid[][2];
u8 table_at(u8 i) { return table[i]; }
const char table[] = {3, -1, 4, 1, 5};
const u8 grid[2][2] = {{10, 20}, {30, 40}};

/* A typedef of a function type. */
typedef u8 step_t(u8);
step_t halve;
u8 twice(u8 x) { return x * 2; }
u8 plus3(u8 x) { return x + 3; }
step_t *steps[3] = {twice, plus3, halve};
u8 apply(step_t *step, u8 x) { return step(x); }

/* const after the type words of members. */
struct message {
  char const *text;
  u8 const *bytes;
  u8 length;
};
const u8 hello_bytes[] = {0x48, 0x69};
struct message hello = {"Hi", hello_bytes, 2};

/* Structures and pointers named in their own initializers. */
struct ring {
  struct ring *next;
  u8 value;
};
struct ring alone = {&alone, 1};
extern struct ring ring_c;
struct ring ring_b = {&ring_c, 2};
struct ring ring_c = {&ring_b, 3};
void *myself = &myself;

/* Address constants. */
struct pair {
  u8 lo;
  u8 hi;
};
struct pair pairs[3] = {{1, 2}, {3, 4}, {5, 6}};
u8 *first_hi = &pairs[0].hi;
u8 *head_lo = &pairs->lo;
u8 *third_lo = &pairs[2].lo;
const unsigned char *ok = (const unsigned char *)"OK";
u8 buf[4] = {9, 8, 7, 6};
void *anything = buf;

u8 halve(u8 x) { return x / 2; }

node_t n1, n2, n3;
struct later heavy;
struct husband him;
struct wife her;

u8 r_list, r_table, r_table_size, r_grid, r_steps, r_apply, r_hello, r_alone, r_ring, r_myself,
    r_self_local, r_pairs, r_ok, r_anything;
s16 r_later;
u8 r_couple;

u8 sum_list(const node_t *n) {
  u8 sum;
  sum = 0;
  for (; n; n = n->next) sum = sum * 4 + n->value;
  return sum;
}

u8 ring_walk(struct ring *start, u8 steps_taken) {
  u8 sum;
  sum = 0;
  while (steps_taken-- != 0u) {
    sum = sum * 4 + start->value;
    start = start->next;
  }
  return sum;
}

u8 local_ring(void) {
  static struct ring self = {&self, 7};
  return self.next->next->value + (self.next == &self);
}

void main(void) {
  u8 i;
  n1.value = 1; n1.next = &n2;
  n2.value = 2; n2.next = &n3;
  n3.value = 3; n3.next = 0;
  r_list = sum_list(&n1);

  heavy.weight = -300;
  first_later = &heavy;
  r_later = first_later->weight;

  him.age = 40; her.age = 38;
  him.spouse = &her; her.spouse = &him;
  r_couple = him.spouse->spouse->age - her.spouse->spouse->age;

  r_table = 0;
  for (i = 0; i < sizeof(table); i++) r_table = r_table * 3 + table_at(i);
  r_table_size = sizeof(table);
  r_grid = grid[1][0] + grid[0][1];

  r_steps = 0;
  for (i = 0; i < 3u; i++) r_steps = r_steps * 16 + steps[i](12);
  r_apply = apply(twice, apply(plus3, 5)) + apply(halve, 9);

  r_hello = hello.text[0] + hello.text[1] + hello.bytes[1] + hello.length;

  r_alone = alone.next->next->value + (alone.next == &alone);
  r_ring = ring_walk(&ring_b, 3);
  r_myself = myself == (void *)&myself;
  r_self_local = local_ring();

  r_pairs = *first_hi * 16 + *head_lo + *third_lo * 4;
  r_ok = ok[0] + ok[1] + ok[2];
  r_anything = ((u8 *)anything)[3] + *(u8 *)anything;
}

#ifdef HOST
void report(void) {
  REPORT(r_list); REPORT(r_later); REPORT(r_couple); REPORT(r_table); REPORT(r_table_size);
  REPORT(r_grid); REPORT(r_steps); REPORT(r_apply); REPORT(r_hello); REPORT(r_alone);
  REPORT(r_ring); REPORT(r_myself); REPORT(r_self_local); REPORT(r_pairs); REPORT(r_ok);
  REPORT(r_anything);
}
#endif
