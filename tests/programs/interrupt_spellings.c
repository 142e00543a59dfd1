/* Interrupt handlers named freely and given their vectors by the other PIC18 compilers'
   spellings: timer 0 in the high-priority vector, timer 1 in the low-priority one
   (TMR1IP cleared), each counted by its handler while main waits for two overflows of
   timer 1 and keeps a 2-byte sum of its own. HIGH_HANDLER and LOW_HANDLER, the heads of
   the two handlers, are defined before this text to try each spelling; main also takes
   the address of each handler, the entry its vector reaches. */
#include "vorn_test.h"

#ifndef HIGH_HANDLER
#define HIGH_HANDLER void __interrupt() timer0_tick(void)
#define LOW_HANDLER void __interrupt(low_priority) timer1_tick(void)
#endif

u8 PIR1 __at(0xF9E);
u8 PIE1 __at(0xF9D);
u8 IPR1 __at(0xF9F);
u8 RCON __at(0xFD0);
u8 T0CON __at(0xFD5);
u8 T1CON __at(0xFCD);
u8 TMR1H __at(0xFCF);
u8 INTCON __at(0xFF2);

u8 high_ticks, low_ticks, low_seen, high_enough, sum_agrees;
u16 spins, sum, high_entry, low_entry;

HIGH_HANDLER {
  INTCON = INTCON & 0xfb;        /* TMR0IF */
  high_ticks++;
}

LOW_HANDLER {
  PIR1 = PIR1 & 0xfe;            /* TMR1IF */
  low_ticks++;
}

void main(void) {
  high_ticks = 0;
  low_ticks = 0;
  spins = 0;
  sum = 0;
  high_entry = (u16)&timer0_tick;
  low_entry = (u16)&timer1_tick;
  RCON = RCON | 0x80;            /* IPEN */
  IPR1 = IPR1 & 0xfe;            /* timer 1 low priority; timer 0 stays high (TMR0IP) */
  PIE1 = 0x01;                   /* TMR1IE */
  TMR1H = 0xf0;                  /* the first overflow of timer 1 after 4096 cycles */
  T1CON = 0x01;                  /* TMR1ON, 1:1: then one every 65536 cycles */
  T0CON = 0xc3;                  /* timer 0: 8 bits, prescaler 1:16, every 4096 cycles */
  INTCON = 0xe0;                 /* GIEH, GIEL and TMR0IE */
  while (low_ticks < 2u) {
    spins++;
    sum = sum + 3;
  }
  INTCON = 0;
  T0CON = 0;
  T1CON = 0;
  low_seen = low_ticks;
  /* 4096 + 65536 cycles pass before the second low-priority tick: 17 periods of timer 0,
     give or take the few cycles between starting the two timers */
  high_enough = high_ticks >= 16u && high_ticks <= 18u;
  sum_agrees = sum == spins * 3;
}
