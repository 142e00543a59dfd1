/* <stddef.h>: the types of sizes and pointer differences, NULL and offsetof.

   size_t      unsigned long, 16 bits: any object's size (see _vorn_common.h)
   ptrdiff_t   long, 16 bits: the difference of two pointers into one object

   There is no wchar_t: the dialect has no wide characters. */
#ifndef _STDDEF_H
#define _STDDEF_H

#include <_vorn_common.h>

typedef long ptrdiff_t;

/* offsetof(type, member): the byte offset of member in the structure or union type, a
   constant of type size_t. */
#define offsetof(type, member) ((size_t) & ((type *)0)->member)

#endif
