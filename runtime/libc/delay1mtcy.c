/* delay1mtcy */
#include "delay_template.h"

/* With n = 2 this spends 2000000 cycles; n = 0 gives 256000000. */
__VORN_DELAY_TCY(delay1mtcy, __VORN_UINT32_C(1000000))
