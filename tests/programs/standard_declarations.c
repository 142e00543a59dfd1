/* Declarations as standard C places them: objects a header declares without "extern" and
   the file defines again (tentative definitions, one of them initialized); structure and
   union tags declared in inner blocks, hiding the file's; parameters written as
   functions and as arrays, with prototypes that write them otherwise; declarations after
   statements and in the first clause of "for", a typedef name hidden by a variable, a
   label named like a typedef, and a variable declared after a block that a goto runs
   again while the variable lives. Only structures of bytes are measured: the host pads
   the others. */
#include "standard_declarations.h"

/* Tentative definitions: the header's, repeated here, one completed by an initializer. */
u8 shared_flag = 7;
s16 shared_count;
u8 shared_table[4] = {1, 2, 3, 4};
u8 shared_table[];
u8 twice_defined;
u8 twice_defined;
s16 late;
s16 late = -300L;
u8 read_late(void);

u8 r_tentative[6];

/* Tags in inner scopes. */
struct t {
  u8 a;
  u8 b;
};
struct t file_t = {5, 6};
struct s {
  u8 v;
};
u8 r_tags[6];
s16 r_block_tag;

/* Parameters of function and array type. */
typedef u8 op_t(u8);
u8 bytes[4] = {11, 22, 33, 44};
u8 grid[2][2] = {{1, 2}, {3, 4}};
u8 apply(u8 f(u8), u8 v);
s16 fold(s16 (s16), s16);
u8 first(u8 a[]);
u8 second(u8 *p);
u8 corner(u8 m[][2]);
u8 element(u8 a[8], u8 i);
u8 r_params[7];
s16 r_fold;

u8 r_mixed[4];
s16 r_wide;
u8 r_loops[4];
s16 r_squares;
u8 r_lifetime[3];
typedef u8 count_t;
u8 r_names[2];

u8 late_used;
u8 read_late(void) { return late_used; }
u8 late_used = 42;

void tentative(void) {
  r_tentative[0] = shared_flag;
  r_tentative[1] = (u8)shared_count;
  r_tentative[2] = shared_table[3];
  r_tentative[3] = twice_defined;
  r_tentative[4] = (u8)(late >> 8);
  r_tentative[5] = read_late();
}

void tags(void) {
  struct t *outer;
  outer = &file_t;
  r_tags[0] = sizeof(struct t);
  {
    struct t {
      u8 w[3];
      u8 c;
    } inner;
    inner.w[2] = 1;
    inner.c = 9;
    r_tags[1] = sizeof(inner);
    r_tags[2] = inner.c + inner.w[2];
    {
      union t {
        u8 bytes[5];
        u8 one;
      } deeper;
      deeper.one = 0x12;
      r_tags[3] = sizeof(union t) + deeper.bytes[0];
    }
    r_tags[4] = sizeof(struct t);
  }
  r_tags[5] = outer->b + sizeof(struct t);
}

void block_tag(void) {
  struct s outer_s;
  outer_s.v = 3;
  {
    struct s;
    struct s *p;
    struct s {
      s16 x;
      s16 y;
    } obj;
    p = &obj;
    p->x = 1000L;
    p->y = -7;
    r_block_tag = p->x + p->y + (s16)outer_s.v;
  }
}

u8 inc(u8 x) { return x + 1; }
u8 dbl(u8 x) { return x * 2; }
s16 neg(s16 v) { return -v; }
s16 add7(s16 v) { return v + 7; }
u8 apply(u8 f(u8), u8 v) { return f(v); }
u8 apply_twice(op_t op, u8 v) { return op(op(v)); }
s16 fold(s16 step(s16), s16 v) { return step(step(v)); }
u8 first(u8 a[4]) { return a[0]; }
u8 second(u8 p[]) { return p[1]; }
u8 corner(u8 (*m)[2]) { return m[1][1]; }
u8 element(u8 a[2], u8 i) { return a[i]; }

void params(void) {
  op_t *chosen;
  chosen = inc;
  r_params[0] = apply(inc, 4);
  r_params[1] = apply(dbl, 21);
  r_params[2] = apply_twice(dbl, 3);
  r_params[3] = first(bytes);
  r_params[4] = second(bytes + 1);
  r_params[5] = corner(grid);
  r_params[6] = element(bytes, 2) + apply(chosen, 0);
  r_fold = fold(neg, 5) + fold(add7, 1);
}

/* Declarations after statements, each initialized where it stands. */
void mixed(u8 k) {
  u8 a;
  a = k + 1;
  u8 b = a * 3;
  b++;
  r_mixed[0] = b;
  s16 wide = b;
  wide = wide * 10 - 1000L;
  r_wide = wide;
  {
    u8 c = b - a;
    r_mixed[1] = c;
  }
  u8 d = b + 1;
  r_mixed[2] = d;
  u8 e = d, f = e + d;
  r_mixed[3] = f;
}

/* Names of a for's first clause: the loop's own, new on every loop. */
void loops(void) {
  u8 total = 0;
  for (u8 i = 0; i < 5u; i++) total += i;
  for (u8 i = 10; i > 3u; i -= 4) total++;
  for (u8 i = 0, j = 8; i < j; i++, j--) total += j - i;
  r_loops[0] = total;
  for (s16 w = -3; w < 3; w++) {
    s16 square = w * w;
    r_squares += square;
  }
  u8 i = 100;
  r_loops[1] = i;
  for (u8 n = 0;; n++) {
    u8 square = n * n;
    if (square > 50u) {
      r_loops[2] = n;
      break;
    }
    if (n & 1) continue;
    r_loops[3] += square;
  }
}

/* after is alive from the start of the function's block: the block that the goto runs
   again keeps its byte apart, and so does the block after it. */
void lifetimes(void) {
  u8 round = 0;
again:
  {
    u8 inner = 0x55;
    r_lifetime[0] += inner;
    if (round == 1u) goto skip;
  }
  u8 after = 7;
  round = 1;
  goto again;
skip:
  r_lifetime[1] = after;
  {
    u8 sibling = 0x66;
    r_lifetime[2] = sibling + after;
  }
}

/* A variable named like a typedef hides it; a label named like one is a label. */
void names(void) {
  r_names[0] = 1;
  count_t count_t = 5;
  count_t += 2;
  r_names[0] = count_t;
  goto count_t;
  r_names[1] = 99;
count_t:
  r_names[1] += 3;
}

void main(void) {
  tentative();
  tags();
  block_tag();
  params();
  mixed(4);
  loops();
  lifetimes();
  names();
}

#ifdef HOST
void report(void) {
  REPORT(r_tentative); REPORT(r_tags); REPORT(r_block_tag); REPORT(r_params); REPORT(r_fold);
  REPORT(r_mixed); REPORT(r_wide); REPORT(r_loops); REPORT(r_squares); REPORT(r_lifetime);
  REPORT(r_names);
}
#endif
