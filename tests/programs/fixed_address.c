/* Variables at fixed addresses: port B's direction, latch and port registers (access bank
   special registers) written and read back directly and through a pointer, 2- and 4-byte
   variables at fixed places in a banked RAM page, and a function placed at a fixed address. */
#include "vorn_test.h"

u8 TRISB@0xF93;
u8 LATB@0xF8A;
u8 PORTB@0xF81;
u16 word_at@0x300;
u32 long_at@0x3fe;       /* its bytes straddle the bank boundary at 0x400 */
u8 tris_read, port_read, lat_read, through_pointer, called_at;
u16 word_read, code_address;
u32 long_read;

u8 fixed_code@0x2000(u8 x) { return x * 2 + 1; }

void main(void) {
  u8* p;
  TRISB = 0x0f;
  tris_read = TRISB;
  TRISB = 0;                /* every pin of port B an output: the port reads the latch back */
  PORTB = 0xa5;
  port_read = PORTB;
  LATB = LATB ^ 0xff;
  lat_read = LATB;
  p = &LATB;
  *p = *p | 0x81;
  through_pointer = PORTB;
  word_at = 0x1234;
  word_at = word_at + 0x0102lu;
  word_read = word_at;
  long_at = 0x89abcdef;
  long_at++;
  long_read = long_at;
  called_at = fixed_code(20);
  code_address = (u16)&fixed_code;
}
