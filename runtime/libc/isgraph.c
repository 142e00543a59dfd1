/* isgraph */
#include <ctype.h>

/* Accepts 33 to 126; the space wraps to 255 and fails. */
int isgraph(int c) { return (unsigned char)(c - 33) < 94U; }
