/* The device header: a port set through its header name, timer 0's overflow flag polled
   through its bit mask, a register pair read as one 2-byte value, and a configuration
   word given by gputils' option names and read back from program memory. */
#include <p18f452.h>
#include "vorn_test.h"

#pragma _CONFIG2H _WDT_OFF_2H & _WDTPS_32_2H

u8 port_read, lat_read, flag_before, flag_seen, polls_enough, config2h;
u16 polls, pair;

void main(void) {
  TRISB = 0;                                    /* PORTB: all outputs */
  LATB = 0xa5;
  port_read = PORTB;
  lat_read = LATB;

  T0CON = 0;
  TMR0L = 0;
  INTCON = INTCON & ~TMR0IF_MASK;
  flag_before = INTCON & TMR0IF_MASK;
  T0CON = TMR0ON_MASK | T08BIT_MASK | PSA_MASK;  /* 8 bits, no prescaler: 256 cycles */
  polls = 0;
  while (!(INTCON & TMR0IF_MASK))
    polls++;
  T0CON = 0;
  flag_seen = (INTCON & TMR0IF_MASK) == TMR0IF_MASK;
  polls_enough = polls > 5u && polls < 256u;

  T1CON = 0;                                    /* stopped: TMR1 holds what is written */
  TMR1H = 0x12;
  TMR1L = 0x34;
  pair = TMR1;

  TBLPTRU = 0x30;                               /* CONFIG2H at 0x300003 */
  TBLPTRH = 0x00;
  TBLPTRL = 0x03;
  __asm__("\ttblrd*");
  config2h = TABLAT;
}
