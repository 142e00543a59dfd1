/* isupper */
#include <ctype.h>

/* 'A' to 'Z' become 0 to 25; '@' wraps to 255. */
int isupper(int c) { return (unsigned char)(c - 'A') < 26U; }
