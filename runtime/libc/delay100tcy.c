/* delay100tcy */
#include "delay_template.h"

__VORN_DELAY_TCY(delay100tcy, 100ULL)
