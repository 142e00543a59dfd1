/* <string.h> on the same inputs as the host's C library: blocks of 0, 1, 255, 256, 257
   and 300 bytes (the counts whose two bytes the routines count apart), overlapping moves
   both ways, bytes above 127 in comparisons and searches, empty strings, and copies
   that stop short of, at and beyond a string's end. A pointer result is reported as its
   offset from the start of the block (-1 for NULL), a comparison as its sign. */
#include <stddef.h>
#include <string.h>

#include "vorn_test.h"

#define BLOCK 300UL

u8 block[320];
u8 pattern[320];
char text[304];

u16 fills[8];      /* a checksum of block after each memset */
u16 copies[8];     /* after each memcpy and memmove */
s8 orders[24];     /* signs of memcmp, strcmp, strncmp */
s16 found[24];     /* offsets from memchr, strchr, strrchr, strstr */
u16 lengths[8];    /* strlen */
u16 strings[12];   /* checksums of text after the string copies */
u8 returned;       /* every routine returns its first argument where it should */

u8 count;          /* the next free entry of the array being filled */

/* Weighs each byte by its place, so that a byte moved or missing changes the sum. */
u16 checksum(const u8 *p, u16 n) {
  u16 sum;
  u16 k;
  sum = 0;
  for (k = 0; k < n; ++k) sum = sum * 31 + p[k] + 1;
  return sum;
}

s8 sign(int value) {
  if (value < 0) return -1;
  return value > 0;
}

s16 offset(const void *p, const void *base) {
  if (p == NULL) return -1;
  return (const u8 *)p - (const u8 *)base;
}

s16 chr(const char *s, int c) { return offset(strchr(s, c), s); }
s16 rchr(const char *s, int c) { return offset(strrchr(s, c), s); }
s16 str(const char *haystack, const char *needle) { return offset(strstr(haystack, needle), haystack); }

void fill_pattern(void) {
  u16 k;
  for (k = 0; k < 320UL; ++k) pattern[k] = k * 7 + 3;
}

void test_memset(void) {
  u16 sizes[6];
  u8 k;
  sizes[0] = 0;
  sizes[1] = 1;
  sizes[2] = 255;
  sizes[3] = 256;
  sizes[4] = 257;
  sizes[5] = BLOCK;
  for (k = 0; k < 6; ++k) {
    memset(block, 0x11, 320UL);
    if (memset(block + 3, 0xe5 - k, sizes[k]) != block + 3) returned = 0;
    fills[k] = checksum(block, 320UL);
  }
}

void test_moves(void) {
  count = 0;
  memset(block, 0, 320UL);
  if (memcpy(block, pattern, 0) != block) returned = 0;
  copies[count++] = checksum(block, 320UL);
  memcpy(block + 1, pattern, 257);
  copies[count++] = checksum(block, 320UL);
  memcpy(block, pattern, 320UL);
  /* upwards over itself: the destination above the source */
  if (memmove(block + 5, block, 260) != block + 5) returned = 0;
  copies[count++] = checksum(block, 320UL);
  memcpy(block, pattern, 320UL);
  /* downwards over itself */
  memmove(block, block + 7, 300);
  copies[count++] = checksum(block, 320UL);
  memmove(block + 1, block, 1);
  memmove(block, block + 1, 0);
  memmove(block + 2, block + 2, 10);
  copies[count++] = checksum(block, 320UL);
}

