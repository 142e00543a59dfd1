/* <ctype.h> and <stdlib.h> on the same inputs as the host's C library: every class and
   conversion over all 256 bytes and EOF; numbers read in every base from 2 to 36, with
   white space, signs, 0x prefixes, no digits, and values beyond the type (ERANGE);
   absolute values and quotients with every sign and the most negative values; and
   vorn's own formatting in every base.

   The host's long is wider than vorn's: the host side reads with strtoll and takes the
   value to vorn's range the way the C functions define it, and it formats with a
   reference of its own, since the host's library has no itoa. */
#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "vorn_test.h"

#ifdef HOST
/* strtol and strtoul of 16 and 32 bits, from the host's 64-bit reading. */
long long host_signed(const char *s, char **end, int base, long long min, long long max) {
  long long v;
  errno = 0;
  v = strtoll(s, end, base);
  if (errno == ERANGE || v > max || v < min) {
    errno = ERANGE;
    return v < 0 ? min : max;
  }
  return v;
}
unsigned long long host_unsigned(const char *s, char **end, int base, unsigned long long max) {
  long long v;
  errno = 0;
  v = strtoll(s, end, base);
  if (errno == ERANGE || (v >= 0 && (unsigned long long)v > max) || (v < 0 && (unsigned long long)-v > max)) {
    errno = ERANGE;
    return max;
  }
  return (unsigned long long)v & max;  /* a negative number negated in the type */
}
#define strtol(s, end, base) ((s16)host_signed(s, end, base, -32768, 32767))
#define strtoul(s, end, base) ((u16)host_unsigned(s, end, base, 0xffff))
#define strtoll(s, end, base) ((s32)host_signed(s, end, base, -2147483647LL - 1, 2147483647))
#define strtoull(s, end, base) ((u32)host_unsigned(s, end, base, 0xffffffffULL))
#define atol(s) strtol(s, NULL, 10)
#define atoll(s) strtoll(s, NULL, 10)

/* vorn's formatting: the digits most significant first, by recursion. */
char *host_digits(unsigned long long v, unsigned base, char *p) {
  if (v >= base) p = host_digits(v / base, base, p);
  *p = "0123456789abcdefghijklmnopqrstuvwxyz"[v % base];
  return p + 1;
}
char *host_format(long long v, char *buffer, int base) {
  char *p;
  p = buffer;
  if (base >= 2 && base <= 36) {
    if (v < 0) *p++ = '-';
    p = host_digits(v < 0 ? -(unsigned long long)v : (unsigned long long)v, base, p);
  }
  *p = 0;
  return buffer;
}
#define itoa(v, b, base) host_format((s8)(v), b, base)
#define utoa(v, b, base) host_format((u8)(v), b, base)
#define ltoa(v, b, base) host_format((s16)(v), b, base)
#define ultoa(v, b, base) host_format((u16)(v), b, base)
#define lltoa(v, b, base) host_format((s32)(v), b, base)
#define ulltoa(v, b, base) host_format((u32)(v), b, base)
#endif

u8 classes[12][32];   /* a bit for each byte in each class, in the order of kinds below */
u8 uppers[32];        /* the bytes toupper changes */
u8 lowers[32];
u16 case_sums[2];     /* the sums of toupper and tolower over the bytes */
s8 at_eof[14];        /* each function of EOF */

u16 reads16[19];      /* strtol and strtoul: the value read, */
s8 ends16[19];        /* how far the reading went */
u8 ranges16[19];      /* and whether errno became ERANGE */
u32 reads32[12];
s8 ends32[12];
u8 ranges32[12];
s8 small_reads[6];    /* atoi */
u16 base_reads[35];   /* each base, 2 ... 36: strtol of a text of its digits */
s8 base_ends[35];
u32 base_reads32[35]; /* strtoull of a longer one */
u16 formats[35];      /* a checksum of what the formatting writes in each base */

s8 small_abs[4];
s16 long_abs[4];
s32 long_long_abs[4];
s8 quotients[8][2];
s16 long_quotients[6][2];
s32 long_long_quotients[6][2];

u8 count;
char *end;
char text[40];
char buffer[40];

