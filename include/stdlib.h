/* <stdlib.h>: the integer part of the C library — absolute values, quotients, numbers
   read from text, pseudo-random numbers — and vorn's own number formatting.

   The types are those of the compile's integer model: in the dialect int has 8 bits,
   long 16 and long long (long32) 32; in C's (__VORN_INT16__) int has 16 and long 32, and
   there is no long long, so neither the functions of long long (llabs, lldiv, atoll,
   strtoll, strtoull, lltoa, ulltoa) nor lldiv_t. There is no floating point (no atof, strtod), no memory allocation (no malloc, free), no program
   environment (no exit, abort, getenv, system) and no qsort or bsearch. */
#ifndef _STDLIB_H
#define _STDLIB_H

#include <_vorn_common.h>

typedef struct {
  int quot;
  int rem;
} div_t;

typedef struct {
  long quot;
  long rem;
} ldiv_t;

#ifndef __VORN_INT16__
typedef struct {
  long long quot;
  long long rem;
} lldiv_t;
#endif

/* The largest value rand returns: INT_MAX in the dialect, whose int has 8 bits
   (standard C asks for at least 32767, which needs a wider int), and 32767 in C's
   model. */
#ifdef __VORN_INT16__
#define RAND_MAX 32767
#else
#define RAND_MAX 127
#endif

/* The absolute value of n. The most negative value has none and is returned as it is. */
int abs(int n);
long labs(long n);
#ifndef __VORN_INT16__
long long llabs(long long n);
#endif

/* numerator / denominator truncated towards zero, and the remainder, which has the
   sign of the numerator: quot * denominator + rem = numerator. A zero denominator
   gives the runtime's division by zero (see docs/runtime-routines.md). */
div_t div(int numerator, int denominator);
ldiv_t ldiv(long numerator, long denominator);
#ifndef __VORN_INT16__
lldiv_t lldiv(long long numerator, long long denominator);
#endif

/* Reads an integer from the start of s: strtol(s, NULL, 10) converted to int, to long
   and strtoll(s, NULL, 10) for atoll. A number out of the type's range gives the
   bounds of strtol (LONG_MIN, LONG_MAX) taken to int's 8 bits (16 in C's model) for
   atoi. */
int atoi(const char *s);
long atol(const char *s);
#ifndef __VORN_INT16__
long long atoll(const char *s);
#endif

/* Reads an integer in the given base from the start of s: white space (isspace), an
   optional sign, then digits 0-9 and letters a-z or A-Z for 10-35, as many as are
   below the base (2 ... 36). Base 16 allows 0x or 0X before the digits; base 0 takes
   the base from the number: 0x or 0X for 16, a leading 0 for 8, else 10.
   When endptr is not NULL, *endptr is set to the first character after the number,
   or to s when there is none (no digit, or a base outside 0 and 2 ... 36), which then
   reads as 0. A number out of range gives LONG_MIN or LONG_MAX (strtoul: ULONG_MAX)
   and sets errno to ERANGE (<errno.h>); otherwise errno is not changed. strtoul
   negates the number read after a minus sign, in unsigned arithmetic. */
long strtol(const char *s, char **endptr, int base);
unsigned long strtoul(const char *s, char **endptr, int base);

#ifndef __VORN_INT16__
/* strtol and strtoul for long long (32 bits): LLONG_MIN, LLONG_MAX and ULLONG_MAX. */
long long strtoll(const char *s, char **endptr, int base);
unsigned long long strtoull(const char *s, char **endptr, int base);
#endif

/* The next number of a pseudo-random sequence, 0 ... RAND_MAX: bits 24 to 30 (in C's
   model 16 to 30) of a 32-bit linear congruential generator, x = x * 1103515245 +
   12345. */
int rand(void);

/* Starts rand's sequence at seed; the same seed gives the same sequence again. A
   program that calls rand without srand gets the sequence of srand(1). */
void srand(unsigned int seed);

/* vorn's own number formatting, for the place of printf (the dialect has no variable
   arguments). Writes value in the base (2 ... 36, digits 0-9 then a-z) into buffer,
   most significant digit first, with no leading zeros ("0" for 0) and a terminating
   zero; the signed forms write a '-' before the digits of a negative value, in every
   base, so that strtol reads the text back as the value. Returns buffer. A base outside
   2 ... 36 writes the empty string.
   The buffer needs room for the longest text of the type in base 2, in the dialect
   int, unsigned int 10 bytes; long, unsigned long 18; long long, unsigned long long 34
   (in base 10: 5, 7 and 12 bytes); in C's model int 18 and long 34 (7 and 12). */
char *itoa(int value, char *buffer, int base);
char *utoa(unsigned int value, char *buffer, int base);
char *ltoa(long value, char *buffer, int base);
char *ultoa(unsigned long value, char *buffer, int base);
#ifndef __VORN_INT16__
char *lltoa(long long value, char *buffer, int base);
char *ulltoa(unsigned long long value, char *buffer, int base);
#endif

#endif
