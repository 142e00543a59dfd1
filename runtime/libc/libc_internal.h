/* What the library's functions share among themselves and no program should name. */
#ifndef _VORN_LIBC_INTERNAL_H
#define _VORN_LIBC_INTERNAL_H

/* The library is compiled once per integer model from these sources: the spellings of
   the types of 16 and 32 bits, of int's unsigned type and of long's range differ.
   The C model's (-std=c99, __VORN_INT16__): int 16 bits, long 32, no long long. */
#ifdef __VORN_INT16__
#define __VORN_UINT16 unsigned int
#define __VORN_UINT16_C(value) value##U
#define __VORN_UINT32 unsigned long
#define __VORN_UINT32_C(value) value##UL
#define __VORN_UNSIGNED_INT unsigned int
#define __VORN_LONG_MAGNITUDE __vorn_strtou32  /* the reader of long's magnitude */
#define __VORN_LONG_MAX_MAGNITUDE 2147483647UL
#define __VORN_LONG_MIN_MAGNITUDE 2147483648UL
#define __VORN_RAND_SHIFT 16  /* rand's bits: 16 to 30 */
#define __VORN_BASE_IS_A_BYTE(base) && (unsigned int)(base) < 256U  /* after a test of its byte */
#else
#define __VORN_UINT16 unsigned long
#define __VORN_UINT16_C(value) value##UL
#define __VORN_UINT32 unsigned long long
#define __VORN_UINT32_C(value) value##ULL
#define __VORN_UNSIGNED_INT unsigned char  /* a byte, as the dialect's int */
#define __VORN_LONG_MAGNITUDE __vorn_strtou16
#define __VORN_LONG_MAX_MAGNITUDE 32767UL
#define __VORN_LONG_MIN_MAGNITUDE 32768UL
#define __VORN_RAND_SHIFT 24  /* bits 24 to 30 */
#define __VORN_BASE_IS_A_BYTE(base)
#endif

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
__VORN_UINT16 __vorn_strtou16(const char *s, char **endptr, int base, unsigned char *flags);
__VORN_UINT32 __vorn_strtou32(const char *s, char **endptr, int base, unsigned char *flags);

/* Reverses the characters from first to last, both included. */
void __vorn_reverse(char *first, char *last);

/* The state of rand's generator. */
extern __VORN_UINT32 __vorn_rand_state;

#endif
