/* delay100ktcy */
#include "delay_template.h"

/* With n = 3 this spends 300000 cycles; n = 0 gives 25600000. */
__VORN_DELAY_TCY(delay100ktcy, __VORN_UINT32_C(100000))
