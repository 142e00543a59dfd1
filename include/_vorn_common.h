/* size_t and NULL, which <stddef.h>, <string.h> and <stdlib.h> all declare: included by
   each of them, it declares the two once however many of them a program includes.

   size_t is the type of an object's size and of every byte count of the library. An
   object holds at most 65,535 bytes and an address has 16 bits, so size_t is the
   dialect's 16-bit unsigned long (unsigned int has 8 bits here). */
#ifndef _VORN_COMMON_H
#define _VORN_COMMON_H

typedef unsigned long size_t;

#define NULL ((void *)0)

#endif
