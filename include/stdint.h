/* <stdint.h>: integer types of given widths, their limits and their constants.

   The dialect's integers are char and int (8 bits, signed), long (16 bits) and long long
   or long32 (32 bits); C's integer model (-std=c99 or -std=c89, __VORN_INT16__) has
   signed char (8), int and short (16) and long (32), and no long long. There is no
   64-bit integer in either, so int64_t and its kin are not defined. Every type below is
   a typedef of one of them:

   width   exact       least           fast            dialect   C's model
   8       int8_t      int_least8_t    int_fast8_t     char      signed char
   16      int16_t     int_least16_t   int_fast16_t    long      int
   32      int32_t     int_least32_t   int_fast32_t    long32    long

   and the unsigned types uint8_t ... uint_fast32_t of the same widths. intptr_t and
   uintptr_t hold a pointer (16 bits), intmax_t and uintmax_t are the 32-bit types.

   The constant macros give a constant its type by its suffix: INT16_C(1000) is 1000L in
   the dialect, where a plain constant is an 8-bit int, and 1000 in C's model;
   UINT32_C(40000) is 40000ULL and 40000UL. */
#ifndef _STDINT_H
#define _STDINT_H

#ifdef __VORN_INT16__

typedef signed char int8_t;
typedef unsigned char uint8_t;
typedef int int16_t;
typedef unsigned int uint16_t;
typedef long int32_t;
typedef unsigned long uint32_t;

#else

typedef char int8_t;
typedef unsigned char uint8_t;
typedef long int16_t;
typedef unsigned long uint16_t;
typedef long long int32_t;
typedef unsigned long long uint32_t;

#endif

typedef int8_t int_least8_t;
typedef uint8_t uint_least8_t;
typedef int16_t int_least16_t;
typedef uint16_t uint_least16_t;
typedef int32_t int_least32_t;
typedef uint32_t uint_least32_t;

/* The narrowest type is the fastest on an 8-bit machine. */
typedef int8_t int_fast8_t;
typedef uint8_t uint_fast8_t;
typedef int16_t int_fast16_t;
typedef uint16_t uint_fast16_t;
typedef int32_t int_fast32_t;
typedef uint32_t uint_fast32_t;

typedef int16_t intptr_t;
typedef uint16_t uintptr_t;
typedef int32_t intmax_t;
typedef uint32_t uintmax_t;

#ifdef __VORN_INT16__
#define INT8_MIN (-127 - 1)
#define INT8_MAX 127
#define UINT8_MAX 255
#define INT16_MIN (-32767 - 1)
#define INT16_MAX 32767
#define UINT16_MAX 65535U
#define INT32_MIN (-2147483647L - 1)
#define INT32_MAX 2147483647L
#define UINT32_MAX 4294967295UL
#else
#define INT8_MIN (-127 - 1)
#define INT8_MAX 127
#define UINT8_MAX 255U
#define INT16_MIN (-32767L - 1)
#define INT16_MAX 32767L
#define UINT16_MAX 65535UL
#define INT32_MIN (-2147483647LL - 1)
#define INT32_MAX 2147483647LL
#define UINT32_MAX 4294967295ULL
#endif

#define INT_LEAST8_MIN INT8_MIN
#define INT_LEAST8_MAX INT8_MAX
#define UINT_LEAST8_MAX UINT8_MAX
#define INT_LEAST16_MIN INT16_MIN
#define INT_LEAST16_MAX INT16_MAX
#define UINT_LEAST16_MAX UINT16_MAX
#define INT_LEAST32_MIN INT32_MIN
#define INT_LEAST32_MAX INT32_MAX
#define UINT_LEAST32_MAX UINT32_MAX

#define INT_FAST8_MIN INT8_MIN
#define INT_FAST8_MAX INT8_MAX
#define UINT_FAST8_MAX UINT8_MAX
#define INT_FAST16_MIN INT16_MIN
#define INT_FAST16_MAX INT16_MAX
#define UINT_FAST16_MAX UINT16_MAX
#define INT_FAST32_MIN INT32_MIN
#define INT_FAST32_MAX INT32_MAX
#define UINT_FAST32_MAX UINT32_MAX

#define INTPTR_MIN INT16_MIN
#define INTPTR_MAX INT16_MAX
#define UINTPTR_MAX UINT16_MAX
#define INTMAX_MIN INT32_MIN
#define INTMAX_MAX INT32_MAX
#define UINTMAX_MAX UINT32_MAX

#define PTRDIFF_MIN INT16_MIN
#define PTRDIFF_MAX INT16_MAX
#define SIZE_MAX UINT16_MAX

#ifdef __VORN_INT16__
#define INT8_C(value) value
#define UINT8_C(value) value
#define INT16_C(value) value
#define UINT16_C(value) value##U
#define INT32_C(value) value##L
#define UINT32_C(value) value##UL
#define INTMAX_C(value) value##L
#define UINTMAX_C(value) value##UL
#else
#define INT8_C(value) value
#define UINT8_C(value) value##U
#define INT16_C(value) value##L
#define UINT16_C(value) value##UL
#define INT32_C(value) value##LL
#define UINT32_C(value) value##ULL
#define INTMAX_C(value) value##LL
#define UINTMAX_C(value) value##ULL
#endif

#endif
