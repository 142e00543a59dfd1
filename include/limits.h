/* <limits.h>: the ranges of the integer types, in the integer model of the compile.

   The dialect's: char and int have 8 bits and are signed, long has 16 and long long
   (long32) 32. There is no short: SHRT_MIN, SHRT_MAX and USHRT_MAX are not defined. The
   maxima of the unsigned types carry the suffix of their type (255U is an unsigned int,
   as a comparison with an unsigned int needs), and every limit also serves in #if.

   C's (-std=c99 or -std=c89, which define __VORN_INT16__): char has 8 bits, signed
   unless -funsigned-char (which defines __CHAR_UNSIGNED__), short and int 16, long 32;
   there is no long long, so no LLONG_MIN, LLONG_MAX or ULLONG_MAX. Each limit has the
   type its type has after the integer promotions: UCHAR_MAX is the int 255, USHRT_MAX
   the unsigned int 65535U. */
#ifndef _LIMITS_H
#define _LIMITS_H

#define CHAR_BIT 8
#define MB_LEN_MAX 1

#define SCHAR_MIN (-127 - 1)
#define SCHAR_MAX 127

#ifdef __VORN_INT16__

#define UCHAR_MAX 255
#ifdef __CHAR_UNSIGNED__
#define CHAR_MIN 0
#define CHAR_MAX UCHAR_MAX
#else
#define CHAR_MIN SCHAR_MIN
#define CHAR_MAX SCHAR_MAX
#endif

#define SHRT_MIN (-32767 - 1)
#define SHRT_MAX 32767
#define USHRT_MAX 65535U

#define INT_MIN (-32767 - 1)
#define INT_MAX 32767
#define UINT_MAX 65535U

#define LONG_MIN (-2147483647L - 1)
#define LONG_MAX 2147483647L
#define ULONG_MAX 4294967295UL

#else

#define UCHAR_MAX 255U
#define CHAR_MIN SCHAR_MIN
#define CHAR_MAX SCHAR_MAX

#define INT_MIN (-127 - 1)
#define INT_MAX 127
#define UINT_MAX 255U

#define LONG_MIN (-32767L - 1)
#define LONG_MAX 32767L
#define ULONG_MAX 65535UL

#define LLONG_MIN (-2147483647LL - 1)
#define LLONG_MAX 2147483647LL
#define ULLONG_MAX 4294967295ULL

#endif

#endif
