/* delay10tcy: n times 10 instruction cycles (2560 for n = 0), counted from the push of
   a constant n by the caller to the caller's removal of it: the push (2), the call (2),
   the load of n (1), n - 1 rounds of 10, the last count (2), the return (2) and the
   removal (1). n is at INDF0 and is counted down in W; the rounds are padded without W.
   The function returns from within the loop, so that no jump lengthens the last round. */
#include <delay.h>

void delay10tcy(unsigned char n) {
  __asm__("\tmovf INDF0,W,0\n"
          "delay10tcy_count\n"
          "\tdecfsz WREG,F,0\n"
          "\tbra delay10tcy_round\n"
          "\treturn 0\n"
          "delay10tcy_round\n"
          "\tbra $+2\n"
          "\tbra $+2\n"
          "\tnop\n"
          "\tbra delay10tcy_count");
}
