/* Both interrupt priorities at once: timer 0 in the high-priority vector, timer 1 in the
   low-priority one (TMR1IP cleared), each counted by its own __interrupt__ function while
   main waits for three overflows of timer 1 and keeps a 2-byte sum of its own. */
#include "vorn_test.h"

u8 PIR1@0xF9E;
u8 PIE1@0xF9D;
u8 IPR1@0xF9F;
u8 RCON@0xFD0;
u8 T0CON@0xFD5;
u8 T1CON@0xFCD;
u8 TMR1H@0xFCF;
u8 INTCON@0xFF2;

u8 high_ticks, low_ticks, low_seen, high_enough, sum_agrees;
u16 spins, sum;

__interrupt__ void hi_pri_ISR(void) {
  INTCON = INTCON & 0xfb;        /* TMR0IF */
  high_ticks++;
}

__interrupt__ void lo_pri_ISR(void) {
  PIR1 = PIR1 & 0xfe;            /* TMR1IF */
  low_ticks++;
}

void main(void) {
  high_ticks = 0;
  low_ticks = 0;
  spins = 0;
  sum = 0;
  RCON = RCON | 0x80;            /* IPEN */
  IPR1 = IPR1 & 0xfe;            /* timer 1 low priority; timer 0 stays high (TMR0IP) */
  PIE1 = 0x01;                   /* TMR1IE */
  TMR1H = 0xf0;                  /* the first overflow of timer 1 after 4096 cycles */
  T1CON = 0x01;                  /* TMR1ON, 1:1: then one every 65536 cycles */
  T0CON = 0xc3;                  /* timer 0: 8 bits, prescaler 1:16, every 4096 cycles */
  __asm__("\tmovlw 0xe0\n\tmovwf IT_MASK,0");
  INTCON = 0xe0;                 /* GIEH, GIEL and TMR0IE */
  while (low_ticks < 2u) {
    spins++;
    sum = sum + 3;
  }
  INTCON = 0;
  __asm__("\tclrf IT_MASK,0");
  T0CON = 0;
  T1CON = 0;
  low_seen = low_ticks;
  /* 4096 + 65536 cycles pass before the second low-priority tick: 17 periods of timer 0,
     give or take the few cycles between starting the two timers */
  high_enough = high_ticks >= 16u && high_ticks <= 18u;
  sum_agrees = sum == spins * 3;
}
