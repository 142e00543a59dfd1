// C types of the compiled program and the counted handle that shares them.
//
// A type is a small tree: a kind, a few attributes and, for pointers, arrays and functions,
// the type it is derived from (`subtype`). Types are shared: one object may be the subtype
// of several types and the type of several entities and expression nodes, so completing a
// structure, giving an array its dimension or making a function an interrupt function in
// place is seen by every holder. Sizes are those of the PIC18 target: char and int are
// 8 bits, long 16, long32 32, pointers 16. C's integer model (semantic/integer_rules.h)
// makes its int of kindLong and its long of kindLong32; messages and the dump then spell
// the kinds by that model's words.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "semantic/counted_handle.h"

namespace vorn {

class type;
class Centity;  // semantic/entity.h: include it to work with function parameters

// The kinds of type; tables in type.cpp are indexed by these values.
enum TypeKind : uint32_t {
  kindVoid = 0,
  kindChar = 1,               // signed, 8 bits
  kindUnsignedChar = 2,
  kindInt = 3,                // signed, 8 bits
  kindUnsignedInt = 4,
  kindLong = 5,               // signed, 16 bits
  kindUnsignedLong = 6,
  kindLong32 = 7,             // signed, 32 bits ("long long" too)
  kindUnsignedLong32 = 8,
  kindUnused = 9,             // never created
  kindPointer = 10,           // 16 bits
  kindArray = 11,
  kindFunction = 12,
  kindInterruptFunction = 13,
  kindStruct = 14,
  kindUnion = 15,
  kindEnum = 16,
  kindEnumConstant = 17,      // the type of an enumerator; dimension holds its value
};

inline constexpr char kXctypeSource[] = "xctype";

// The handle through which every type is reached.
class Ctype : public CountedHandle<type, kXctypeSource> {
 public:
  using CountedHandle::CountedHandle;
  using CountedHandle::operator=;
  Ctype() = default;
  Ctype(const Ctype&) = default;
  Ctype& operator=(const Ctype&) = default;
  virtual ~Ctype() = default;

  // A fresh type with no subtype, parameters or members and an empty tag, held by this
  // one handle (refCount 1).
  static Ctype make(uint32_t kind, int32_t dimension = 0, bool isConst = false);
  // A fresh pointer, array or function type over `subtype` (pointee, element, result).
  static Ctype derive(uint32_t kind, const Ctype& subtype, int32_t dimension = 0);
};

// One member of a struct or union. A bit-field is a member with a width: it holds
// bits bitOffset .. bitOffset + bitWidth - 1 (bit 0 the least significant) of the unit
// at `offset`, an object of its declared type. A bit-field without a name is padding.
struct Member {
  int32_t offset = 0;  // bytes from the start of the structure (a bit-field: its unit's)
  Ctype memberType;
  std::string memberName;
  int32_t bitOffset = 0;  // a bit-field's lowest bit in its unit
  int32_t bitWidth = 0;   // a bit-field's number of bits; 0 for any other member
  bool isBitField() const { return bitWidth > 0; }
  // A bit-field placed in the unit of the bit-field `before` it.
  bool sharesUnitWith(const Member& before) const {
    return isBitField() && before.isBitField() && offset == before.offset;
  }
};

class type {
 public:
  type(uint32_t kind, int32_t dimension, bool isConst);
  virtual ~type();
  // C declaration text around `declarator` and `name`: spelling a pointer to int for the
  // label "formal" gives "int *formal", an array of 5 char named s gives "char s[5]".
  // The const flag is not shown; volatile is, before the word of a basic type and after
  // the "*" of a pointer ("volatile char * volatile p").
  virtual std::string spell(const std::string& declarator, const std::string& name) const;

  type(const type&) = delete;
  type& operator=(const type&) = delete;

  // Kind tests: they look at the kind only.
  bool isVoid() const;
  bool isInteger() const;        // the eight integer kinds, enum, enum constant
  bool isSigned() const;
  bool isUnsigned() const;
  bool isScalar() const;         // integers, pointers and arrays (which stand for pointers)
  bool isPointer() const;
  bool isArray() const;
  bool isPointerLike() const;    // pointer or array
  bool isFunction() const;       // plain or interrupt
  bool isInterrupt() const;
  bool isStruct() const;
  bool isUnion() const;
  bool isEnum() const;
  bool isEnumConstant() const;
  bool isObject() const;         // anything but void and functions
  bool isModifiable() const;     // anything but arrays and functions

