// Kinds, sizes, layout, relations and printed forms of C types.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "semantic/type.h"
#include "tests/semantic/type_builders.h"

namespace vorn {
namespace {

using namespace vorn::testing;

// Checks C types by kind: predicates, limits, sizes, member layout, cloning, the relations sameAs
// and acceptsValueOf, and the two text forms, spell for C syntax and describe for prose. The
// expected numbers rest on char and int taking one byte, long and pointers two, and long32 four.
// Types are reference-counted handles, so a structure that contains itself has its members cleared
// at the end of its test. The kind tests run from 0 to this constant and index arrays of 18
// entries, so a kind added at the end needs new entries there as well.
constexpr uint32_t kLastKind = kindEnumConstant;

// Calls every listed predicate on every kind, so a kind missing from a row is checked to be false.
// The sets are not always the obvious ones: an array (11) is scalar but not modifiable, and void
// (0) is modifiable but no object.
TEST(TypeKinds, EveryTestIsTrueForExactlyItsKinds) {
  struct Row {
    const char* test;
    // A pointer to a member function, which lets one loop call all the predicates.
    bool (type::*predicate)() const;
    std::set<uint32_t> kinds;
  } rows[] = {
      {"isVoid", &type::isVoid, {0}},
      {"isInteger", &type::isInteger, {1, 2, 3, 4, 5, 6, 7, 8, 16, 17}},
      {"isSigned", &type::isSigned, {1, 3, 5, 7, 16, 17}},
      {"isUnsigned", &type::isUnsigned, {2, 4, 6, 8}},
      {"isScalar", &type::isScalar, {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 16, 17}},
      {"isPointer", &type::isPointer, {10}},
      {"isArray", &type::isArray, {11}},
      {"isPointerLike", &type::isPointerLike, {10, 11}},
      {"isFunction", &type::isFunction, {12, 13}},
      {"isInterrupt", &type::isInterrupt, {13}},
      {"isStruct", &type::isStruct, {14}},
      {"isUnion", &type::isUnion, {15}},
      {"isEnum", &type::isEnum, {16}},
      {"isEnumConstant", &type::isEnumConstant, {17}},
      {"isObject", &type::isObject, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17}},
      {"isModifiable", &type::isModifiable, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17}},
  };
  for (const Row& row : rows) {
    for (uint32_t kind = 0; kind <= kLastKind; ++kind) {
      SCOPED_TRACE(std::string(row.test) + " of kind " + std::to_string(kind));
      // A bare type of the kind, without pointee, element or members, so the predicates have to
      // answer from the kind alone.
      Ctype t = T(kind);
      EXPECT_EQ((*t.*row.predicate)(), row.kinds.count(kind) == 1);
    }
  }
}

