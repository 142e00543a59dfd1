/* A flag that a timer 0 interrupt handler sets and main busy-waits on: the handler
   counts three overflows (8 bits, prescaler 1:8: one every 2048 cycles), then sets the
   volatile flag; main reads it again on every turn of its empty loop, and once it is set
   stops the timer and counts the bits of a table. Then the same wait through a pointer
   to volatile, which the handler clears. */
#include "vorn_test.h"

volatile u8 RCON@0xFD0;
volatile u8 T0CON@0xFD5;
volatile u8 TMR0L@0xFD6;
volatile u8 INTCON@0xFF2;

volatile u8 flag;
volatile u8 ticks;
u8 table[4] = {0x0f, 0x01, 0x80, 0xff};
u8 seen, bits, cleared, waits_ended;

__interrupt__ void hi_pri_ISR(void) {
  INTCON = INTCON & 0xfb;        /* TMR0IF */
  ticks++;
  if (ticks == 3u) flag = 1;
  if (ticks == 5u) flag = 0;
}

void main(void) {
  volatile u8 *watched = &flag;
  u8 k, b;
  flag = 0;
  ticks = 0;
  RCON = RCON | 0x80;            /* IPEN: timer 0 is high priority after reset */
  TMR0L = 0;
  T0CON = 0xc2;                  /* TMR0ON, T08BIT, internal clock, prescaler 1:8 */
  __asm__("\tmovlw 0x80\n\tmovwf IT_MASK,0");
  INTCON = 0xa0;                 /* GIEH and TMR0IE */
  while (!flag)
    ;
  seen = ticks;
  bits = 0;
  for (k = 0; k < 4u; k++)
    for (b = table[k]; b != 0u; b = b >> 1)
      bits = bits + (b & 1);
  while (*watched)
    ;
  cleared = ticks;
  INTCON = 0;
  __asm__("\tclrf IT_MASK,0");
  T0CON = 0;
  waits_ended = 1;
}

/* The results the unoptimised build must give as well; vorn alone builds the program. */
#ifdef HOST
void report(void) {
  REPORT(seen);
  REPORT(bits);
  REPORT(cleared);
  REPORT(waits_ended);
}
#endif
