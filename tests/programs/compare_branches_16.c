/* compare_branches.c at 16 bits. */
#define WIDTH 16
#include "compare_branches.c"

#ifdef HOST
/* Each name ends in the width, so these follow WIDTH. */
void report(void) {
  REPORT(pairs_u16); REPORT(consts_u16); REPORT(pairs_s16); REPORT(consts_s16);
}
#endif
