/* __vorn_strtou16: 1819 * 36 + 35 is 65519. */
#include "strtou_template.h"

__VORN_STRTOU(__vorn_strtou16, unsigned long, 65535UL, 1820UL)
