/* __vorn_assert_failed: what a failed assert calls (see <assert.h>). Interrupts go off
   first, so that no handler runs on; then the line is recorded and the processor stays
   in a loop that a simulator can stop at by its label. The loop clears the watchdog:
   a program that runs it would otherwise reset and start again. */
#include <assert.h>

#include "libc_internal.h"

__VORN_UINT16 __vorn_assert_line;

int __vorn_assert_failed(__VORN_UINT16 line) {
  __asm__("\tmovlw 0x3f\n\tandwf INTCON,F,0");
  __vorn_assert_line = line;
  __asm__("__vorn_assert_stop\n\tclrwdt\n\tbra __vorn_assert_stop");
  return 0;
}
