/* isblank: each equality as an exclusive or tested in place (see memcmp.c). */
#include <ctype.h>

int isblank(int c) {
  if (!(c ^ ' ')) return 1;
  if (!(c ^ '\t')) return 1;
  return 0;
}
