/* ultoa */
#include "utoa_template.h"

/* ltoa passes its magnitudes here, with buffer moved past any sign. */
__VORN_UTOA(ultoa, unsigned long)
