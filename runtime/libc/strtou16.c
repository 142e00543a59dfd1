/* __vorn_strtou16: 1819 * 36 + 35 is 65519. */
#include "strtou_template.h"

/* From 1820 on a digit may overflow: 1820 * 36 + 35 is 65555. */
__VORN_STRTOU(__vorn_strtou16, __VORN_UINT16, __VORN_UINT16_C(65535), __VORN_UINT16_C(1820))
