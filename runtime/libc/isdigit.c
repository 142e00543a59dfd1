/* isdigit: one unsigned comparison of the distance from '0'. */
#include <ctype.h>

int isdigit(int c) { return (unsigned char)(c - '0') < 10U; }
