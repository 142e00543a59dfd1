/* atoi */
#include <stdlib.h>

/* The value is read as a long, then narrowed to int. */
int atoi(const char *s) { return (int)strtol(s, (char **)0, 10); }
