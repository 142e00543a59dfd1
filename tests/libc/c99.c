/* The C library in C's integer model (vorn -std=c99, lib/libc-int16.slb), with the
   values listed in the test: the sizes and limits of the model, and functions whose
   results need its 16-bit int or 32-bit long -- atoi beyond 127, strtol up to LONG_MAX,
   the formatting of the widest values, rand's 15 bits, blocks of 300 bytes. */
#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

unsigned char sizes[8];
unsigned char limits_hold;
int atoi_values[3];
long strtol_values[4];
unsigned char strtol_errno;
unsigned long strtoul_max;
char formatted[3][20];
int div_values[2];
long ldiv_values[2];
long labs_value;
int rand_first;
unsigned char rand_in_range;
size_t block_length;
int block_compare;
unsigned char classes;
unsigned char bad_bases;  /* bases of 2 ... 36 plus 256: not bases in the 16-bit int */

char text[] = "11";
char *end;
char block[301];
char copy[301];

int main(void) {
  int k;
  div_t d;
  ldiv_t ld;

  sizes[0] = sizeof(int);
  sizes[1] = sizeof(long);
  sizes[2] = sizeof(size_t);
  sizes[3] = sizeof(int16_t);
  sizes[4] = sizeof(int32_t);
  sizes[5] = sizeof(ptrdiff_t);
  sizes[6] = sizeof(div_t);
  sizes[7] = sizeof(ldiv_t);
  limits_hold = INT_MAX == 32767 && INT_MIN + 1 == -32767 && UINT_MAX == 65535U && LONG_MAX == 2147483647L &&
                ULONG_MAX == 4294967295UL && SHRT_MAX == INT_MAX && CHAR_MIN == -128 && SIZE_MAX == UINT_MAX &&
                INT32_MAX == LONG_MAX && RAND_MAX == 32767 && INT_MAX + 1L == 32768L;

  atoi_values[0] = atoi("-12345");
  atoi_values[1] = atoi("  32767");
  atoi_values[2] = atoi("40000");  /* strtol's 40000, taken to 16 bits */
  errno = 0;
  strtol_values[0] = strtol("2147483647", (char **)0, 10);
  strtol_values[1] = strtol("-2147483648", (char **)0, 10);
  strtol_values[2] = strtol("0x7fffABCD", (char **)0, 16);
  strtol_errno = errno == 0;
  strtol_values[3] = strtol("2147483648", (char **)0, 0);
  strtol_errno = strtol_errno + (errno == ERANGE) * 2;
  strtoul_max = strtoul("4294967295", (char **)0, 10);

  itoa(-32767 - 1, formatted[0], 10);
  ltoa(-2147483647L - 1, formatted[1], 16);
  utoa(65535U, formatted[2], 2);

  d = div(-32767, 10);
  div_values[0] = d.quot;
  div_values[1] = d.rem;
  ld = ldiv(1000000L, -7L);
  ldiv_values[0] = ld.quot;
  ldiv_values[1] = ld.rem;
  labs_value = labs(-100000L);

  srand(1);
  rand_first = rand();
  rand_in_range = 1;
  for (k = 0; k < 50; ++k)
    if (rand() < 0) rand_in_range = 0;

  for (k = 0; k < 300; ++k) block[k] = 'a' + k % 26;
  block[300] = 0;
  block_length = strlen(block);
  memcpy(copy, block, 301);
  block_compare = memcmp(copy, block, 301);

  bad_bases = *utoa(5U, formatted[0] + 10, 258) == 0;
  bad_bases = bad_bases + 2 * (*itoa(-5, formatted[0] + 10, 266) == 0);
  bad_bases = bad_bases + 4 * (strtol(text, &end, 266) == 0 && end == text);

  classes = isalpha('q') + 2 * (isalpha(233) == 0) + 4 * (toupper('z') == 'Z');
  return 0;
}
