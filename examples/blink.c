/* A first program for the PIC18F452: configuration from pragmas, a counter in RAM. */
#pragma _CONFIG1H 0x22
#pragma _CONFIG2H 0x00
#pragma _CONFIG4L 0x81

char counter;

void main(void)
{
    for (;;)
        counter = counter + 1;
}
