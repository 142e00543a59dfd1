/* delay100ktcy */
#include "delay_template.h"

__VORN_DELAY_TCY(delay100ktcy, 100000ULL)
