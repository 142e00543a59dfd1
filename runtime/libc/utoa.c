/* utoa */
#include "utoa_template.h"

/* Base 1 skips the digit loop and leaves an empty string. */
__VORN_UTOA(utoa, unsigned int)
