/* Toggles pin RB0 of a PIC18F452 ten times and counts the rising edges it made, through
   the names its device header gives the pins' bits. */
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
    TRISBbits.TRISB0 = 0;       /* RB0 drives, the other pins listen */
    LATBbits.LATB0 = 0;
    for (k = 0; k < 20U; k++) {
        LATBbits.LATB0 ^= 1;    /* the pin's latch, not the level read back */
        if (PORTBbits.RB0)
            edges++;
        pause(50U);
    }
}
