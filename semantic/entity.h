// The named objects of a compiled program and the counted handle that shares them.
//
// An entity is what a C name or literal stands for: a global or static variable, a
// function, a local, a parameter, a typedef name, an enumerator, a numeric or character
// constant, a string literal. The symbol table stores them, expression trees name them at
// their leaves, abstract instructions carry them as operands and the code generator reads
// their kind, value and type.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "semantic/counted_handle.h"
#include "semantic/initializer.h"
#include "semantic/type.h"

namespace vorn {

class entity;

enum Storage : int32_t {
  storageNone = 0,
  storageStatic = 1,
  storageExtern = 2,   // also every function declaration without a body
  storageTypedef = 3,
};

enum EntityKind : int32_t {
  entityTypedef = 0,   // a typedef name (storage 3)
  entityGlobal = 1,    // file-scope object or function, or a static local
  entityAuto = 2,      // local variable, or a function declared inside a block
  entityLiteral = 3,   // string literal; its name begins with "#"
  entityConstant = 4,  // integer or character constant, enumerator, sizeof operand
  entityParameter = 5,
};

inline constexpr char kCentitySource[] = "centity";

// The handle through which every entity is reached.
class Centity : public CountedHandle<entity, kCentitySource> {
 public:
  using CountedHandle::CountedHandle;
  using CountedHandle::operator=;
  Centity() = default;
  Centity(const Centity&) = default;
  Centity& operator=(const Centity&) = default;
  virtual ~Centity() = default;

  // A fresh entity (storage 0, null type, empty initializer) held by this one handle.
  static Centity make(const std::string& name, int32_t entityKind, int32_t value);
  // The same with its type set.
  static Centity make(const std::string& name, int32_t entityKind, int32_t value,
                      const Ctype& entityType);
};

class entity {
 public:
  entity(const std::string& name, int32_t entityKind, int32_t value);
  virtual ~entity();
  // The C declaration: the type spelled around the name, "@" and the value unless it
  // is -1, behind "extern " or "typedef " for those storages.
  virtual std::string declarationText() const;

  entity(const entity&) = delete;
  entity& operator=(const entity&) = delete;

  // Same name, kind, value, storage, interrupt vector and (shared) type; an empty
  // initializer.
  Centity clone() const;
  // Stores a frame offset in `value` for an auto or a parameter; nothing for others.
  void setFrameOffset(int32_t offset);

  bool isGlobal() const { return entityKind == entityGlobal; }
  bool isOnStack() const { return entityKind == entityAuto || entityKind == entityParameter; }
  bool isLiteral() const { return entityKind == entityLiteral; }
  bool isConstant() const { return entityKind == entityConstant; }
  bool isExtern() const { return storage == storageExtern; }
  bool isTypedef() const { return storage == storageTypedef; }
  bool isLvalue() const;       // global, auto or parameter of a modifiable type
  bool hasStorage() const;     // not a function and not a constant
  bool isEnumerator() const;   // its type is an enum constant
  // Tests of the entity's type; false while it has none.
  bool isFunction() const;
  bool isInterrupt() const;
  bool isArray() const;
  bool isPointer() const;
  bool isSigned() const;
  bool isPointerToFunction() const;

  int32_t sizeInBytes() const;  // of its type; 0 without one
  // One entry of the symbol-table dump, without a final line end.
  void dump(std::ostream& out) const;

  Initializer initializer;  // static data only
  int32_t storage = storageNone;
  int32_t entityKind;
  // Global: its fixed address ("@"), or -1. Auto or parameter: its frame offset.
  // Constant or enumerator: its value. -1 when nothing applies.
  int32_t value;
  // An interrupt function that an interrupt spelling made the handler of a vector: the
  // vector (semantic/interrupt_vectors.h); 0 for every other entity.
  int32_t interruptVector = 0;
  Ctype type;               // null only while the entity is being built
  std::string name;
  int32_t refCount = 0;     // handles to this object
};

}  // namespace vorn
