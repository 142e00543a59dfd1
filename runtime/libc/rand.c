/* rand: a 32-bit linear congruential generator; its high bits are the most random, so
   the result is bits 24 to 30. The state starts as srand(1) leaves it. */
#include <stdlib.h>

#include "libc_internal.h"

unsigned long long __vorn_rand_state = 1;

int rand(void) {
  __vorn_rand_state = __vorn_rand_state * 1103515245ULL + 12345ULL;
  return (int)(__vorn_rand_state >> 24) & RAND_MAX;
}
