/* Structures: members of every size, nested structures, arrays in structures and arrays of
   structures, whole copies of 3, 8 and 31 bytes between globals, locals and pointers,
   -> through pointers and pointers to pointers, and a linked list ended by a null pointer. */
#include "vorn_test.h"

/* Fills structures, copies them whole and reads members back through names, indices and pointers,
   leaving the results in globals. A source is often changed right after its copy, so a result read
   from the copy shows that the two are separate. The area in a box is a stored value: measure has
   to run again after a corner moves. The last step links three nodes, which walk adds up and
   counts. */
struct point {
  s16 x;
  s16 y;
};

struct box {
  u8 tag;
  struct point low;
  struct point high;
  u32 area;
};

struct small {
  u8 a;
  s16 b;
};

struct big {
  u8 head;
  u32 words[7];
  s16 tail;
};

struct node {
  s16 value;
  struct node* next;
};

struct box boxes[3];
struct small s_one, s_two;
struct big b_one, b_two;
struct node n1, n2, n3;
s16 width, height, nested_y, via_arrow, via_pp;
u32 area, array_area;
u8 tag_sum, small_a;
s16 small_b, list_sum;
u32 big_word, big_local;
s16 big_tail, big_through;
u8 list_length;

void measure(struct box* b) {
  /* The casts come before the product because it can exceed 16 bits: 400 * 250 = 100000. */
  b->area = (u32)(b->high.x - b->low.x) * (u32)(b->high.y - b->low.y);
}

s16 walk(struct node* n) {
  s16 s;
  /* Reset on every call, so list_length describes the latest walk and is 0 for a null list. */
  list_length = 0;
  s = 0;
  while (n != 0) {
    s = s + n->value;
    n = n->next;
    list_length++;
  }
  return s;
}

void main(void) {
  u8 i;
  struct box local;
  struct box* pb;
  struct box** ppb;
  struct big copy;
  struct big* pbig;

  local.tag = 7;
  local.low.x = -100; local.low.y = 20;
  local.high.x = 300; local.high.y = 270;
  width = local.high.x - local.low.x;
  height = local.high.y - local.low.y;
  measure(&local);
  area = local.area;
  nested_y = local.low.y + local.high.y;

  for (i = 0; i < 3u; i++) {
    boxes[i] = local;                       /* a 13-byte copy into an element */
    boxes[i].tag = i + 1;
    /* Widens each box by another 100, so the areas become 100000, 125000 and 150000. */
    boxes[i].high.x = boxes[i].high.x + i * 100;
    measure(&boxes[i]);
  }
  pb = &boxes[2];
  via_arrow = pb->high.x + pb->low.y;
  /* ppb holds the address of pb itself, so it follows whatever pb points to at the time. */
  ppb = &pb;
  (*ppb)->low.y = -5;
  via_pp = (**ppb).low.y + (*ppb)->tag;
  /* The new low.y of boxes[2] does not count here, since measure has not run again: the sum is
     375000. */
  array_area = boxes[0].area + boxes[1].area + boxes[2].area;
  tag_sum = 0;
  for (pb = boxes; pb < boxes + 3; pb++) tag_sum = tag_sum + pb->tag;

  s_one.a = 200; s_one.b = -12345;
  s_two = s_one;                            /* 3 bytes */
  s_one.b = 0;
  small_a = s_two.a;
  small_b = s_two.b;

  b_one.head = 1;
  for (i = 0; i < 7u; i++) b_one.words[i] = 0x01020304llu * (i + 1);
  b_one.tail = -2;
  b_two = b_one;                            /* 31 bytes */
  /* Cleared after the copy: b_two keeps 0x01020304 * 4, and the store through pbig later brings
     that value back into b_one. */
  b_one.words[3] = 0;
  big_word = b_two.words[3];
  copy = b_two;                             /* into a local */
  big_local = copy.words[6] + copy.head;
  pbig = &b_one;
  *pbig = copy;                             /* through a pointer */
  big_tail = b_one.tail;
  /* Gives 1 if the whole-structure store replaced the cleared word. */
  big_through = pbig->words[3] == 0x01020304llu * 4;

  n1.value = 10; n1.next = &n2;
  n2.value = -300; n2.next = &n3;
  /* The null next ends walk, which returns 10 - 300 + 1000 = 710 after three nodes. */
  n3.value = 1000; n3.next = 0;
  list_sum = walk(&n1);
}

#ifdef HOST
void report(void) {
  REPORT(width); REPORT(height); REPORT(area); REPORT(nested_y); REPORT(via_arrow);
  REPORT(via_pp); REPORT(array_area); REPORT(tag_sum); REPORT(small_a); REPORT(small_b);
  REPORT(big_word); REPORT(big_local); REPORT(big_tail); REPORT(big_through); REPORT(list_sum);
  REPORT(list_length);
}
#endif
