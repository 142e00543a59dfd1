/* <limits.h>: the ranges of the dialect's integer types.

   char and int have 8 bits and are signed, long has 16 and long long (long32) 32.
   There is no short: SHRT_MIN, SHRT_MAX and USHRT_MAX are not defined. The maxima of
   the unsigned types carry the suffix of their type (255U is an unsigned int, as a
   comparison with an unsigned int needs), and every limit also serves in #if. */
#ifndef _LIMITS_H
#define _LIMITS_H

#define CHAR_BIT 8
#define MB_LEN_MAX 1

#define SCHAR_MIN (-127 - 1)
#define SCHAR_MAX 127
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
