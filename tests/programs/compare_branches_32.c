/* compare_branches.c at 32 bits. */
#define WIDTH 32
#include "compare_branches.c"

#ifdef HOST
/* Built only under HOST; the 32 in each name follows WIDTH. */
void report(void) {
  REPORT(pairs_u32); REPORT(consts_u32); REPORT(pairs_s32); REPORT(consts_s32);
}
#endif
