/* Toggles pin RB0 of a PIC18F452 ten times and counts the rising edges it made. */
#pragma _CONFIG2H _WDT_OFF_2H      /* gputils' name of the option: the watchdog off */

#include <p18f452.h>

unsigned char edges;

void pause(unsigned char n)
{
    while (n != 0)
        n--;
}

void main(void)
{
    unsigned char k;
    TRISB = ~TRISB0_MASK;       /* RB0 drives, the other pins listen */
    PORTB = 0;
    for (k = 0; k < 20U; k++) {
        PORTB = PORTB ^ RB0_MASK;
        if (PORTB & RB0_MASK)
            edges++;
        pause(50U);
    }
}
