/* Blinks an LED on pin RB0 of a PIC18F452 with a 20 MHz crystal, written the way code
   for the other PIC18 compilers is written: the configuration by setting, <xc.h> for
   the device of -p, the registers' bits by name, a handler of the high-priority vector
   and delays in milliseconds. Timer 0 overflows are counted while main blinks. */
#pragma config OSC = HS, WDT = OFF, LVP = OFF
#pragma config PWRT = ON

#include <xc.h>

#define _XTAL_FREQ 20000000     /* the crystal, in Hz: __delay_ms counts with it */

volatile unsigned char ticks;   /* set by the handler, read by main */
unsigned char blinks;

void __interrupt(high_priority) timer_isr(void)
{
    if (INTCONbits.TMR0IF) {
        INTCONbits.TMR0IF = 0;
        ticks++;
    }
}

void main(void)
{
    TRISBbits.TRISB0 = 0;       /* RB0 drives the LED */
    LATBbits.LATB0 = 0;

    RCONbits.IPEN = 1;          /* priority levels: timer 0 on the high vector */
    INTCON2bits.TMR0IP = 1;
    T0CONbits.T08BIT = 1;       /* 8 bits, instruction clock, prescaler 1:64: */
    T0CONbits.T0CS = 0;         /* an overflow every 16384 cycles */
    T0CONbits.PSA = 0;
    T0CONbits.T0PS = 5;
    T0CONbits.TMR0ON = 1;
    INTCONbits.TMR0IE = 1;
    INTCONbits.GIEH = 1;

    while (blinks < 4U) {       /* 4 blinks of 2 ms on, 2 ms off: 80000 cycles */
        LATBbits.LATB0 = 1;
        __delay_ms(2);
        LATBbits.LATB0 = 0;
        __delay_ms(2);
        blinks++;
    }
    INTCONbits.GIEH = 0;
}
