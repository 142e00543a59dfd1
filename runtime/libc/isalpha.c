/* isalpha: setting bit 5 turns an upper-case letter into its lower-case one and
   leaves a lower-case one as it is; no other byte becomes a letter by it. */
#include <ctype.h>

int isalpha(int c) { return (unsigned char)((c | 0x20) - 'a') < 26U; }
