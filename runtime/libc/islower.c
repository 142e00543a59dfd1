/* islower */
#include <ctype.h>

/* 'a' to 'z' become 0 to 25; smaller characters wrap high. */
int islower(int c) { return (unsigned char)(c - 'a') < 26U; }
