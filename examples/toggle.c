/* Toggles pin RB0 of a PIC18F452 ten times and counts the rising edges it made. */
#pragma _CONFIG2H 0x00

unsigned char PORTB@0xF81;
unsigned char TRISB@0xF93;

unsigned char edges;

void pause(unsigned char n)
{
    while (n != 0)
        n--;
}

void main(void)
{
    unsigned char k;
    TRISB = 0xFE;               /* RB0 drives, the other pins listen */
    PORTB = 0;
    for (k = 0; k < 20U; k++) {
        PORTB = PORTB ^ 0x01;
        if (PORTB & 0x01)
            edges++;
        pause(50U);
    }
}