  // Struct and union sizes are summed from the members anew each time; a structure
  // reached again inside its own size counts 0 bytes there. Sizes stay within 32 bits.
  int32_t sizeInBits() const;
  int32_t sizeInBytes() const;
  // Pointer or array: the subtype's size in bytes; struct or union: its own; else 0.
  // Scales pointer arithmetic.
  int32_t elementSize() const;
  // Size in bytes of the innermost element (a scalar, or a whole struct or union).
  int32_t scalarSize() const;
  // Largest value of an integer or pointer kind (unsigned long32 gives -1); else 0.
  int32_t maxValue() const;
  // Usual-conversion rank of the integer kinds 1..8; -1 for every other kind.
  int32_t rank() const;

  void makeInterrupt();          // function -> interrupt function; other kinds unchanged
  bool isFunctionOrPointerToFunction() const;
  // The subtype slot of the last type of the subtype chain (a null handle), where a
  // declarator plugs in the declaration's base type.
  Ctype& innermost();
  // The first member of that name of a struct or union, or one reached through its
  // anonymous members (with its offset from the start of this structure), or nullptr.
  // The pointer stays valid until the next addMember.
  const Member* findMember(const std::string& name) const;
  // Places the member after the ones before it (a struct) or at 0 (a union), appends it
  // and returns the size in bytes the structure had before. A member without a name of
  // a struct or union type is an anonymous member: its members are found as members of
  // this structure. A bit-field (bitWidth > 0) of a struct takes the next bits of the
  // unit of the bit-field before it when they are enough, its declared type has the
  // unit's size and no ":0" closed the unit; otherwise it starts a unit of its declared
  // type at the next byte, at bit 0. In a union every bit-field is at bit 0 of byte 0.
  int32_t addMember(Member member);
  // ":0": the next bit-field starts a new unit.
  void closeBitFieldUnit() { bitFieldUnitClosed = true; }
  // Appends a parameter and returns the new number of parameters.
  int32_t addParameter(const Centity& parameter);
  // A new type with the same kind, const and volatile flags, dimension and (shared)
  // subtype; a function gets a copy of each parameter entity. Members and tag are not
  // copied, and the clone of a struct or union is left not defined (an incomplete type).
  Ctype clone() const;

  bool sameAs(const Ctype& other) const;
  // Whether a value of `source` may be stored in, or passed as, this type.
  bool acceptsValueOf(const Ctype& source) const;
  // The long description of the symbol-table dump, following the subtype chain.
  void describe(std::ostream& out) const;

  uint32_t kind;
  int isConst;
  int isVolatile = 0;     // every access in the source is made, once and in order
  int32_t dimension;      // array: element count (0 = not given); enum constant: its
                          // value; enum: 1; otherwise 0
  Ctype subtype;          // pointee, element or return type; null for other kinds
  std::vector<Centity> parameters;  // of a function type, in declaration order
  std::vector<Member> members;      // of a struct or union, in declaration order
  // The members of its anonymous members, found by name, at their offsets from the
  // start of this structure.
  std::vector<Member> anonymousMembers;
  std::string tagName;              // of a struct or union; may be empty
  bool isDefined = false;           // struct or union: its closing brace has been read
  bool bitFieldUnitClosed = false;  // a ":0" since the last member was added
  int32_t refCount = 0;             // handles to this object
};

// `describe` that also accepts a null handle, written as "NULL type".
void describe(const Ctype& t, std::ostream& out);
// `spell` that spells a null handle as nothing.
std::string spell(const Ctype& t, const std::string& declarator, const std::string& name);
// `sameAs` that holds between two null handles and fails between null and non-null.
bool sameType(const Ctype& a, const Ctype& b);
// A struct or union whose body has not been read yet, or an array of one: its size is
// not known, so nothing may be laid out with it.
bool isIncompleteAggregate(const Ctype& t);
// `t` made const: a copy with the const flag. A struct or union stays the one shared
// type, whose later completion its holders must see; const changes nothing in this
// dialect but the symbol-table dump.
Ctype madeConst(const Ctype& t);
// `t` made volatile: a copy with the volatile flag. A struct or union is the one shared
// type and takes the flag itself, so that no object of it has its accesses merged.
Ctype madeVolatile(const Ctype& t);

}  // namespace vorn
