/* isprint */
#include <ctype.h>

/* Accepts 32 to 126: the space gives 0, '~' gives 94. */
int isprint(int c) { return (unsigned char)(c - 32) < 95U; }
