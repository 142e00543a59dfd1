// Predicates, frame offsets, declaration texts and dumps of entities.
#include <gtest/gtest.h>

#include "semantic/entity.h"
#include "tests/semantic/type_builders.h"

namespace vorn {
namespace {

using namespace vorn::testing;

// Builds entities by hand, without a parser, and checks what they report about themselves:
// predicates, size, frame offset, declaration text and dump. The helper sets the storage class
// after creation, because a new entity starts with storageNone. Most tests are tables that pair an
// entity with its expected answer. Entities and types are reference-counted handles, so several
// entities can share one type, and a change to that type shows through each of them.
Centity made(const std::string& name, int32_t kind, int32_t value, const Ctype& t,
             int32_t storage = storageNone) {
  Centity e = Centity::make(name, kind, value, t);
  e->storage = storage;
  return e;
}

TEST(Entities, CreationAndClone) {
  Centity e = Centity::make("x", entityGlobal, 32);
  EXPECT_EQ(e->storage, storageNone);
  EXPECT_TRUE(e->type.isNull());
  EXPECT_TRUE(e->initializer.isEmpty());
  EXPECT_EQ(e.get()->refCount, 1);
  // With no type to ask, the size is 0 rather than a failure.
  EXPECT_EQ(e->sizeInBytes(), 0);

  Ctype t = arr(T(kindChar), 4);
  Centity s = made("s", entityGlobal, 0x40, t, storageStatic);
  s->initializer = Initializer::makeNumber(5, 1);
  Centity c = s->clone();
  EXPECT_NE(c, s);
  EXPECT_EQ(c->name, "s");
  EXPECT_EQ(c->entityKind, entityGlobal);
  EXPECT_EQ(c->value, 0x40);
  EXPECT_EQ(c->storage, storageStatic);
  EXPECT_EQ(c->type, t);  // shared, not copied
  // The clone takes over name, kind, value, storage and type but starts without an initializer,
  // and the original keeps its own.
  EXPECT_TRUE(c->initializer.isEmpty());
  EXPECT_FALSE(s->initializer.isEmpty());
  EXPECT_EQ(c.get()->refCount, 1);
  EXPECT_EQ(c->sizeInBytes(), 4);
}

TEST(Entities, SetFrameOffsetOnlyMovesStackEntities) {
  // Only the two stack kinds, auto and parameter, take the offset. For the others the value means
  // something else: overwriting the constant's 12, for instance, would change the number it stands
  // for.
  struct Row {
    int32_t kind;
    int32_t before, after;
  } rows[] = {
      {entityGlobal, 0x20, 0x20},  // a fixed address stays
      {entityGlobal, -1, -1},
      {entityAuto, -1, 7},
      {entityParameter, -1, 7},
      {entityConstant, 12, 12},
      {entityLiteral, -1, -1},
      {entityTypedef, -1, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("entityKind " + std::to_string(row.kind));
    Centity e = made("v", row.kind, row.before, T(kindInt));
    // 7 differs from each starting value in the table, so an entity moved by mistake cannot go
    // unnoticed.
    e->setFrameOffset(7);
    EXPECT_EQ(e->value, row.after);
  }
}

TEST(Entities, Predicates) {
  Ctype isr = func(T(kindVoid));
  isr->makeInterrupt();
  // A null type: predicates that depend on the type must answer false for it, while the stack and
  // storage flags still hold.
  Ctype anyType;
  struct Row {
    const char* what;
    Centity e;
    // Read by position: "100010010001000" has ones at G, E, H and A, so the extern array is
    // global, extern, has storage and is an array, but is no lvalue.
    const char* expected;  // flags in the order of `flags` below, as 0/1
  } rows[] = {
      //                                                             GSLCETVHNFIAPsQ
      {"global int", made("g", 1, -1, T(kindInt)),                  "100000110000010"},
      {"extern global array", made("a", 1, -1, arr(T(kindChar), 2), 2), "100010010001000"},
      {"auto long", made("l", 2, 0, T(kindLong)),                    "010000110000010"},
      {"parameter pointer", made("p", 5, 0, ptr(T(kindUnsignedInt))), "010000110000100"},
      {"pointer to function", made("fp", 2, 0, ptr(func(T(kindInt)))), "010000110000101"},
      {"literal", made("#f_0", 3, -1, arr(T(kindChar), 3)),          "001000010001000"},
      {"integer constant", made("5", 4, 5, T(kindUnsignedChar)),      "000100000000000"},
      {"enumerator", made("A", 4, 0, Ctype::make(kindEnumConstant, 0, true)), "000100001000010"},
      {"typedef", made("T", 0, -1, T(kindLong32), 3),               "000001010000010"},
      {"extern function", made("f", 1, -1, func(T(kindInt)), 2),     "100010000100000"},
      {"interrupt function", made("isr", 1, -1, isr),                 "100000000110000"},
      {"entity without type", made("n", 2, -1, anyType),              "010000010000000"},
  };
  // The order here fixes the meaning of each column above. A new predicate needs its entry in the
  // same position as its digit in every row.
  const struct {
    char letter;
    bool (entity::*flag)() const;
  } flags[] = {
      {'G', &entity::isGlobal},   {'S', &entity::isOnStack},   {'L', &entity::isLiteral},
      {'C', &entity::isConstant}, {'E', &entity::isExtern},    {'T', &entity::isTypedef},
      {'V', &entity::isLvalue},   {'H', &entity::hasStorage},  {'N', &entity::isEnumerator},
      {'F', &entity::isFunction}, {'I', &entity::isInterrupt}, {'A', &entity::isArray},
      {'P', &entity::isPointer},  {'s', &entity::isSigned},    {'Q', &entity::isPointerToFunction},
  };
  for (const Row& row : rows) {
    for (size_t i = 0; i < sizeof flags / sizeof flags[0]; ++i) {
      // Without the row and the letter, a failure would show only that true and false differ.
      SCOPED_TRACE(std::string(row.what) + ", flag " + flags[i].letter);
      // The outer parentheses are required: a call binds tighter than .*, so the member pointer
      // must be applied to the entity first.
      EXPECT_EQ((*row.e.get().*flags[i].flag)(), row.expected[i] == '1');
    }
  }
}

TEST(Entities, DeclarationText) {
  Centity a0 = made("a", entityParameter, 0, T(kindInt));
  Centity fn = made("f", entityGlobal, -1, func(T(kindInt), {a0}), storageExtern);
  Centity at = made("main", entityGlobal, 0x200, func(T(kindVoid)));
  // A value of -1 prints no address, while others follow @ in decimal, so 0x200 appears as @512.
  // extern and typedef are written out but static is not. An entity without a type gives an empty
  // text.
  struct Row {
    Centity e;
    const char* text;
  } rows[] = {
      {made("p", entityGlobal, -1, ptr(T(kindChar))), "char *p"},
      {made("a", entityParameter, 3, T(kindInt)), "int a@3"},
      {fn, "extern int f(int a@0)"},
      {at, "void main()@512"},
      {made("x", entityGlobal, 32, T(kindUnsignedChar)), "unsigned char x@32"},
      {made("T", entityTypedef, -1, T(kindLong), storageTypedef), "typedef long T"},
      {made("n", entityGlobal, -1, T(kindInt), storageStatic), "int n"},
      {made("e", entityGlobal, -1, arr(T(kindLong), 2), storageExtern), "extern long e[2]"},
      {made("", entityParameter, -1, T(kindChar)), "char "},
      {made("q", entityGlobal, -1, Ctype()), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(row.e->declarationText(), row.text);
  }
}

TEST(Entities, Dump) {
  Centity number = made("n", entityGlobal, -1, T(kindLong));
  // Dumped in decimal: 0x1234 is 4096 + 512 + 48 + 4 = 4660.
  number->initializer = Initializer::makeNumber(0x1234, 2);
  Centity literal = made("#main_0", entityLiteral, -1, arr(T(kindChar), 3));
  // A string is a list of one-byte numbers with its closing zero, so "hi" dumps as 104, 105 and 0,
  // one to a line.
  literal->initializer.append(Initializer::makeNumber('h', 1));
  literal->initializer.append(Initializer::makeNumber('i', 1));
  literal->initializer.append(Initializer::makeNumber(0, 1));
  Centity function = made("f", entityGlobal, 0x100, func(T(kindChar)));
  // A function's initializer is not printed itself; the expected text has just {} in its place.
  function->initializer = Initializer::makeNumber(1, 1);
  Centity typedefWithValue = made("T", entityTypedef, 4, T(kindInt), storageTypedef);
  typedefWithValue->initializer = Initializer::makeNumber(1, 1);
  // The value is shown as 32-bit hexadecimal, so -1 becomes 0xffffffff and -3 becomes 0xfffffffd.
  // Kind 9 is none of the known kinds, and its dump ends in the PANIC text instead of stopping the
  // program.
  struct Row {
    Centity e;
    const char* text;
  } rows[] = {
      {made("x", entityGlobal, -1, T(kindInt)), "global x : int  (ADDR/VALUE = 0xffffffff)"},
      {made("x", entityGlobal, 0x2A, T(kindUnsignedChar)),
       "global x : unsigned char  (ADDR/VALUE = 0x2a)"},
      {made("i", entityAuto, 3, T(kindLong32)), "auto i : long32  (ADDR/VALUE = 0x3)"},
      {made("a", entityParameter, 10, ptr(T(kindChar))),
       "parameter a : pointer to char  (ADDR/VALUE = 0xa)"},
      {made("5", entityConstant, 5, T(kindInt)), "constant 5 : int  (ADDR/VALUE = 0x5)"},
      {made("A", entityConstant, -3, Ctype::make(kindEnumConstant, -3, true)),
       "constant A : const Enum constant (ADDR/VALUE = 0xfffffffd)"},
      {typedefWithValue, "typedef T : int "},
      {number, "global n : long  = 4660\n (ADDR/VALUE = 0xffffffff)"},
      {literal, "litteral #main_0 : array[3] of char  = {\n104\n105\n0\n}\n (ADDR/VALUE = 0xffffffff)"},
      {function, "global f : function(\n) returning char  = {}  (ADDR/VALUE = 0x100)"},
      {made("u", entityTypedef, -1, T(kindInt)), "<unknown> PANIC : dump() aborted\n"},
      {made("w", 9, -1, T(kindInt)), "<unknown> PANIC : dump() aborted\n"},
      {made("z", entityAuto, -1, Ctype()), "auto z : NULL type (ADDR/VALUE = 0xffffffff)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(dumped(row.e), row.text);
  }
}

}  // namespace
}  // namespace vorn