void test_compare_search(void) {
  memcpy(block, pattern, BLOCK);
  count = 0;
  orders[count++] = sign(memcmp(block, pattern, BLOCK));
  orders[count++] = sign(memcmp(block, pattern, 0));
  block[299] = block[299] + 1;
  orders[count++] = sign(memcmp(block, pattern, BLOCK));
  orders[count++] = sign(memcmp(pattern, block, BLOCK));
  orders[count++] = sign(memcmp(block, pattern, 299));
  block[0] = 0x80;
  pattern[0] = 0x7f;
  orders[count++] = sign(memcmp(block, pattern, 1));  /* 0x80 above 0x7f */
  orders[count++] = sign(strcmp("", ""));
  orders[count++] = sign(strcmp("", "a"));
  orders[count++] = sign(strcmp("a", ""));
  orders[count++] = sign(strcmp("abc", "abd"));
  orders[count++] = sign(strcmp("abcd", "abc"));
  orders[count++] = sign(strcmp("same", "same"));
  orders[count++] = sign(strcmp("\xe9t\xe9", "ete"));  /* 0xe9 above 'e' */
  orders[count++] = sign(strcmp("a\x80", "a\x7f"));
  orders[count++] = sign(strncmp("abcX", "abcY", 3));
  orders[count++] = sign(strncmp("abcX", "abcY", 4));
  orders[count++] = sign(strncmp("x", "y", 0));
  orders[count++] = sign(strncmp("ab", "abc", 5));
  orders[count++] = sign(strncmp("same", "same", 300));
  orders[count++] = sign(strncmp("\xff", "\x01", 1));
  fill_pattern();

  count = 0;
  memset(block, 'a', BLOCK);
  block[257] = 0xc8;
  found[count++] = offset(memchr(block, 0xc8, BLOCK), block);
  found[count++] = offset(memchr(block, 0xc8, 257), block);   /* stops before it */
  found[count++] = offset(memchr(block, 'a', 0), block);
  found[count++] = chr("hello", 'l');
  found[count++] = chr("hello", 'z');
  found[count++] = chr("hello", 0);
  found[count++] = chr("", 0);
  found[count++] = chr("caf\xe9!", '\xe9');
  found[count++] = rchr("hello", 'l');
  found[count++] = rchr("hello", 'h');
  found[count++] = rchr("hello", 'z');
  found[count++] = rchr("hello", 0);
  found[count++] = rchr("\xe9\xe9x", '\xe9');
  found[count++] = str("haystack", "");
  found[count++] = str("", "");
  found[count++] = str("", "a");
  found[count++] = str("haystack", "stack");
  found[count++] = str("haystack", "stacks");
  found[count++] = str("aaab", "aab");
  found[count++] = str("abababc", "ababc");
  found[count++] = str("a\xf0\xf1", "\xf1");
}

void test_strings(void) {
  u16 k;
  count = 0;
  lengths[count++] = strlen("");
  lengths[count++] = strlen("a");
  lengths[count++] = strlen("\x80\xff");
  for (k = 0; k < BLOCK; ++k) text[k] = 'A' + k % 26;
  text[BLOCK] = 0;
  lengths[count++] = strlen(text);

  count = 0;
  memset(text, '#', sizeof text);
  if (strcpy(text, "copy") != text) returned = 0;
  strings[count++] = checksum((u8 *)text, sizeof text);
  strcpy(text, "");
  strings[count++] = checksum((u8 *)text, sizeof text);
  memset(text, '#', sizeof text);
  if (strncpy(text, "abc", 10) != text) returned = 0;  /* padded with zeros to 10 */
  strings[count++] = checksum((u8 *)text, sizeof text);
  memset(text, '#', sizeof text);
  strncpy(text, "abcdef", 3);  /* no terminator */
  strings[count++] = checksum((u8 *)text, sizeof text);
  strncpy(text, "xyz", 0);
  strncpy(text + 10, "", 260);
  strings[count++] = checksum((u8 *)text, sizeof text);
  strcpy(text, "con");
  if (strcat(text, "cat") != text) returned = 0;
  strcat(text, "");
  strings[count++] = checksum((u8 *)text, sizeof text);
  if (strncat(text, "enate", 2) != text) returned = 0;
  strings[count++] = checksum((u8 *)text, sizeof text);
  strncat(text, "!", 10);
  strncat(text, "ignored", 0);
  strings[count++] = checksum((u8 *)text, sizeof text);
  strcpy(text, "");
  strncat(text, "\xe9\xe8", 300);
  strings[count++] = checksum((u8 *)text, sizeof text);
}

void main(void) {
  returned = 1;
  fill_pattern();
  test_memset();
  test_moves();
  test_compare_search();
  test_strings();
}

#ifdef HOST
void report(void) {
  REPORT(fills);
  REPORT(copies);
  REPORT(orders);
  REPORT(found);
  REPORT(lengths);
  REPORT(strings);
  REPORT(returned);
}
#endif