void classify(void) {
  u8 c;
  u8 bit;
  u8 k;
  u8 at;
  c = 0;
  do {
    bit = 1U << (c & 7);
    at = c >> 3;
    k = 0;
    if (isalnum(c)) classes[k][at] |= bit;
    if (isalpha(c)) classes[++k][at] |= bit; else ++k;
    if (isblank(c)) classes[++k][at] |= bit; else ++k;
    if (iscntrl(c)) classes[++k][at] |= bit; else ++k;
    if (isdigit(c)) classes[++k][at] |= bit; else ++k;
    if (isgraph(c)) classes[++k][at] |= bit; else ++k;
    if (islower(c)) classes[++k][at] |= bit; else ++k;
    if (isprint(c)) classes[++k][at] |= bit; else ++k;
    if (ispunct(c)) classes[++k][at] |= bit; else ++k;
    if (isspace(c)) classes[++k][at] |= bit; else ++k;
    if (isupper(c)) classes[++k][at] |= bit; else ++k;
    if (isxdigit(c)) classes[++k][at] |= bit;
    if ((u8)toupper(c) != c) uppers[at] |= bit;
    if ((u8)tolower(c) != c) lowers[at] |= bit;
    case_sums[0] = case_sums[0] * 3 + (u8)toupper(c);
    case_sums[1] = case_sums[1] * 3 + (u8)tolower(c);
  } while (++c);
  count = 0;
  at_eof[count++] = isalnum(-1) != 0;
  at_eof[count++] = isalpha(-1) != 0;
  at_eof[count++] = isblank(-1) != 0;
  at_eof[count++] = iscntrl(-1) != 0;
  at_eof[count++] = isdigit(-1) != 0;
  at_eof[count++] = isgraph(-1) != 0;
  at_eof[count++] = islower(-1) != 0;
  at_eof[count++] = isprint(-1) != 0;
  at_eof[count++] = ispunct(-1) != 0;
  at_eof[count++] = isspace(-1) != 0;
  at_eof[count++] = isupper(-1) != 0;
  at_eof[count++] = isxdigit(-1) != 0;
  at_eof[count++] = toupper(-1);
  at_eof[count++] = tolower(-1);
}

void read16(const char *s, int base, u8 is_signed) {
  errno = 0;
  if (is_signed) reads16[count] = strtol(s, &end, base);
  else reads16[count] = strtoul(s, &end, base);
  ends16[count] = end - s;
  ranges16[count] = errno == ERANGE;
  ++count;
}

void read32(const char *s, int base, u8 is_signed) {
  errno = 0;
  if (is_signed) reads32[count] = strtoll(s, &end, base);
  else reads32[count] = strtoull(s, &end, base);
  ends32[count] = end - s;
  ranges32[count] = errno == ERANGE;
  ++count;
}

/* The digit of value d in text, a letter in either case by the parity of d. */
char digit_char(u8 d) {
  if (d < 10U) return '0' + d;
  if (d & 1) return 'A' + (d - 10);
  return 'a' + (d - 10);
}

u16 string_sum(const char *s) {
  u16 sum;
  sum = 0;
  while (*s) sum = sum * 37 + (u8)*s++;
  return sum;
}

void read_numbers(void) {
  u8 b;
  count = 0;
  read16("  -0x7fff", 0, 1);
  read16("\t\n+32767", 10, 1);
  read16("32768", 10, 1);        /* ERANGE */
  read16("-32768", 10, 1);
  read16("-32769", 0, 1);        /* ERANGE */
  read16("999999999999", 10, 1); /* ERANGE, every digit read */
  read16("0x", 16, 1);           /* the 0 alone */
  read16("0xg", 0, 1);
  read16("017", 0, 1);           /* octal */
  read16("08", 0, 1);
  read16("- 5", 10, 1);          /* no number */
  read16("", 10, 1);
  read16("65535", 10, 0);
  read16("65536", 10, 0);        /* ERANGE */
  read16("-1", 10, 0);           /* negated: 65535 */
  read16("0XfFfF", 16, 0);
  read16("0x1A", 10, 1);         /* 0x only in base 16: the 0 alone */
  read16("0x1", 36, 0);          /* x is the digit 33 */
  read16("1epz", 36, 0);         /* 1825 * 36 + 35: ERANGE from a value below 1830 */

  count = 0;
  read32("2147483647", 10, 1);
  read32("-2147483648", 10, 1);
  read32("2147483648", 10, 1);   /* ERANGE */
  read32("-0x80000001", 0, 1);   /* ERANGE */
  read32(" 0x1234abcd!", 16, 1);
  read32("0777777", 0, 1);
  read32("4294967295", 10, 0);
  read32("4294967296", 10, 0);   /* ERANGE */
  read32("-4294967295", 10, 0);  /* negated: 1 */
  read32("zzzzzz", 36, 0);
  read32("1010101010101010101010101010101", 2, 0);
  read32("+", 10, 0);

  count = 0;
  small_reads[count++] = atoi("42");
  small_reads[count++] = atoi("  -128xyz");
  small_reads[count++] = atoi("200");   /* taken to 8 bits */
  small_reads[count++] = atoi("abc");
  small_reads[count++] = atol("-1234");
  small_reads[count++] = atoll("123456789") & 0x7f;

  for (b = 2; b <= 36; ++b) {
    text[0] = digit_char(b - 1);
    text[1] = digit_char(0);
    text[2] = digit_char(b / 2);
    text[3] = digit_char(1);
    text[4] = b < 36 ? digit_char(b) : '@';  /* not a digit of the base: the end */
    text[5] = 0;
    errno = 0;
    base_reads[b - 2] = strtol(text, &end, b);
    base_ends[b - 2] = (end - text) | (errno == ERANGE) << 4;
    text[4] = digit_char(b - 2);
    text[5] = digit_char(b - 1);
    text[6] = 0;
    base_reads32[b - 2] = strtoull(text, NULL, b);
  }
}

