/* Counts timer 0 overflows in a high-priority interrupt handler while main waits. */
#pragma _CONFIG2H 0x00

unsigned char T0CON@0xFD5;
unsigned char INTCON@0xFF2;
unsigned char INTCON2@0xFF1;
unsigned char RCON@0xFD0;
unsigned char TMR0L@0xFD6;

unsigned char overflows;
unsigned long waited;

__interrupt__ void hi_pri_ISR(void)
{
    if (INTCON & 0x04) {        /* TMR0IF */
        INTCON = INTCON & 0xFB;
        overflows++;
    }
}

void main(void)
{
    RCON = RCON | 0x80;         /* IPEN: priority levels */
    INTCON2 = INTCON2 | 0x04;   /* TMR0IP: timer 0 is high priority */
    T0CON = 0xC7;               /* on, 8 bits, prescaler 1:256 */
    INTCON = 0xA0;              /* GIEH and TMR0IE */
    while (overflows < 3U)
        waited++;
    INTCON = 0;
}
