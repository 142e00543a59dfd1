/* atoll */
#include <stdlib.h>

/* Uses strtoll, since strtol's long could not hold every result. */
long long atoll(const char *s) { return strtoll(s, (char **)0, 10); }
