/* rand: a 32-bit linear congruential generator; its high bits are the most random, so
   the result is bits 24 to 30 (16 to 30 where int has 16 bits). The state starts as srand(1) leaves it. */
#include <stdlib.h>

#include "libc_internal.h"

__VORN_UINT32 __vorn_rand_state = 1;

int rand(void) {
  __vorn_rand_state = __vorn_rand_state * __VORN_UINT32_C(1103515245) + __VORN_UINT32_C(12345);
  return (int)(__vorn_rand_state >> __VORN_RAND_SHIFT) & RAND_MAX;
}
