/* atol */
#include <stdlib.h>

/* Base 10 is fixed, so a leading 0 never selects octal. */
long atol(const char *s) { return strtol(s, (char **)0, 10); }
