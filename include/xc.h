/* <xc.h>: the header that programs written for the other PIC18 compilers include first.

   It includes the special-function registers of the device given with -p (vorn -p
   p18f452 includes <p18f452.h>), and an unknown device is an #error. With the
   oscillator's frequency in Hz defined first, it gives the time delays:

       #define _XTAL_FREQ 20000000
       #include <xc.h>
       ...
       __delay_ms(250);      250 ms: 1,250,000 instruction cycles at 20 MHz
       __delay_us(10);       10 us: 50 cycles
       __delay(1000UL);      1000 instruction cycles, with no frequency

   Each is a statement of its own with a constant count, spent in place by loops of
   exactly that many instruction cycles (4 oscillator periods each); a time is rounded
   up to whole cycles, so the delay is never shorter than asked. An interrupt taken
   during a delay lengthens it by the handler's time. docs/delays.md has the details,
   and <delay.h> delays of a variable count. */
#ifndef _XC_H
#define _XC_H

#include <_vorn_device.h>

/* __vorn_delay_us and __vorn_delay_ms are vorn's built-ins; they name an undefined
   _XTAL_FREQ in their message. */
#define __delay_us(n) __vorn_delay_us(_XTAL_FREQ, n)
#define __delay_ms(n) __vorn_delay_ms(_XTAL_FREQ, n)

#endif
