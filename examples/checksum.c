/* A Fletcher-16 checksum over a table of bytes, as a boot loader checks a block. */
#pragma _CONFIG2H _WDT_OFF_2H      /* gputils' name of the option: the watchdog off */

unsigned char block[] = {
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
    0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80,
    0xFF, 0xFE, 0xFD, 0xFC, 0xAA, 0x55, 0x00, 0x99,
};

unsigned long checksum;

unsigned long fletcher16(unsigned char *data, unsigned char count)
{
    unsigned long sum1, sum2;
    sum1 = 0;
    sum2 = 0;
    while (count != 0) {
        sum1 = (sum1 + *data++) % 255UL;
        sum2 = (sum2 + sum1) % 255UL;
        count--;
    }
    return (sum2 << 8) | sum1;
}

void main(void)
{
    checksum = fletcher16(block, sizeof(block));
}
