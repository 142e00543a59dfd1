/* Counts timer 0 overflows in a high-priority interrupt handler while main waits. */
#pragma _CONFIG2H _WDT_OFF_2H      /* gputils' name of the option: the watchdog off */

#include <p18f452.h>

unsigned char overflows;
unsigned long waited;

__interrupt__ void hi_pri_ISR(void)
{
    if (INTCON & TMR0IF_MASK) {
        INTCON = INTCON & ~TMR0IF_MASK;
        overflows++;
    }
}

void main(void)
{
    RCON = RCON | IPEN_MASK;            /* priority levels */
    INTCON2 = INTCON2 | TMR0IP_MASK;    /* timer 0 is high priority */
    T0CON = TMR0ON_MASK | T08BIT_MASK | T0PS2_MASK | T0PS1_MASK | T0PS0_MASK;  /* 1:256 */
    INTCON = GIEH_MASK | TMR0IE_MASK;
    while (overflows < 3U)
        waited++;
    INTCON = 0;
}
