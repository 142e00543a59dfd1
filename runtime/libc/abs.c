/* abs */
#include <stdlib.h>

/* Negates a negative n; zero and positive values pass unchanged. */
int abs(int n) { return n < 0 ? -n : n; }
