/* srand */
#include <stdlib.h>

#include "libc_internal.h"

/* Replaces the state that rand steps from, so equal seeds give equal sequences. */
void srand(unsigned int seed) { __vorn_rand_state = seed; }
