/* What the library's functions share among themselves and no program should name. */
#ifndef _VORN_LIBC_INTERNAL_H
#define _VORN_LIBC_INTERNAL_H

/* Where the digits of a number in text start (see number_start.c); *negative becomes 1
   after a minus sign, else 0. */
const char *__vorn_number_start(const char *s, int *base, char *negative);

/* The value of a digit or letter, 0 ... 35; 255 for any other character. */
unsigned char __vorn_digit_value(char c);

/* What the magnitude readers report besides the magnitude. */
#define __VORN_NEGATIVE 1  /* a minus sign came before the digits */
#define __VORN_OVERFLOW 2  /* the digits' value does not fit the magnitude's type */

/* The magnitude of the number at the start of s, in 16 and in 32 bits, with *endptr and
   the flags above (see strtou16.c). */
unsigned long __vorn_strtou16(const char *s, char **endptr, int base, unsigned char *flags);
unsigned long long __vorn_strtou32(const char *s, char **endptr, int base, unsigned char *flags);

/* Reverses the characters from first to last, both included. */
void __vorn_reverse(char *first, char *last);

/* The state of rand's generator. */
extern unsigned long long __vorn_rand_state;

#endif
