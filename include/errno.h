/* <errno.h>: errno, the error number the library sets, and the numbers it sets it to.

   Only strtol, strtoul, strtoll and strtoull set errno (to ERANGE); no function of the
   library clears it. Start-up clears it. */
#ifndef _ERRNO_H
#define _ERRNO_H

extern int errno;

#define EDOM 33
#define ERANGE 34

#endif
