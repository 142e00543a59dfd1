/* llabs */
#include <stdlib.h>

/* Works in long long throughout, so no high bits are lost. */
long long llabs(long long n) { return n < 0 ? -n : n; }
