/* <stddef.h>: the types of sizes and pointer differences, NULL and offsetof.

   size_t      16 bits, any object's size (see _vorn_common.h): unsigned long in the
               dialect, unsigned int in C's integer model (__VORN_INT16__)
   ptrdiff_t   16 bits, the difference of two pointers into one object: long, or int

   There is no wchar_t: the dialect has no wide characters. */
#ifndef _STDDEF_H
#define _STDDEF_H

#include <_vorn_common.h>

#ifdef __VORN_INT16__
typedef int ptrdiff_t;
#else
typedef long ptrdiff_t;
#endif

/* offsetof(type, member): the byte offset of member in the structure or union type, a
   constant of type size_t. */
#define offsetof(type, member) ((size_t) & ((type *)0)->member)

#endif
