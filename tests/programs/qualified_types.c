/* The words signed and short, in any order, and the volatile qualifier: signed char is
   char, short and its spellings are 16 bits, signed or unsigned; volatile objects,
   members, pointers to volatile and volatile pointers are read and written as plain
   ones compute, and casts to these types convert as the host converts. */
#include "vorn_test.h"

signed char sc = -5;
char signed cs = 100;
short sh = -1234;
short int shi = 3000;
unsigned short us = 60000UL;
short unsigned int sui = 0x1234;
signed short ss = -2;
volatile short vsh;
volatile unsigned char vbytes[4];
unsigned char const volatile cvb = 7;

struct device {
  volatile unsigned char status;
  unsigned short volatile count;
  unsigned char plain;
};
struct device dev;

typedef volatile unsigned char vreg;
vreg reg;

signed char r_sc, r_cast_sc;
short r_sum, r_neg, r_cast_short, r_product;
unsigned short r_us, r_wrap, r_cast_us;
short r_sizes;
unsigned char r_pointee, r_through_vptr, r_status, r_reads, r_cvb, r_reg, r_bytes;
unsigned short r_count;
short r_vsh;

short add_short(short a, signed short b) { return a + b; }
unsigned char read_twice(volatile unsigned char *p) {
  unsigned char first = *p;
  return first + *p;
}
void bump(volatile unsigned short *counter) { *counter = *counter + 1; }

void main(void) {
  volatile unsigned char *vp;
  unsigned char * volatile pv;
  unsigned char local;
  unsigned char k;

  r_sc = sc + cs;                            /* 95 */
  r_cast_sc = (signed char)200;              /* -56 */
  r_sum = add_short(sh, ss);                 /* -1236 */
  r_neg = -shi;
  r_cast_short = (short)us;                  /* 60000 as a 16-bit signed value */
  r_product = (short)(shi * (short)3);
  r_us = us + sui;                           /* wraps at 16 bits */
  r_wrap = (unsigned short)(sh - 1);
  r_cast_us = (short unsigned)sc;            /* -5 as 16 bits */
  r_sizes = sizeof(short) * 16 + sizeof(signed char) * 4 + sizeof(unsigned short int);

  vsh = sh;
  vsh = vsh + 4;
  r_vsh = vsh;

  for (k = 0; k < 4u; k++) vbytes[k] = k * 3;
  vp = &vbytes[2];
  r_pointee = *vp;                           /* 6 */
  r_through_vptr = read_twice(vp);           /* 12 */
  local = 9;
  pv = &local;
  *pv = *pv + 1;
  r_reads = local;                           /* 10 */

  dev.status = 0x81;
  dev.count = 1000;
  dev.plain = 3;
  bump(&dev.count);
  bump(&dev.count);
  r_status = dev.status & 0x80;
  r_count = dev.count;                       /* 1002 */
  r_cvb = cvb + 1;
  reg = 0x5a;
  reg = reg ^ 0xff;
  r_reg = reg;                               /* 0xa5 */
  r_bytes = vbytes[0] + vbytes[1] + vbytes[3];
  (void)vbytes[1];
  vbytes[3];
}

#ifdef HOST
void report(void) {
  REPORT(r_sc); REPORT(r_cast_sc); REPORT(r_sum); REPORT(r_neg); REPORT(r_cast_short);
  REPORT(r_product); REPORT(r_us); REPORT(r_wrap); REPORT(r_cast_us); REPORT(r_sizes);
  REPORT(r_vsh); REPORT(r_pointee); REPORT(r_through_vptr); REPORT(r_reads); REPORT(r_status);
  REPORT(r_count); REPORT(r_cvb); REPORT(r_reg); REPORT(r_bytes);
}
#endif
