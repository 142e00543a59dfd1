/*
 * Builds the named objects of a compiled program, answers questions about them and prints them as
 * C declarations or dump lines. Construction sets only name, kind and value; type, storage and
 * interrupt vector are filled in afterwards through the handle. Queries about the C type are
 * passed on to it behind a null test, so they also work on a half-built entity.
 */
#include "semantic/entity.h"

#include <cstdio>

namespace vorn {
namespace {

// The word that opens an entity's dump line, by entityKind; typedef names (kind 0) are
// announced by their storage instead.
constexpr const char* kDumpWords[] = {
    nullptr,        // 0 typedef name
    "global ",      // 1
    "auto ",        // 2
    "litteral ",    // 3
    "constant ",    // 4
    "parameter ",   // 5
};
constexpr int32_t kDumpWordCount = sizeof kDumpWords / sizeof kDumpWords[0];

// Kind 0 and kinds outside the table both give null, which dump() takes as its signal to stop.
const char* dumpWordOf(int32_t entityKind) {
  return entityKind >= 0 && entityKind < kDumpWordCount ? kDumpWords[entityKind] : nullptr;
}

// Negative values print as their 32-bit two's complement: -1 gives "ffffffff", 255 gives "ff".
std::string lowerHex(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(static_cast<uint32_t>(value)));
  return text;
}

}  // namespace

Centity Centity::make(const std::string& name, int32_t entityKind, int32_t value) {
  return Centity(new entity(name, entityKind, value));
}

Centity Centity::make(const std::string& name, int32_t entityKind, int32_t value,
                      const Ctype& entityType) {
  Centity made = make(name, entityKind, value);
  made->type = entityType;
  return made;
}

entity::entity(const std::string& name_, int32_t entityKind_, int32_t value_)
    : entityKind(entityKind_), value(value_), name(name_) {}

entity::~entity() = default;

Centity entity::clone() const {
  Centity copy = Centity::make(name, entityKind, value, type);
  // make() leaves these two fields at their defaults, so they are carried over by hand; a field
  // added to entity needs the same here or clones lose it.
  copy->storage = storage;
  copy->interruptVector = interruptVector;
  return copy;
}

void entity::setFrameOffset(int32_t offset) {
  if (isOnStack()) value = offset;
}

bool entity::isLvalue() const {
  bool variable = entityKind == entityGlobal || isOnStack();
  return variable && type && type->isModifiable();
}

bool entity::hasStorage() const {
  // An entity without a type passes the first test, so here a null type does not mean false.
  return !(type && type->isFunction()) && entityKind != entityConstant;
}

bool entity::isEnumerator() const { return type && type->isEnumConstant(); }
bool entity::isFunction() const { return type && type->isFunction(); }
bool entity::isInterrupt() const { return type && type->isInterrupt(); }
bool entity::isArray() const { return type && type->isArray(); }
bool entity::isPointer() const { return type && type->isPointer(); }
bool entity::isSigned() const { return type && type->isSigned(); }
bool entity::isPointerToFunction() const {
  return isPointer() && type->subtype && type->subtype->isFunction();
}

int32_t entity::sizeInBytes() const { return type ? type->sizeInBytes() : 0; }

std::string entity::declarationText() const {
  std::string text = spell(type, "", name);
  // The value is written in decimal, so 16 gives "@16" and 0 still gives "@0".
  if (value != -1) text += "@" + std::to_string(value);
  if (storage == storageExtern) text = "extern " + text;
  if (storage == storageTypedef) text = "typedef " + text;
  return text;
}

void entity::dump(std::ostream& out) const {
  // Storage is tested first because a typedef name's kind, 0, has no word in the table.
  const char* word = storage == storageTypedef ? "typedef " : dumpWordOf(entityKind);
  if (word == nullptr) {
    out << "<unknown> PANIC : dump() aborted\n";
    return;
  }
  out << word << name << " : ";
  describe(type, out);
  if (storage == storageTypedef) return;
  if (!initializer.isEmpty()) {
    // A function's initializer shows only as a "{}" marker; its contents are not dumped.
    if (isFunction()) {
      out << " = {} ";
    } else {
      out << " = ";
      initializer.dump(out);
    }
  }
  out << " (ADDR/VALUE = 0x" << lowerHex(value) << ")";
}

}  // namespace vorn
