/* Named bits of special registers: volatile unions of bit-fields at port B's fixed
   addresses, their pins set and cleared one at a time (each one bsf or bcf), a field of
   four bits stored and stepped, and the port read back through its bits, in a condition
   and as values. */
#include "vorn_test.h"

typedef union {
  u8 all;
  struct {
    u8 b0 : 1, b1 : 1, b2 : 1, b3 : 1, b4 : 1, b5 : 1, b6 : 1, b7 : 1;
  };
  struct {
    u8 low : 4, high : 4;
  };
} port_bits;

volatile port_bits TRISBbits@0xF93;
volatile port_bits LATBbits@0xF8A;
volatile port_bits PORTBbits@0xF81;
u8 r_lat, r_port, r_high, r_b3, r_stepped, r_count, r_cleared;

void main(void) {
  TRISBbits.all = 0; /* every pin an output: the port reads the latch back */
  LATBbits.all = 0;
  LATBbits.b0 = 1;
  LATBbits.b3 = 1;
  LATBbits.high = 0xa;
  LATBbits.b0 = 0;
  r_lat = LATBbits.all;
  r_port = PORTBbits.all;
  r_high = PORTBbits.high;
  r_b3 = PORTBbits.b3;
  LATBbits.low += 3;
  r_stepped = LATBbits.all;
  r_count = 0;
  while (PORTBbits.b1) {
    LATBbits.b1 = 0;
    ++r_count;
  }
  r_cleared = PORTBbits.all;
}
