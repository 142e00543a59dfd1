/* delay100tcy */
#include "delay_template.h"

/* The first round delays 87 cycles, each later one 97. */
__VORN_DELAY_TCY(delay100tcy, __VORN_UINT32_C(100))
