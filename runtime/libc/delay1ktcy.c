/* delay1ktcy */
#include "delay_template.h"

/* With n = 5 this spends 5000 cycles; n = 0 gives 256000. */
__VORN_DELAY_TCY(delay1ktcy, __VORN_UINT32_C(1000))
