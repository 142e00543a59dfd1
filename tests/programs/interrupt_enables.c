/* Interrupts enabled the usual way, through INTCON alone, stay enabled across the
   sections that move the stack pointer with the global enables off (a function with
   12 bytes of locals has one at its entry and one at its exit); interrupts disabled stay
   disabled; a program that sets IT_MASK gets its bits set by the next section, as
   before. */
#include "vorn_test.h"

u8 RCON@0xFD0;
u8 T0CON@0xFD5;
u8 INTCON@0xFF2;

u8 ticks;
u8 usual_way, usual_enables, while_off, off_enables, by_mask, mask_enables;
u16 spin;

__interrupt__ void hi_pri_ISR(void) {
  INTCON = INTCON & 0xfb;        /* TMR0IF */
  ticks++;
}

/* 12 bytes of locals */
u8 framed(u8 x) {
  u8 parts[12];
  u8 k, sum;
  for (k = 0; k < 12u; k++) parts[k] = x + k;
  sum = 0;
  for (k = 0; k < 12u; k++) sum = sum + parts[k];
  return sum;
}

/* Spins long enough for a few overflows of timer 0 (one every 256 cycles). */
u8 ticks_after_spinning(void) {
  ticks = 0;
  for (spin = 0; spin < 200u; spin++)
    ;
  return ticks;
}

void main(void) {
  RCON = RCON | 0x80;            /* IPEN; timer 0 is high priority (TMR0IP) */
  T0CON = 0xc8;                  /* TMR0ON, T08BIT, no prescaler */

  INTCON = 0xa0;                 /* GIEH and TMR0IE; IT_MASK stays 0 */
  framed(1);
  usual_way = ticks_after_spinning() >= 3u;
  usual_enables = INTCON & 0xc0;

  INTCON = 0x20;                 /* TMR0IE only */
  framed(2);
  while_off = ticks_after_spinning();
  off_enables = INTCON & 0xc0;

  __asm__("\tmovlw 0x80\n\tmovwf IT_MASK,0");
  framed(3);                     /* its section sets GIEH */
  by_mask = ticks_after_spinning() >= 3u;
  mask_enables = INTCON & 0xc0;

  INTCON = 0;
  __asm__("\tclrf IT_MASK,0");
  T0CON = 0;
}
