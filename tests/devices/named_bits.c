/* Special registers of the PIC18F452 written and read through the names of their bits:
   a port pin made an output and driven both ways, its level read back from the port,
   a field of several bits (the timer 0 prescaler), an alternate name of a bit, and timer
   0's overflow flag cleared, polled until the timer sets it, and cleared again. */
#include <p18f452.h>

unsigned char tris_after, lat_set, lat_cleared, pin_high, pin_low, port_field;
unsigned char t0con_after, prescaler, flag_before, flag_seen, alternate_seen, flag_cleared;
unsigned long polls;

void main(void)
{
    TRISB = 0xff;
    LATB = 0;
    TRISBbits.TRISB0 = 0;
    TRISBbits.TRISB3 = 0;
    tris_after = TRISB;                 /* 0xf6 */

    LATBbits.LATB0 = 1;
    LATBbits.LATB3 = 1;
    lat_set = LATB;                     /* 0x09 */
    pin_high = 0;
    if (PORTBbits.RB0)
        pin_high = 1;
    port_field = PORTBbits.RB & 0x09;   /* RB0..RB7 as one field; the driven pins: 0x09 */
    LATBbits.LATB0 = 0;
    lat_cleared = LATB;                 /* 0x08 */
    pin_low = 1;
    if (!PORTBbits.RB0)
        pin_low = 0;

    T0CON = 0;
    T0CONbits.T0PS = 5;
    T0CONbits.PSA = 1;                  /* no prescaler: an overflow every 256 cycles */
    T0CONbits.T08BIT = 1;
    t0con_after = T0CON;                /* 0x4d */
    prescaler = T0CONbits.T0PS;         /* 5 */

    TMR0L = 0;
    INTCONbits.TMR0IF = 0;
    flag_before = INTCONbits.TMR0IF;
    T0CONbits.TMR0ON = 1;
    polls = 0;
    while (!INTCONbits.TMR0IF)
        polls++;
    T0CONbits.TMR0ON = 0;
    flag_seen = INTCONbits.TMR0IF;
    alternate_seen = INTCONbits.T0IF;   /* the same bit */
    INTCONbits.T0IF = 0;
    flag_cleared = INTCON & TMR0IF_MASK;
}
