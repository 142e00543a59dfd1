/* <string.h>: blocks of bytes and strings.

   A count is a size_t (16 bits); bytes are compared as unsigned char (0 ... 255), so a
   byte above 127 is greater than every ASCII byte. A comparison returns -1, 0 or 1:
   the dialect's int has 8 bits, too few for the difference of two bytes (C's integer
   model gets the same -1, 0 or 1). Blocks given to one call
   must not overlap, except for memmove. */
#ifndef _STRING_H
#define _STRING_H

#include <_vorn_common.h>

/* Stores the byte c (converted to unsigned char) into the n bytes from s; returns s. */
void *memset(void *s, int c, size_t n);

/* Copies the n bytes from source to dest, which must not overlap; returns dest. */
void *memcpy(void *dest, const void *source, size_t n);

/* Copies the n bytes from source to dest as if through a buffer of its own: the blocks
   may overlap either way. Returns dest. */
void *memmove(void *dest, const void *source, size_t n);

/* Compares the first n bytes of a and b: -1 if a is less at the first byte that
   differs, 1 if greater, 0 if the n bytes are equal (always for n = 0). */
int memcmp(const void *a, const void *b, size_t n);

/* The first of the n bytes from s that equals c (converted to unsigned char), or NULL. */
void *memchr(const void *s, int c, size_t n);

/* The number of bytes of s before its terminating zero. */
size_t strlen(const char *s);

/* Copies s, with its terminating zero, to dest; returns dest. */
char *strcpy(char *dest, const char *source);

/* Copies at most n bytes of source to dest: the bytes up to its terminating zero,
   then zeros up to n bytes in all. dest has no terminating zero when source has n
   bytes or more before its own. Returns dest. */
char *strncpy(char *dest, const char *source, size_t n);

/* Appends source, with its terminating zero, at the end of the string dest; returns
   dest. */
char *strcat(char *dest, const char *source);

/* Appends at most n bytes of source (fewer if its terminating zero comes first) at the
   end of the string dest, then a zero; returns dest. */
char *strncat(char *dest, const char *source, size_t n);

/* Compares the strings a and b byte by byte: -1 if a is less at the first byte that
   differs (a string that ends first is less), 1 if greater, 0 if they are equal. */
int strcmp(const char *a, const char *b);

/* Compares at most the first n bytes of the strings a and b, as strcmp does. */
int strncmp(const char *a, const char *b, size_t n);

/* The first byte of s that equals c (converted to char), or NULL; c = 0 finds the
   terminating zero. */
char *strchr(const char *s, int c);

/* The last byte of s that equals c (converted to char), or NULL; c = 0 finds the
   terminating zero. */
char *strrchr(const char *s, int c);

/* The first place where the string needle occurs in the string haystack, or NULL;
   haystack itself when needle is empty. */
char *strstr(const char *haystack, const char *needle);

#endif
