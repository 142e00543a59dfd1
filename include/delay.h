/* <delay.h>: delays of a variable number of instruction cycles, functions of the C
   library.

       delay10tcy(n)     n times 10 instruction cycles
       delay100tcy(n)    n times 100
       delay1ktcy(n)     n times 1,000
       delay10ktcy(n)    n times 10,000
       delay100ktcy(n)   n times 100,000
       delay1mtcy(n)     n times 1,000,000

   n = 0 counts as 256 (delay10tcy(0) asks for 2,560 cycles), as the counter wraps. A
   call takes exactly that many cycles from the first instruction that pushes n to the
   one after the call, its return and the removal of n included, when the push takes
   two cycles: a constant from 1 to 254, or a global or static byte (one movff). The
   constants 0 and 255 (one clrf or setf), or a constant W already holds, are pushed in
   one: a cycle fewer. An n computed takes what computing it takes on top. An interrupt
   taken meanwhile adds its handler's time. They change W and R0+0 .. R0+3.
   For a constant count, __delay(cycles) of <xc.h> (a built-in, any count up to
   4294967295) spends it in place, without a call. docs/delays.md has the details. */
#ifndef _DELAY_H
#define _DELAY_H

void delay10tcy(unsigned char n);
void delay100tcy(unsigned char n);
void delay1ktcy(unsigned char n);
void delay10ktcy(unsigned char n);
void delay100ktcy(unsigned char n);
void delay1mtcy(unsigned char n);

#endif
