/* ulltoa */
#include "utoa_template.h"

/* The digit loop tests value last, so 0 still gives "0". */
__VORN_UTOA(ulltoa, unsigned long long)
