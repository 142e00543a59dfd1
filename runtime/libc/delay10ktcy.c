/* delay10ktcy */
#include "delay_template.h"

__VORN_DELAY_TCY(delay10ktcy, 10000ULL)
