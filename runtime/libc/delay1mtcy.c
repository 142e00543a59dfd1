/* delay1mtcy */
#include "delay_template.h"

__VORN_DELAY_TCY(delay1mtcy, 1000000ULL)
