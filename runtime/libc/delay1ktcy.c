/* delay1ktcy */
#include "delay_template.h"

__VORN_DELAY_TCY(delay1ktcy, 1000ULL)