void format_numbers(void) {
  u8 b;
  u16 sum;
  for (b = 2; b <= 36; ++b) {
    sum = string_sum(itoa(-128, buffer, b));
    sum = sum * 7 + string_sum(itoa(0, buffer, b));
    sum = sum * 7 + string_sum(itoa(127, buffer, b));
    sum = sum * 7 + string_sum(utoa(255U, buffer, b));
    sum = sum * 7 + string_sum(ltoa(-32767L - 1, buffer, b));
    sum = sum * 7 + string_sum(ltoa(-1000L, buffer, b));
    sum = sum * 7 + string_sum(ultoa(65535UL, buffer, b));
    sum = sum * 7 + string_sum(ultoa(b, buffer, b));     /* "10" */
    sum = sum * 7 + string_sum(lltoa(-2147483647LL - 1, buffer, b));
    sum = sum * 7 + string_sum(lltoa(123456789LL, buffer, b));
    sum = sum * 7 + string_sum(ulltoa(4294967295ULL, buffer, b));
    sum = sum * 7 + string_sum(ulltoa(0ULL, buffer, b));
    formats[b - 2] = sum;
  }
}

/* Each quotient and remainder goes into the next entry of its array. */
void quotient(int n, int d) {
  div_t r;
  r = div(n, d);
  quotients[count][0] = r.quot;
  quotients[count++][1] = r.rem;
}

void long_quotient(long n, long d) {
  ldiv_t r;
  r = ldiv(n, d);
  long_quotients[count][0] = r.quot;
  long_quotients[count++][1] = r.rem;
}

void long_long_quotient(long long n, long long d) {
  lldiv_t r;
  r = lldiv(n, d);
  long_long_quotients[count][0] = r.quot;
  long_long_quotients[count++][1] = r.rem;
}

void arithmetic(void) {
  count = 0;
  small_abs[count++] = abs(-5);
  small_abs[count++] = abs(7);
  small_abs[count++] = abs(-127);
  small_abs[count++] = abs(-127 - 1);      /* has no absolute value: itself */
  count = 0;
  long_abs[count++] = labs(-1000L);
  long_abs[count++] = labs(0L);
  long_abs[count++] = labs(32767L);
  long_abs[count++] = labs(-32767L - 1);
  count = 0;
  long_long_abs[count++] = llabs(-100000LL);
  long_long_abs[count++] = llabs(1LL);
  long_long_abs[count++] = llabs(-2147483647LL);
  long_long_abs[count++] = llabs(-2147483647LL - 1);

  count = 0;
  quotient(7, 2);
  quotient(-7, 2);
  quotient(7, -2);
  quotient(-7, -2);
  quotient(-127 - 1, 3);
  quotient(127, 127);
  quotient(0, -5);
  quotient(5, 9);
  count = 0;
  long_quotient(-32767L - 1, 10L);
  long_quotient(32767L, -256L);
  long_quotient(-1000L, -7L);
  long_quotient(12345L, 1L);
  long_quotient(1L, 12345L);
  long_quotient(-1L, 2L);
  count = 0;
  long_long_quotient(-2147483647LL - 1, 10LL);
  long_long_quotient(2147483647LL, -65536LL);
  long_long_quotient(-100000LL, -7LL);
  long_long_quotient(5LL, 100000LL);
  long_long_quotient(-5LL, 3LL);
  long_long_quotient(1000000000LL, 1000LL);
}

void main(void) {
  classify();
  read_numbers();
  format_numbers();
  arithmetic();
}

#ifdef HOST
void report(void) {
  REPORT(classes);
  REPORT(uppers);
  REPORT(lowers);
  REPORT(case_sums);
  REPORT(at_eof);
  REPORT(reads16);
  REPORT(ends16);
  REPORT(ranges16);
  REPORT(reads32);
  REPORT(ends32);
  REPORT(ranges32);
  REPORT(small_reads);
  REPORT(base_reads);
  REPORT(base_ends);
  REPORT(base_reads32);
  REPORT(formats);
  REPORT(small_abs);
  REPORT(long_abs);
  REPORT(long_long_abs);
  REPORT(quotients);
  REPORT(long_quotients);
  REPORT(long_long_quotients);
}
#endif
