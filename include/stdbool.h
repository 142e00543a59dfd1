/* <stdbool.h>: bool, true and false.

   The dialect has no _Bool of its own: bool is an unsigned char. It holds 0 and 1 as a
   truth value does when it is given one (a comparison, !, && or ||: `b = x != 0`), but
   an assignment of another number keeps that number's low byte (`b = 256L` stores 0,
   `b = 2` stores 2), where a real _Bool would store 1. */
#ifndef _STDBOOL_H
#define _STDBOOL_H

typedef unsigned char _Bool;

#define bool _Bool
#define true 1
#define false 0
#define __bool_true_false_are_defined 1

#endif
