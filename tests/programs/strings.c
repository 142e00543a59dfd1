/* String literals walked through char pointers: length, indexing, the same literal used
   twice, joined adjacent literals, escapes (\n, \t, \\, \", octal and hex), copying and
   comparing strings into local and global arrays; character constants with escapes, and
   signed comparisons of characters. */
#include "vorn_test.h"

/* Walks zero-terminated strings with small pointer loops and folds what they find into global
   results. The helpers take no buffer size and rely on the terminator, so main picks literals that
   fit its arrays. Later lines of main reuse local, first as a string to reverse and then as a
   single character to compare. */
char buffer[24];
u8 len_hello, len_empty, len_joined, first, last, escapes, same_twice, hex_octal;
s8 cmp_equal, cmp_less, cmp_greater;
u16 checksum;
u8 copied_len, reversed_first;
s8 chars_sum, chars_escapes, chars_negative, chars_quotes, chars_compare, chars_below;

u8 length(const char* s) {
  u8 n;
  n = 0;
  while (*s++) n++;
  return n;
}

void copy(char* to, const char* from) {
  /* The assignment comes before the test, so the terminator is copied too; to needs room for
     length(from) + 1 bytes. */
  while ((*to++ = *from++) != 0) {}
}

s8 compare(const char* a, const char* b) {
  /* Testing *a stops at the end of equal strings; if b ends first, its 0 differs from *a and stops
     the loop as well. */
  while (*a && *a == *b) {
    a++;
    b++;
  }
  if (*a == *b) return 0;
  return *a < *b ? -1 : 1;
}

u16 sum(const char* s) {
  u16 h;
  h = 0;
  for (; *s; s++) h = h * 31 + (u8)*s;
  return h;
}

void main(void) {
  const char* p;
  char local[12];
  u8 i, n;
  len_hello = length("hello, world");
  len_empty = length("");
  len_joined = length("abc" "defg"
                      "hi");
  p = "PIC18";
  first = p[0];
  last = *(p + 4);
  p = "a\tb\nc\\d\"e";
  /* Nine characters give 9 * 16 = 144, and the four escape checks add 1 + 2 + 4 + 8, so 159 means
     that all of them hold. */
  escapes = length(p) * 16 + (p[1] == 9) + (p[3] == 10) * 2 + (p[5] == 92) * 4 + (p[7] == 34) * 8;
  /* The \0 ends the string for length, which gives 2, yet p[3] still reads the h behind it: 65 +
     66 + 2 + 104 = 237. */
  p = "\101\x42\0hidden";
  hex_octal = p[0] + p[1] + length(p) + p[3];
  same_twice = length("twice") + length("twice");
  cmp_equal = compare("same", "same");
  cmp_less = compare("abc", "abd");
  cmp_greater = compare("abcd", "abc");
  checksum = sum("The quick brown fox");
  copy(buffer, "copied into a global");
  copied_len = length(buffer);
  copy(local, "backwards");
  n = length(local);
  /* With n = 9 this swaps four pairs and leaves the middle character in place. */
  for (i = 0; i < n / 2; i++) {
    char t;
    t = local[i];
    local[i] = local[n - 1 - i];
    local[n - 1 - i] = t;
  }
  reversed_first = local[0] + local[n - 1] * 2;

  chars_sum = 'A' + '\n' + '\t';
  chars_escapes = '\x41' - '\101';
  chars_negative = '\377';
  /* 39 + 92 + 34 + 0 = 165 does not fit in s8 and is kept as -91. */
  chars_quotes = '\'' + '\\' + '"' + '\0';
  local[0] = 'z';
  chars_compare = (local[0] > 'a') + (local[0] <= 'z') * 2 + (local[0] == 'z') * 4 + ('\377' < 0) * 8;
  /* Below 'a' only where plain char is signed; an unsigned char would hold 156. */
  local[0] = -100;
  chars_below = local[0] < 'a';
}

#ifdef HOST
void report(void) {
  REPORT(len_hello); REPORT(len_empty); REPORT(len_joined); REPORT(first); REPORT(last);
  REPORT(escapes); REPORT(hex_octal); REPORT(same_twice); REPORT(cmp_equal); REPORT(cmp_less);
  REPORT(cmp_greater); REPORT(checksum); REPORT(copied_len); REPORT(reversed_first);
  REPORT(chars_sum); REPORT(chars_escapes); REPORT(chars_negative); REPORT(chars_quotes);
  REPORT(chars_compare); REPORT(chars_below);
}
#endif
