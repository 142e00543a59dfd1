/* size_t and NULL, which <stddef.h>, <string.h> and <stdlib.h> all declare: included by
   each of them, it declares the two once however many of them a program includes.

   size_t is the type of an object's size and of every byte count of the library. An
   object holds at most 65,535 bytes and an address has 16 bits, so size_t has 16 bits:
   the dialect's unsigned long (its unsigned int has 8 bits), the unsigned int of C's
   integer model (__VORN_INT16__). */
#ifndef _VORN_COMMON_H
#define _VORN_COMMON_H

#ifdef __VORN_INT16__
typedef unsigned int size_t;
#else
typedef unsigned long size_t;
#endif

#define NULL ((void *)0)

#endif
