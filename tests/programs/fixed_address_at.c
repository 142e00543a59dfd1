/* Fixed addresses spelled __at(address), as the other PIC18 compilers write them: after
   the name, after an array's dimension and after a function's parameters, on volatile,
   typedef'd and 2-byte variables and with a constant expression; each variable is
   written through its name and read back at its address. */
#include "vorn_test.h"

typedef unsigned char byte;

volatile u8 TRISB __at(0xF93);
u8 PORTB_copy __at(0xF81);       /* the port itself, under another name */
byte flags __at(0x100);
u8 table[4] __at(0x180);
u16 word_at __at(0x2f0 + 0x10);
u8 port_read, flags_read, table_sum, called_at;
u16 code_address;

u8 fixed_code(u8 x) __at(0x2000) { return x * 2 + 1; }

void main(void) {
  u8 k;
  TRISB = 0;                      /* every pin of port B an output */
  PORTB_copy = 0x3c;
  port_read = PORTB_copy;
  flags = 0x81;
  flags_read = flags;
  for (k = 0; k < 4u; k++) table[k] = k + 10;
  table_sum = table[0] + table[1] + table[2] + table[3];
  word_at = 0x1234;
  called_at = fixed_code(20);
  code_address = (u16)&fixed_code;
}
