/* An __interrupt__ function run by timer 0 in the high-priority vector: main starts the
   timer (8 bits, prescaler 1:8: an overflow every 2048 cycles), enables the interrupt and
   waits for five overflows while it does 2-byte arithmetic and calls a function whose
   12-byte frame is reserved in a non-interruptible section; the handler must disturb none
   of it. Then main stops the timer and checks its own sums. */
#include "vorn_test.h"

u8 RCON@0xFD0;
u8 T0CON@0xFD5;
u8 TMR0L@0xFD6;
u8 INTCON@0xFF2;

u8 ticks, seen, sums_agree, frames_agree;
u16 spins, doubled, framed;

__interrupt__ void hi_pri_ISR(void) {
  INTCON = INTCON & 0xfb;        /* TMR0IF */
  ticks++;
}

/* 3 * n, the long way round through a local array */
u16 thrice(u16 n) {
  u16 parts[6];
  u8 k;
  for (k = 0; k < 6u; k++) parts[k] = n;
  return parts[0] + parts[3] + parts[5];
}

void main(void) {
  ticks = 0;
  spins = 0;
  doubled = 0;
  framed = 0;
  RCON = RCON | 0x80;            /* IPEN: timer 0 is high priority after reset (TMR0IP) */
  TMR0L = 0;
  T0CON = 0xc2;                  /* TMR0ON, T08BIT, internal clock, prescaler 1:8 */
  __asm__("\tmovlw 0x80\n\tmovwf IT_MASK,0");
  INTCON = 0xa0;                 /* GIEH and TMR0IE */
  while (ticks < 5u) {
    spins++;
    doubled = doubled + 0x0102lu;
    doubled = doubled - 0x0100lu;
    framed = framed + thrice(spins);
  }
  INTCON = 0;
  __asm__("\tclrf IT_MASK,0");
  T0CON = 0;
  seen = ticks;
  sums_agree = doubled == spins * 2 && spins > 1u;
  /* 3 * (1 + 2 + ... + spins) */
  frames_agree = framed == spins * (spins + 1) / 2 * 3;
}
