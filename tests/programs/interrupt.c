/* An __interrupt__ function run by timer 0 in the high-priority vector: main starts the
   timer (8 bits, no prescaler: an overflow every 256 cycles), enables the interrupt and
   waits for five overflows while it does 2-byte arithmetic that the handler must not
   disturb; then it stops the timer and checks its own sums. */
#include "vorn_test.h"

u8 RCON@0xFD0;
u8 T0CON@0xFD5;
u8 TMR0L@0xFD6;
u8 INTCON@0xFF2;

u8 ticks, seen, sums_agree;
u16 spins, doubled;

__interrupt__ void hi_pri_ISR(void) {
  INTCON = INTCON & 0xfb;        /* TMR0IF */
  ticks++;
}

void main(void) {
  ticks = 0;
  spins = 0;
  doubled = 0;
  RCON = RCON | 0x80;            /* IPEN: timer 0 is high priority after reset (TMR0IP) */
  TMR0L = 0;
  T0CON = 0xc8;                  /* TMR0ON, T08BIT, internal clock, no prescaler */
  __asm__("\tmovlw 0x80\n\tmovwf IT_MASK,0");
  INTCON = 0xa0;                 /* GIEH and TMR0IE */
  while (ticks < 5u) {
    spins++;
    doubled = doubled + 0x0102lu;
    doubled = doubled - 0x0100lu;
  }
  INTCON = 0;
  __asm__("\tclrf IT_MASK,0");
  T0CON = 0;
  seen = ticks;
  sums_agree = doubled == spins * 2 && spins != 0;
}
