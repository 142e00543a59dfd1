/* errno: cleared at start-up, like every variable without an initializer. */
#include <errno.h>

int errno;