TEST(TypeKinds, LimitsAndRanks) {
  // kind: maxValue, rank
  const int32_t maxValues[] = {0, 127, 255, 127, 255, 32767, 65535, 2147483647, -1,
                               0, 65535, 0, 0, 0, 0, 0, 0, 0};
  // An unsigned kind ranks one above its signed counterpart, and char ranks with int, as both take
  // one byte. The enum kinds 16 and 17 have no rank of their own (-1), although isInteger holds
  // for them.
  const int32_t ranks[] = {-1, 1, 2, 1, 2, 3, 4, 5, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  for (uint32_t kind = 0; kind <= kLastKind; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    EXPECT_EQ(T(kind)->maxValue(), maxValues[kind]);
    EXPECT_EQ(T(kind)->rank(), ranks[kind]);
  }
  // The limit is returned as a signed 32-bit number, where 4294967295 appears as -1; a caller has
  // to convert it to unsigned before comparing.
  EXPECT_EQ(static_cast<uint32_t>(T(kindUnsignedLong32)->maxValue()), 4294967295u);
}

TEST(TypeSizes, BytesElementsAndScalars) {
  // The members take 1 + 4 + 1 = 6 bytes, with no padding around the long32.
  Ctype threeMembers = aggregate(kindStruct, "s", {{"c", T(kindChar)},
                                                   {"l", T(kindLong32)},
                                                   {"i", T(kindInt)}});
  // A union is as large as its largest member: the long32 gives 4.
  Ctype charOrLong32 = aggregate(kindUnion, "u", {{"c", T(kindChar)}, {"l", T(kindLong32)}});
  struct Row {
    const char* what;
    Ctype t;
    // The element size looks one step down, the scalar size to the end of the arrays. For 2 arrays
    // of 3 long the bytes are 2 x 3 x 2 = 12, the element size is 3 x 2 = 6 and the scalar size 2.
    // With dimension 0 the scalar size is 0 while the element size remains.
    int32_t bytes, elementSize, scalarSize;
  } rows[] = {
      {"void", T(kindVoid), 0, 0, 0},
      {"char", T(kindChar), 1, 0, 1},
      {"int", T(kindInt), 1, 0, 1},
      {"unsigned int", T(kindUnsignedInt), 1, 0, 1},
      {"long", T(kindLong), 2, 0, 2},
      {"unsigned long", T(kindUnsignedLong), 2, 0, 2},
      {"long32", T(kindLong32), 4, 0, 4},
      {"unsigned long32", T(kindUnsignedLong32), 4, 0, 4},
      {"unused kind 9", T(kindUnused), 0, 0, 0},
      {"pointer to char", ptr(T(kindChar)), 2, 1, 2},
      {"pointer to long32", ptr(T(kindLong32)), 2, 4, 2},
      {"pointer to void", ptr(T(kindVoid)), 2, 0, 2},
      {"pointer to struct", ptr(threeMembers), 2, 6, 2},
      {"array of 10 long", arr(T(kindLong), 10), 20, 2, 2},
      {"array without dimension", arr(T(kindLong), 0), 0, 2, 0},
      {"array without element", Ctype::make(kindArray, 4), 0, 0, 0},
      {"array of -1 int", arr(T(kindInt), -1), -1, 1, 1},
      {"array of 10^8 long32, kept in 32 bits", arr(T(kindLong32), 100000000), INT32_MAX / 8, 4, 4},
      {"array of 2 arrays of 3 long", arr(arr(T(kindLong), 3), 2), 12, 6, 2},
      {"array of 2 structs", arr(threeMembers, 2), 12, 6, 6},
      {"function", func(T(kindLong32)), 1, 0, 0},
      {"interrupt function", Ctype::make(kindInterruptFunction), 1, 0, 0},
      {"struct {char; long32; int}", threeMembers, 6, 6, 6},
      {"union {char; long32}", charOrLong32, 4, 4, 4},
      {"empty struct", Ctype::make(kindStruct), 0, 0, 0},
      {"enum", Ctype::make(kindEnum, 1), 1, 0, 1},
      {"enum constant", Ctype::make(kindEnumConstant, 200), 1, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.t->sizeInBytes(), row.bytes);
    // The array of 10^8 long32 would need 400000000 bytes, and its size is held at INT32_MAX / 8 =
    // 268435455, the largest byte count whose bits still fit in 32 signed bits. Its bit size is
    // not compared here.
    if (row.bytes != INT32_MAX / 8) {
      EXPECT_EQ(row.t->sizeInBits(), 8 * row.bytes);
    }
    EXPECT_EQ(row.t->elementSize(), row.elementSize);
    EXPECT_EQ(row.t->scalarSize(), row.scalarSize);
  }
}

TEST(TypeLayout, MembersFollowOneAnotherWithoutGaps) {
  Ctype s = Ctype::make(kindStruct);
  // The 99 is ignored: addMember computes the offset and returns it. The long a takes bytes 0 and
  // 1, b byte 2, the two long32 of c bytes 3 to 10, and d byte 11, which makes 12 in all.
  EXPECT_EQ(s->addMember(Member{99, T(kindLong), "a"}), 0);
  EXPECT_EQ(s->addMember(Member{99, T(kindChar), "b"}), 2);
  EXPECT_EQ(s->addMember(Member{99, arr(T(kindLong32), 2), "c"}), 3);
  EXPECT_EQ(s->addMember(Member{99, T(kindInt), "d"}), 11);
  const int32_t offsets[] = {0, 2, 3, 11};
  ASSERT_EQ(s->members.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(s->members[i].memberName);
    EXPECT_EQ(s->members[i].offset, offsets[i]);  // later members never move earlier ones
  }
  EXPECT_EQ(s->sizeInBytes(), 12);

  Ctype u = Ctype::make(kindUnion);
  // For a union the result is not the offset but the size before the member was added: 0, then 1
  // after the char, then 4 after the long32. The offset stored in the members is 0 throughout.
  EXPECT_EQ(u->addMember(Member{7, T(kindChar), "c"}), 0);
  EXPECT_EQ(u->addMember(Member{7, T(kindLong32), "l"}), 1);
  EXPECT_EQ(u->addMember(Member{7, T(kindLong), "w"}), 4);
  for (const Member& m : u->members) EXPECT_EQ(m.offset, 0) << m.memberName;
  EXPECT_EQ(u->sizeInBytes(), 4);
}

TEST(TypeLayout, SizeFollowsMembersChangedInPlace) {
  // A member's array type gets its dimension later (as from an initializer): the
  // structure's size is summed anew each time it is asked for.
  Ctype open = arr(T(kindLong), 0);
  // The member v refers to the same type object as open, whose dimension is still 0, so only n
  // counts.
  Ctype s = aggregate(kindStruct, "s", {{"n", T(kindChar)}, {"v", open}});
  EXPECT_EQ(s->sizeInBytes(), 1);
  // Changing the shared array type adds 3 x 2 bytes to the structure without another addMember; a
  // size stored when the members were added would still say 1.
  open->dimension = 3;
  EXPECT_EQ(s->sizeInBytes(), 7);
}

TEST(TypeLayout, StructHoldingAnArrayOfItselfHasAFiniteSize) {
  // struct s { int x; struct s a[2]; long y; }: the member check of declarations lets an
  // array of the open structure through; inside its own size it counts nothing.
  Ctype s = Ctype::make(kindStruct);
  s->tagName = "s";
  s->addMember(Member{0, T(kindInt), "x"});
  s->addMember(Member{0, arr(s, 2), "a"});
  // At this point the structure holds x, one byte, and the array of itself, which counts 0 while
  // the size of s is being worked out. So y lands at 1.
  EXPECT_EQ(s->addMember(Member{0, T(kindLong), "y"}), 1);
  EXPECT_EQ(s->members[2].offset, 1);
  // The sum is 1 for x, 0 for a and 2 for y.
  EXPECT_EQ(s->sizeInBytes(), 3);
  EXPECT_EQ(s->members[1].memberType->sizeInBytes(), 6);  // from outside: 2 x 3 bytes
  s->members.clear();  // break the cycle so the types are released
}

TEST(TypeMembers, FindMemberAndParameters) {
  // addMember accepts a second member named a; the duplicate is laid out at offset 3, but a search
  // by name does not reach it.
  Ctype s = aggregate(kindStruct, "s", {{"a", T(kindChar)}, {"b", T(kindLong)}, {"a", T(kindInt)}});
  ASSERT_NE(s->findMember("a"), nullptr);
  EXPECT_EQ(s->findMember("a")->memberType->kind, kindChar);  // the first of that name
  EXPECT_EQ(s->findMember("b")->offset, 1);
  EXPECT_EQ(s->findMember("c"), nullptr);
  EXPECT_EQ(s->findMember(""), nullptr);
  Ctype notStruct = T(kindInt);
  // Puts a member into an int directly, to show that findMember looks at the kind before it looks
  // at the list.
  notStruct->members.push_back(Member{0, T(kindChar), "a"});
  EXPECT_EQ(notStruct->findMember("a"), nullptr);

  Ctype f = func(T(kindInt));
  // The result is the number of parameters after the addition, not the index of the new one.
  EXPECT_EQ(f->addParameter(param("x", T(kindChar))), 1);
  EXPECT_EQ(f->addParameter(param("y", T(kindLong))), 2);
  EXPECT_EQ(f->parameters[1]->name, "y");
}

TEST(TypeChains, InnermostAndInterrupt) {
  // int **p built from the outside in, as a declarator does, with int plugged in last.
  Ctype p = ptr(ptr(Ctype()));
  // innermost returns a reference to the first empty subtype slot down the chain, here that of the
  // second pointer, so assigning to it completes the type in place.
  p->innermost() = T(kindInt);
  EXPECT_EQ(p->spell("", "p"), "int **p");
  // A type without a subtype is the end of its own chain, so the slot returned is its own.
  Ctype alone = T(kindChar);
  EXPECT_TRUE(alone->innermost().isNull());
  EXPECT_EQ(&alone->innermost(), &alone->subtype);

  Ctype f = func(T(kindVoid));
  Ctype pf = ptr(f);
  EXPECT_TRUE(f->isFunctionOrPointerToFunction());
  EXPECT_TRUE(pf->isFunctionOrPointerToFunction());
  // Exactly one pointer may stand before the function; a pointer to a pointer to a function does
  // not count.
  EXPECT_FALSE(ptr(pf)->isFunctionOrPointerToFunction());
  EXPECT_FALSE(ptr(T(kindInt))->isFunctionOrPointerToFunction());
  // A pointer that has no pointee yet must give false, not be followed.
  EXPECT_FALSE(Ctype::make(kindPointer)->isFunctionOrPointerToFunction());
  // Changes the kind of the existing object instead of making a new type, which is why the pointer
  // built earlier sees an interrupt function.
  f->makeInterrupt();
  EXPECT_EQ(f->kind, kindInterruptFunction);
  EXPECT_TRUE(pf->isFunctionOrPointerToFunction());  // the pointer sees the change
  Ctype q = ptr(T(kindInt));
  // On a type that is not a function the call leaves the kind as it was.
  q->makeInterrupt();
  EXPECT_EQ(q->kind, kindPointer);
}

TEST(TypeClone, SharesSubtypeCopiesParametersDropsMembers) {
  Ctype element = T(kindLong);
  // Built by make and not by arr, because the const flag is wanted on the array itself.
  Ctype a = Ctype::make(kindArray, 5, true);
  a->subtype = element;
  Ctype copy = a->clone();
  EXPECT_NE(copy, a);
  EXPECT_EQ(copy->kind, kindArray);
  EXPECT_EQ(copy->dimension, 5);
  EXPECT_EQ(copy->isConst, 1);
  EXPECT_EQ(copy->subtype, element);
  // The clone is a new object owned by this handle alone, while the element type is the same
  // object for both arrays.
  EXPECT_EQ(copy.get()->refCount, 1);

  Centity x = param("x", T(kindChar), 2);
  Ctype f = func(T(kindInt), {x});
  Ctype g = f->clone();
  ASSERT_EQ(g->parameters.size(), 1u);
  // Parameters are copied as entities, with name and value, so changing one in the clone leaves
  // the source alone. Their types are still shared.
  EXPECT_NE(g->parameters[0], x);
  EXPECT_EQ(g->parameters[0]->name, "x");
  EXPECT_EQ(g->parameters[0]->value, 2);
  EXPECT_EQ(g->parameters[0]->type, x->type);
  EXPECT_TRUE(g->sameAs(f));

  Ctype s = aggregate(kindStruct, "pt", {{"x", T(kindInt)}});
  // Cloning a structure yields an empty, untagged and undefined one. It is therefore not the same
  // type as its source, unlike the cloned function above.
  Ctype c = s->clone();
  EXPECT_TRUE(c->members.empty());
  EXPECT_EQ(c->tagName, "");
  EXPECT_FALSE(c->isDefined);  // an incomplete type: no members to place
  EXPECT_EQ(c->sizeInBytes(), 0);
  EXPECT_EQ(described(c), "struct \n{\n}\n");
  EXPECT_FALSE(c->sameAs(s));
}

// Takes the kind, so that it can build ordinary (12) and interrupt (13) functions; the parameters
// stay nameless, as only their types matter to the comparison.
Ctype signature(uint32_t kind, const std::vector<uint32_t>& parameterKinds, uint32_t returns) {
  Ctype f = Ctype::derive(kind, T(returns));
  for (uint32_t k : parameterKinds) f->addParameter(param("", T(k)));
  return f;
}

TEST(TypeRelations, SameAs) {
  // The two nodes agree in tag and member and differ only as objects. That is enough to make them
  // different types, and pointers to them as well.
  Ctype node = aggregate(kindStruct, "node", {{"v", T(kindInt)}});
  Ctype otherNode = aggregate(kindStruct, "node", {{"v", T(kindInt)}});
  // Unions are compared more loosely than structures: these two share neither tag nor members and
  // still count as the same type.
  Ctype u1 = aggregate(kindUnion, "a", {{"c", T(kindChar)}});
  Ctype u2 = aggregate(kindUnion, "b", {{"l", T(kindLong32)}, {"x", T(kindInt)}});
  // One-byte integers of equal signedness are one type, enums included, and this carries into
  // derived types: int f(char) is the same as char g(int), and int * the same as char *.
  // Signedness, array dimension, parameter count and function kind all separate types.
  struct Row {
    const char* what;
    Ctype a, b;
    bool same;
  } rows[] = {
      {"char, int", T(kindChar), T(kindInt), true},
      {"int, enum", T(kindInt), Ctype::make(kindEnum, 1), true},
      {"enum constant 7, char", Ctype::make(kindEnumConstant, 7), T(kindChar), true},
      {"two enum constants", Ctype::make(kindEnumConstant, 1), Ctype::make(kindEnumConstant, 2), true},
      {"unsigned char, unsigned int", T(kindUnsignedChar), T(kindUnsignedInt), true},
      {"char, unsigned char", T(kindChar), T(kindUnsignedChar), false},
      {"int, unsigned int", T(kindInt), T(kindUnsignedInt), false},
      {"long, unsigned long", T(kindLong), T(kindUnsignedLong), false},
      {"long, long", T(kindLong), T(kindLong), true},
      {"long, long32", T(kindLong), T(kindLong32), false},
      {"const int, int", constOf(kindInt), T(kindInt), true},
      {"int *, char *", ptr(T(kindInt)), ptr(T(kindChar)), true},
      {"int *, unsigned int *", ptr(T(kindInt)), ptr(T(kindUnsignedInt)), false},
      {"int *, int[3]", ptr(T(kindInt)), arr(T(kindInt), 3), false},
      {"int[3], int[3]", arr(T(kindInt), 3), arr(T(kindInt), 3), true},
      {"int[3], int[4]", arr(T(kindInt), 3), arr(T(kindInt), 4), false},
      {"pointer with and without pointee", ptr(T(kindInt)), Ctype::make(kindPointer), false},
      {"two pointers without pointee", Ctype::make(kindPointer), Ctype::make(kindPointer), true},
      {"int f(char), int g(int)", signature(12, {1}, 3), signature(12, {3}, 1), true},
      {"int f(char), int f(long)", signature(12, {1}, 3), signature(12, {5}, 3), false},
      {"int f(char), int f(char, char)", signature(12, {1}, 3), signature(12, {1, 1}, 3), false},
      {"int f(), long f()", signature(12, {}, 3), signature(12, {}, 5), false},
      {"function, interrupt function", signature(12, {}, 0), signature(13, {}, 0), false},
      {"same struct object", node, node, true},
      {"two structs tagged node", node, otherNode, false},
      {"pointers to two structs tagged node", ptr(node), ptr(otherNode), false},
      {"unions with other tags and members", u1, u2, true},
      {"struct, union", node, u1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.a->sameAs(row.b), row.same);
    // The relation has to hold both ways round, so each row is checked in both orders.
    EXPECT_EQ(row.b->sameAs(row.a), row.same);
  }
  EXPECT_FALSE(T(kindInt)->sameAs(Ctype()));
  // The free function also takes null handles: two nulls are the same type, and a null differs
  // from any real one.
  EXPECT_TRUE(sameType(Ctype(), Ctype()));
  EXPECT_FALSE(sameType(T(kindInt), Ctype()));
}

TEST(TypeRelations, AcceptsValueOf) {
  // Unlike sameAs, assignment goes by tag: the two nodes have different members and still accept
  // each other's values, while list has the same member as node and is refused.
  Ctype node = aggregate(kindStruct, "node", {{"v", T(kindInt)}});
  Ctype otherNode = aggregate(kindStruct, "node", {{"w", T(kindLong)}});
  Ctype list = aggregate(kindStruct, "list", {{"v", T(kindInt)}});
  Ctype u = aggregate(kindUnion, "u", {{"c", T(kindChar)}});
  struct Row {
    const char* what;
    // The value goes from source to target. Integers are accepted whatever their size, as in char
    // from unsigned long32, but never mixed with pointers. An array stands for a pointer on either
    // side, and void * fits any object pointer in both directions.
    Ctype target, source;
    bool accepted;
  } rows[] = {
      {"int <- null", T(kindInt), Ctype(), false},
      {"char <- unsigned long32", T(kindChar), T(kindUnsignedLong32), true},
      {"long32 <- enum constant", T(kindLong32), Ctype::make(kindEnumConstant, 3), true},
      {"enum <- unsigned char", Ctype::make(kindEnum, 1), T(kindUnsignedChar), true},
      {"int <- int *", T(kindInt), ptr(T(kindInt)), false},
      {"int * <- int", ptr(T(kindInt)), T(kindInt), false},
      {"int * <- int[4]", ptr(T(kindInt)), arr(T(kindInt), 4), true},
      {"char[4] <- char *", arr(T(kindChar), 4), ptr(T(kindChar)), true},
      {"int * <- char * (char and int are one type)", ptr(T(kindInt)), ptr(T(kindChar)), true},
      {"int * <- long *", ptr(T(kindInt)), ptr(T(kindLong)), false},
      {"void * <- long32 *", ptr(T(kindVoid)), ptr(T(kindLong32)), true},
      {"void * <- long[2]", ptr(T(kindVoid)), arr(T(kindLong), 2), true},
      {"int * <- void *", ptr(T(kindInt)), ptr(T(kindVoid)), true},
      {"long[2] <- void *", arr(T(kindLong), 2), ptr(T(kindVoid)), true},
      {"void * <- int", ptr(T(kindVoid)), T(kindInt), false},
      {"int * <- function", ptr(T(kindInt)), func(T(kindInt)), false},
      {"struct node <- itself", node, node, true},
      {"struct node <- another struct node", node, otherNode, true},
      {"struct node <- struct list", node, list, false},
      {"union <- itself", u, u, true},  // passed and returned by value as a structure is
      {"int <- struct", T(kindInt), node, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Only the written direction is checked, unlike in SameAs.
    EXPECT_EQ(row.target->acceptsValueOf(row.source), row.accepted);
  }
}

TEST(TypeText, Spell) {
  Ctype node = aggregate(kindStruct, "node", {{"v", T(kindInt)}});
  // A pointer to a function needs brackets around the declarator, as does one to an array: int
  // (*pa)[3] is a pointer, whereas char *ap[4] is an array.
  Ctype fp = ptr(func(T(kindInt), {param("", T(kindChar))}));
  // The parameter b has the value 1, which is spelled as @1 after its name; a keeps the default -1
  // and gets no suffix.
  Ctype f2 = func(T(kindLong), {param("a", T(kindChar)), param("b", ptr(T(kindLong)), 1)});
  Ctype isr = func(T(kindVoid));
  isr->makeInterrupt();
  struct Row {
    Ctype t;
    // The declarator and the name are both printed where C puts the declared name, so "formal"
    // with an empty name gives int *formal.
    const char* declarator;
    const char* name;
    // Const is not spelled, and struct and union forms end in a space. A type that cannot be
    // spelled, such as a pointer without pointee or kind 40, gives an empty text.
    const char* text;
  } rows[] = {
      {ptr(T(kindInt)), "formal", "", "int *formal"},
      {ptr(T(kindInt)), "", "p", "int *p"},
      {arr(T(kindChar), 5), "", "s", "char s[5]"},
      {arr(T(kindChar), 5), "actual", "", "char actual[5]"},
      {arr(T(kindChar), 0), "", "s", "char s[0]"},
      {T(kindInt), "", "x", "int x"},
      {constOf(kindUnsignedLong32), "", "v", "unsigned long32 v"},
      {T(kindVoid), "", "", "void "},
      {ptr(ptr(T(kindUnsignedChar))), "", "pp", "unsigned char **pp"},
      {arr(arr(T(kindLong), 3), 2), "", "a", "long a[2][3]"},
      {arr(ptr(T(kindChar)), 4), "", "ap", "char *ap[4]"},
      {ptr(arr(T(kindInt), 3)), "", "pa", "int (*pa)[3]"},
      {fp, "", "fp", "int (*fp)(char )"},
      {f2, "", "f", "long f(char a,long *b@1)"},
      {func(T(kindInt)), "formal", "", "int formal()"},
      {isr, "", "isr", "void isr()"},
      {Ctype::make(kindEnum, 1), "", "e", "enum e"},
      {Ctype::make(kindEnumConstant, 4), "", "", "enum "},
      {node, "", "v", "struct node  "},
      {ptr(node), "", "p", "struct node *p "},
      {Ctype::make(kindUnion), "formal", "", "union  formal "},
      {T(kindUnused), "", "x", ""},
      {T(40), "", "x", ""},
      {Ctype::make(kindPointer), "", "p", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(row.t->spell(row.declarator, row.name), row.text);
  }
  // The free function accepts a null type and spells nothing.
  EXPECT_EQ(spell(Ctype(), "", "x"), "");
}

TEST(TypeText, Describe) {
  Ctype constPointer = ptr(T(kindInt));
  // Set on the pointer itself, so the text starts with const; a const pointee puts the word after
  // "pointer to" instead.
  constPointer->isConst = 1;
  Ctype pt = aggregate(kindStruct, "pt", {{"x", T(kindInt)}, {"y", arr(T(kindLong), 2)}});
  Ctype u = aggregate(kindUnion, "", {{"c", T(kindChar)}, {"l", T(kindLong32)}});
  // The values 0 and 1 reappear as the hexadecimal ADDR/VALUE of the parameters, and the nameless
  // second one leaves a gap before the colon.
  Ctype f = func(T(kindInt), {param("a", T(kindChar), 0), param("", ptr(T(kindLong)), 1)});
  Ctype isr = func(T(kindVoid));
  isr->makeInterrupt();
  struct Row {
    const char* what;
    Ctype t;
    // Declarations are read from the outside in, so array[3] comes before its element and the
    // return type after the parameters. Unlike spell, describe prints something for kinds it does
    // not know, namely their code.
    const char* text;
  } rows[] = {
      {"null", Ctype(), "NULL type"},
      {"int", T(kindInt), "int "},
      {"const unsigned long32", constOf(kindUnsignedLong32), "const unsigned long32 "},
      {"const pointer to int", constPointer, "const pointer to int "},
      {"pointer to const char", ptr(constOf(kindChar)), "pointer to const char "},
      {"array", arr(T(kindUnsignedChar), 3), "array[3] of unsigned char "},
      {"array of pointers", arr(ptr(T(kindVoid)), 0), "array[0] of pointer to void "},
      {"enum", Ctype::make(kindEnum, 1), "Enum"},
      {"enum constant", Ctype::make(kindEnumConstant, 3, true), "const Enum constant"},
      {"unused kind", T(kindUnused), "??? (code=9)"},
      {"unknown kind", T(40), "??? (code=40)"},
      {"pointer without pointee", Ctype::make(kindPointer), "pointer to "},
      {"function", f,
       "function(\nparameter a : char  (ADDR/VALUE = 0x0) "
       "parameter  : pointer to long  (ADDR/VALUE = 0x1) ) returning int "},
      {"interrupt function", isr, "__interrupt__  function(\n) returning void "},
      {"struct", pt,
       "struct pt\n{\nmember x : int  [offset = 0]\n"
       "member y : array[2] of long  [offset = 1]\n}\n"},
      {"union", u, "union \n{\nmember c : char  [offset = 0]\nmember l : long32  [offset = 0]\n}\n"},
      {"pointer to struct", ptr(pt),
       "pointer to struct pt\n{\nmember x : int  [offset = 0]\n"
       "member y : array[2] of long  [offset = 1]\n}\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // described goes through the free function, which is what lets the null row be printed.
    EXPECT_EQ(described(row.t), row.text);
  }
}

TEST(TypeText, DescribeOfSelfReferentialStructEnds) {
  // struct node { int v; struct node *next; }: inside its own description the structure
  // is named, not expanded again.
  Ctype node = Ctype::make(kindStruct);
  node->tagName = "node";
  node->addMember(Member{0, T(kindInt), "v"});
  // A pointer takes two bytes whatever it points to, so it can be placed while the structure is
  // still open.
  node->addMember(Member{0, ptr(node), "next"});
  node->isDefined = true;
  // One byte for v and two for the pointer.
  EXPECT_EQ(node->sizeInBytes(), 3);
  EXPECT_EQ(described(node),
            "struct node\n{\nmember v : int  [offset = 0]\n"
            "member next : pointer to struct node\n [offset = 1]\n}\n");
  // A second, unrelated description expands the structure fully again.
  EXPECT_EQ(described(ptr(node)).substr(0, 24), "pointer to struct node\n{");
  node->members.clear();  // break the cycle so the types are released
}

}  // namespace
}  // namespace vorn
