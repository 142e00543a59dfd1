/* __vorn_strtou32: 119304646 * 36 + 35 is 4294967291. */
#include "strtou_template.h"

__VORN_STRTOU(__vorn_strtou32, unsigned long long, 4294967295ULL, 119304647ULL)
