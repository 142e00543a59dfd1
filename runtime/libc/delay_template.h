/* The delays of <delay.h> beyond ten cycles, one definition for all:
   __VORN_DELAY_TCY(name, cycles) defines

     void name(unsigned char n)

   which spends n times cycles instruction cycles (256 times for n = 0), counted from the
   push of a constant n by its caller to the caller's removal of it. The byte n is at
   INDF0 (the function has no locals); it is counted down in R0+3, each round a delay of
   cycles - 3 and the decfsz and bra that count. The first round is the delay before the
   count instead, cycles less the 13 cycles the call, the copy of n, the first count and
   the return take. The delays use W and R0+0 .. R0+2 (codegen/delays.cpp). */
#ifndef _VORN_DELAY_TEMPLATE_H
#define _VORN_DELAY_TEMPLATE_H

#include <delay.h>

#include "libc_internal.h"

#define __VORN_DELAY_TCY(name, cycles)                                   \
  void name(unsigned char n) {                                           \
    __delay((cycles) - __VORN_UINT32_C(13));                              \
    __asm__("\tmovff INDF0,R0+3\n\tbra " #name "_count\n" #name "_round"); \
    __delay((cycles) - __VORN_UINT32_C(3));                               \
    __asm__(#name "_count\n\tdecfsz R0+3,F,0\n\tbra " #name "_round");   \
  }

#endif
