/* __asm__ statements between C statements: assembly writes a global that C reads, changes
   in place a value that C wrote, and changes W, which C must not then trust as holding the
   constant it loaded before. */
#include "vorn_test.h"

u8 from_asm, changed, before, after, both;
u16 word;

void main(void) {
  __asm__("\tmovlw 0x2a\n\tmovff WREG,C18_from_asm");
  changed = 0x40;
  __asm__("\tmovlb HIGH(C18_changed)\n\tincf C18_changed,F,1\n\trlncf C18_changed,F,1");
  word = 0x12ff;
  __asm__("\tmovlb HIGH(C18_word)\n\tincf C18_word,F,1\n\tmovlw 0\n\taddwfc C18_word+1,F,1");
  before = 5;
  __asm__("\tmovlw 9");
  after = 5;                /* W now holds 9: the 5 must be loaded again */
  both = from_asm + changed;
}
