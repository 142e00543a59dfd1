/* __vorn_strtou32: 119304646 * 36 + 35 is 4294967291. */
#include "strtou_template.h"

/* From 119304647 on a digit may overflow: 119304647 * 36 + 35 is 4294967327. */
__VORN_STRTOU(__vorn_strtou32, __VORN_UINT32, __VORN_UINT32_C(4294967295), __VORN_UINT32_C(119304647))
