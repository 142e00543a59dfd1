/* A timer 0 interrupt that calls a function while main works in nested calls with 16-bit
   arithmetic: the handler's context and frame land on top of wherever main is. */
#include <p18f452.h>

unsigned char ticks;
unsigned long total;

unsigned char bump(unsigned char v) { return v + 1; }

__interrupt__ void hi_pri_ISR(void)
{
    INTCON = INTCON & ~TMR0IF_MASK;
    ticks = bump(ticks);
}

unsigned long mix(unsigned long a, unsigned long b) {
    unsigned long t[3];
    t[0] = a; t[1] = b; t[2] = a + b;
    return t[0] + t[1] + t[2];
}

unsigned long work(unsigned long n) {
    unsigned long s = 0;
    unsigned char i;
    for (i = 0; i < 4u; i++) s = s + mix(n, s);
    return s;
}

void main(void)
{
    T0CON = TMR0ON_MASK | T08BIT_MASK;   /* 8 bits, no prescaler: an overflow every 256 cycles */
    INTCON = GIEH_MASK | TMR0IE_MASK;
    while (ticks < 20u)
        total = total + work(ticks);
    INTCON = 0;
}
