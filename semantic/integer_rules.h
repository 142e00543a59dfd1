// The integer model a translation unit is compiled in, which the compile run sets from
// its options. The dialect's (the default): char and int 8 bits, long 16, long32 32, no
// integer promotions. C's (-std=c99, -std=c89): char 8 bits, short and int 16, long 32,
// with C's integer promotions and usual arithmetic conversions. C's model is made of
// the dialect's kinds: int is kindLong, unsigned int kindUnsignedLong, long kindLong32;
// kindInt and kindUnsignedInt are never declared there, and serve the compiler alone
// (a one-byte shift count).
#pragma once

#include <cstdint>

#include "semantic/type.h"

namespace vorn {

struct IntegerRules {
  bool cIntegers = false;     // C's model
  bool unsignedChar = false;  // plain char is unsigned (-funsigned-char)
};

const IntegerRules& integerRules();
void setIntegerRules(const IntegerRules& rules);

inline bool cIntegerModel() { return integerRules().cIntegers; }
// The kind of `int`, of a comparison's value and of a character constant.
uint32_t intKind();
// The kind of plain `char`.
uint32_t plainCharKind();

// C's integer promotion in C's model: an integer type narrower than int (char, unsigned
// char, an enumeration) becomes int; any other type, and every type in the dialect, is
// given back as it is.
Ctype promotedType(const Ctype& t);
// The type of an arithmetic operation on two integer types (null otherwise): of the
// promoted types the wider one; of two as wide the first when it is unsigned, else the
// second. On promoted types this is C's usual arithmetic conversion, as a wider type
// of this target holds every value of a narrower one.
Ctype usualArithmeticType(const Ctype& a, const Ctype& b);

}  // namespace vorn
