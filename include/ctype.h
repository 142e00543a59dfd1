/* <ctype.h>: classes of characters and case conversion, for the C locale (ASCII).

   The argument is a character as an int. In the dialect an int has 8 bits, so a byte
   above 127 arrives as a negative int, and EOF (-1) is the same value as the byte 255:
   neither belongs to any class, and the conversions return both unchanged, so the two
   readings agree. Pass a char as it is; there is no need for a cast to unsigned char.
   In C's integer model (16-bit int) a byte above 127 arrives as 128 ... 255 from an
   unsigned char and as a negative value from a signed char; EOF is -1; none of these
   belongs to a class.

   A classification returns 1 when c belongs to the class and 0 when it does not. */
#ifndef _CTYPE_H
#define _CTYPE_H

/* A letter or a digit: isalpha(c) or isdigit(c). */
int isalnum(int c);

/* A letter: isupper(c) or islower(c). */
int isalpha(int c);

/* A blank within a line: ' ' or '\t'. */
int isblank(int c);

/* A control character: 0 ... 31 and 127. */
int iscntrl(int c);

/* A decimal digit: '0' ... '9'. */
int isdigit(int c);

/* A printing character other than the space: 33 ... 126. */
int isgraph(int c);

/* A lower-case letter: 'a' ... 'z'. */
int islower(int c);

/* A printing character, the space included: 32 ... 126. */
int isprint(int c);

/* A punctuation character: isgraph(c) but not isalnum(c). */
int ispunct(int c);

/* White space: ' ', '\t', '\n', '\v', '\f' and '\r'. */
int isspace(int c);

/* An upper-case letter: 'A' ... 'Z'. */
int isupper(int c);

/* A hexadecimal digit: '0' ... '9', 'a' ... 'f' and 'A' ... 'F'. */
int isxdigit(int c);

/* The lower-case letter of an upper-case c; any other c unchanged. */
int tolower(int c);

/* The upper-case letter of a lower-case c; any other c unchanged. */
int toupper(int c);

#endif
