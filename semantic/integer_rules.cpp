/*
 * Keeps one integer model for the whole process; each answer follows the model set when the call
 * is made.
 */
#include "semantic/integer_rules.h"

namespace vorn {

namespace {
IntegerRules theRules;
}  // namespace

const IntegerRules& integerRules() { return theRules; }
void setIntegerRules(const IntegerRules& rules) { theRules = rules; }

uint32_t intKind() { return theRules.cIntegers ? kindLong : kindInt; }

uint32_t plainCharKind() { return theRules.unsignedChar ? kindUnsignedChar : kindChar; }

Ctype promotedType(const Ctype& t) {
  if (!theRules.cIntegers || !t || !t->isInteger() || t->sizeInBits() >= 16) return t;
  return Ctype::make(kindLong);
}

Ctype usualArithmeticType(const Ctype& first, const Ctype& second) {
  if (!first || !second || !first->isInteger() || !second->isInteger()) return Ctype();
  const Ctype a = promotedType(first), b = promotedType(second);
  // For unsigned char with char, C's model promotes both to the signed 16-bit kindLong; the
  // dialect leaves both at 8 bits, so the unsigned one wins.
  if (a->sizeInBits() != b->sizeInBits()) return a->sizeInBits() > b->sizeInBits() ? a : b;
  return a->isUnsigned() ? a : b;
}

}  // namespace vorn
