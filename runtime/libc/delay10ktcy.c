/* delay10ktcy */
#include "delay_template.h"

/* The first round delays 9987 cycles, each later one 9997. */
__VORN_DELAY_TCY(delay10ktcy, __VORN_UINT32_C(10000))
