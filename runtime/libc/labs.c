/* labs */
#include <stdlib.h>

/* The comparison and the negation are both done in long. */
long labs(long n) { return n < 0 ? -n : n; }
