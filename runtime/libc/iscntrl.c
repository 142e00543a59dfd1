/* iscntrl */
#include <ctype.h>

int iscntrl(int c) {
  if (!(c ^ 127)) return 1;
  /* The cast wraps negative values high, so -1 becomes 255 and fails. */
  return (unsigned char)c < 32U;
}
