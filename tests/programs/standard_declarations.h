/* A header that declares its objects without "extern", as many do: the file that
   includes it defines them again, one of them with an initial value. */
#ifndef STANDARD_DECLARATIONS_H
#define STANDARD_DECLARATIONS_H

#include "vorn_test.h"

u8 shared_flag;
s16 shared_count;
u8 shared_table[4];

#endif
