/* The fixed-size integers of the test programs, the same sizes under vorn and on the
   host, NULL (from stdio.h on the host), and REPORT, which the host build uses to print
   each result global. */
#ifndef VORN_TEST_H
#define VORN_TEST_H

#ifdef HOST
#include <stdint.h>
#include <stdio.h>
typedef int8_t s8;
typedef uint8_t u8;
typedef int16_t s16;
typedef uint16_t u16;
typedef int32_t s32;
typedef uint32_t u32;
/* name, size and the bytes in address order (little-endian, as on the PIC18) */
#define REPORT(x) REPORT_AT(x, #x)
/* the same for an object named by where vorn places it: "s+3" is 3 bytes into global s */
#define REPORT_AT(x, where)                                              \
  do {                                                                   \
    const unsigned char* bytes = (const unsigned char*)&(x);             \
    printf("%s %u ", where, (unsigned)sizeof(x));                        \
    for (unsigned k = 0; k < sizeof(x); ++k) printf("%02x", bytes[k]);  \
    printf("\n");                                                        \
  } while (0)
#elif defined(__VORN_INT16__)
/* C's integer model (vorn -std=c99): int 16 bits, long 32 */
typedef signed char s8;
typedef unsigned char u8;
typedef int s16;
typedef unsigned int u16;
typedef long s32;
typedef unsigned long u32;
#define NULL ((void *)0)
#else
typedef char s8;
typedef unsigned char u8;
typedef long s16;
typedef unsigned long u16;
typedef long32 s32;
typedef unsigned long32 u32;
#define NULL ((void *)0)
#endif

#endif
