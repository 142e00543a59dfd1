// The symbol table: definitions and extern declarations at file level, shadowing of
// locals, typedefs, frame offsets, tags, string-literal pooling, the dump and scope control.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "semantic/symbol_table.h"
#include "tests/semantic/type_builders.h"

namespace vorn {
namespace {

using namespace vorn::testing;

// Builds entities by hand, inserts them into a SymbolTable and compares what comes back: the
// message, the lookups, the file-scope list, the frame offsets. A scope has to be opened with
// enterScope before the first insertion; the first one opened is the file scope, level 0, and
// function scopes and blocks nest from level 1. The tests driven by rows make a new table per row,
// so no row sees the names of another. Entities and types are shared handles compared by identity,
// so an expectation on a lookup asks for the very object that was inserted, not for one that looks
// like it.
Centity global(const std::string& name, const Ctype& t, int32_t storage = storageNone) {
  // The value starts at -1 and an insertion at file scope leaves it so; a test that wants a fixed
  // address writes it into the value afterwards.
  Centity e = Centity::make(name, entityGlobal, -1, t);
  e->storage = storage;
  return e;
}
// The -1 is a placeholder: inserting the entity into a function scope or block overwrites it with
// the frame offset, which the offset tests read back.
Centity local(const std::string& name, const Ctype& t) {
  return Centity::make(name, entityAuto, -1, t);
}
// Sets the kind and the storage class alike, since make takes the kind but no storage.
Centity typedefOf(const std::string& name, const Ctype& t) {
  Centity e = Centity::make(name, entityTypedef, -1, t);
  e->storage = storageTypedef;
  return e;
}
// The number goes in twice, as the value of the entity and as the dimension of its enum-constant
// type.
Centity enumerator(const std::string& name, int32_t value) {
  return Centity::make(name, entityConstant, value, Ctype::make(kindEnumConstant, value));
}
// A pooled string literal: its characters followed by the terminating zero.
Centity literal(const std::string& name, const std::string& text) {
  // The dimension counts the terminating zero: "hi" becomes const char[3] with the initializers
  // 104, 105, 0.
  Centity e = Centity::make(name, entityLiteral, -1,
                            arr(constOf(kindChar), static_cast<int32_t>(text.size()) + 1));
  // Runs over the length of the string, not up to a zero byte, so an embedded zero becomes an
  // initializer of its own: the three characters a, zero, b give 97, 0, 98 and then the
  // terminator.
  for (char c : text) e->initializer.append(Initializer::makeNumber(c, 1));
  e->initializer.append(Initializer::makeNumber(0, 1));
  return e;
}

// An accepted insertion returns no message, which reads as "" here, so a single string comparison
// covers both success and the exact wording of a refusal.
std::string text(const Message& m) { return m.value_or(""); }

// Inserts two entities of one name with an unrelated one between them and checks which of the two
// remains and where it stands in the file scope.
TEST(SymbolTable, FileLevelDefinitionsAndDeclarations) {
  Ctype intType = T(kindInt);
  struct Row {
    const char* what;
    Centity first;   // null: none
    Centity second;
    const char* message;
    bool secondStays;  // else the first (if any) is the one that stays
  } rows[] = {
      {"extern then definition", global("x", intType, storageExtern), global("x", intType), "",
       true},
      {"definition then extern", global("x", intType), global("x", intType, storageExtern), "",
       false},
      {"two definitions", global("x", intType), global("x", intType),
       "Duplicate definition of variable 'x'.", false},
      {"int then long32 variable", global("x", intType, storageExtern),
       global("x", T(kindLong32)), "Definition mismatch for variable 'x'.", false},
      {"prototypes returning int then long",
       global("f", func(intType, {param("p", T(kindChar))}), storageExtern),
       global("f", func(T(kindLong), {param("p", T(kindChar))}), storageExtern),
       "Definition mismatch for function 'f'.", false},
      {"two function definitions", global("f", func(intType)), global("f", func(intType)),
       "Duplicate definition of function 'f'.", false},
      {"void twice", global("v", T(kindVoid)), global("v", T(kindVoid)),
       "Duplicate symbol 'v'.", false},
      {"array of negative size", 0, global("a", arr(intType, -2)),
       "Invalid size of array 'a'.", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SymbolTable table;
    table.enterScope();
    // The row about the negative array size has no first entity, so its only insertion under that
    // name is the refused one.
    if (row.first) {
      EXPECT_EQ(text(table.insert(row.first)), "");
    }
    // Standing between the two insertions, z makes the position visible: a replacement in place
    // gives x, z, while removing the old entity and appending the new one would give z, x.
    Centity after = global("z", intType);
    EXPECT_EQ(text(table.insert(after)), "");
    EXPECT_EQ(text(table.insert(row.second)), row.message);

    // A definition replacing a declaration keeps its position; a refused one changes nothing.
    Centity stays = row.secondStays ? row.second : row.first;
    std::vector<Centity> expected;
    // With no first entity and a refused second, nothing of that name remains and the expected
    // list is z alone.
    if (stays) expected.push_back(stays);
    expected.push_back(after);
    EXPECT_EQ(table.fileScope(), expected);
    // For the refused array stays is null, so this also checks that a refused name cannot be
    // looked up.
    EXPECT_EQ(table.lookup(row.second->name), stays);
  }
}

// An array declared without its dimension agrees with a declaration of the same element
// type that gives one, and the declaration that stays has the dimension either gave.
TEST(SymbolTable, ArraysDeclaredWithoutTheirDimension) {
  // A const char takes one byte, so the sizes below are plain element counts: [3][2] is 3 x 2 x 1
  // = 6.
  const Ctype element = constOf(kindChar);
  struct Row {
    const char* what;
    Centity first;
    Centity second;
    const char* message;
    bool secondStays;
    // Tells whether the dimension was carried over. In "extern [4] then definition []" the
    // definition stays, though it was built with dimension 0, and has to measure 4. In the refused
    // rows the size is that of the untouched first declaration, as the 0 of "another element".
    int32_t size;  // of the one that stays
  } rows[] = {
      {"extern [] then definition [3]", global("t", arr(element, 0), storageExtern), global("t", arr(element, 3)),
       "", true, 3},
      {"extern [4] then definition []", global("t", arr(element, 4), storageExtern), global("t", arr(element, 0)),
       "", true, 4},
      {"definition [5] then extern []", global("t", arr(element, 5)), global("t", arr(element, 0), storageExtern),
       "", false, 5},
      {"extern [] then extern [6]", global("t", arr(element, 0), storageExtern),
       global("t", arr(element, 6), storageExtern), "", false, 6},
      {"rows [][2] then [3][2]", global("t", arr(arr(element, 2), 0), storageExtern),
       global("t", arr(arr(element, 2), 3)), "", true, 6},
      {"two dimensions", global("t", arr(element, 2), storageExtern), global("t", arr(element, 3)),
       "Definition mismatch for variable 't'.", false, 2},
      {"another element", global("t", arr(element, 0), storageExtern), global("t", arr(T(kindLong), 3)),
       "Definition mismatch for variable 't'.", false, 0},
      {"rows of another length", global("t", arr(arr(element, 2), 0), storageExtern),
       global("t", arr(arr(element, 4), 3)), "Definition mismatch for variable 't'.", false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SymbolTable table;
    table.enterScope();
    EXPECT_EQ(text(table.insert(row.first)), "");
    EXPECT_EQ(text(table.insert(row.second)), row.message);
    const Centity stays = row.secondStays ? row.second : row.first;
    // Accepted or refused, the two declarations leave a single entry in the file scope.
    EXPECT_EQ(table.fileScope(), std::vector<Centity>{stays});
    // Reads the size through the entity itself, so the dimension has to be written into the type
    // of the entity that stays; finding it in the replaced one is not enough.
    EXPECT_EQ(stays->sizeInBytes(), row.size);
  }
}

// Definitions of one file-scope object without an initializer (tentative) may repeat,
// and one definition with an initializer among them completes the object: the one that
// stays is the initialized definition, in the place of the first mention.
TEST(SymbolTable, TentativeDefinitions) {
  // The type of x wherever a row leaves the type null, which keeps a type mismatch out of the rows
  // that are about something else.
  const Ctype charType = T(kindChar);
  // One insertion of x. Storage and the tentative flag are independent: a static object may be
  // tentative or not, and the two static rows differ in that flag alone.
  struct Insert {
    int32_t storage;
    bool tentative;
    Ctype type;  // null: char
  };
  // Describes a whole sequence of insertions, because the outcome depends on what came before: a
  // tentative definition is accepted after an initialized one, while a second initialized one is
  // refused.
  struct Row {
    const char* what;
    std::vector<Insert> inserts;
    const char* lastMessage;  // of the last insertion; the ones before succeed
    size_t stays;             // index of the insertion whose entity stays
  } rows[] = {
      {"tentative twice", {{storageNone, true, {}}, {storageNone, true, {}}}, "", 0},
      {"tentative then initialized", {{storageNone, true, {}}, {storageNone, false, {}}}, "", 1},
      {"initialized then tentative", {{storageNone, false, {}}, {storageNone, true, {}}}, "", 0},
      {"tentative, initialized, tentative",
       {{storageNone, true, {}}, {storageNone, false, {}}, {storageNone, true, {}}}, "", 1},
      {"extern, tentative, initialized",
       {{storageExtern, false, {}}, {storageNone, true, {}}, {storageNone, false, {}}}, "", 2},
      {"static tentative twice", {{storageStatic, true, {}}, {storageStatic, true, {}}}, "", 0},
      {"two initialized", {{storageNone, false, {}}, {storageNone, false, {}}},
       "Duplicate definition of variable 'x'.", 0},
      {"tentative, initialized, initialized",
       {{storageNone, true, {}}, {storageNone, false, {}}, {storageNone, false, {}}},
       "Duplicate definition of variable 'x'.", 1},
      {"tentative of another type", {{storageNone, true, {}}, {storageNone, true, T(kindLong)}},
       "Definition mismatch for variable 'x'.", 0},
      {"not tentative (a static local) twice", {{storageStatic, false, {}}, {storageStatic, false, {}}},
       "Duplicate definition of variable 'x'.", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SymbolTable table;
    table.enterScope();
    // The entities before and after enclose x, so the comparison of the file scope at the end
    // shows that x kept the place of its first mention and left no second entry.
    Centity before = global("before", charType);
    ASSERT_EQ(text(table.insert(before)), "");
    std::vector<Centity> inserted;
    for (size_t k = 0; k < row.inserts.size(); ++k) {
      const Insert& in = row.inserts[k];
      inserted.push_back(global("x", in.type ? in.type : charType, in.storage));
      const bool last = k + 1 == row.inserts.size();
      // The second argument stays false because the file scope is the innermost one here; the
      // third marks the definition as tentative. Only the last insertion of a row may return a
      // message.
      EXPECT_EQ(text(table.insert(inserted.back(), false, in.tentative)), last ? row.lastMessage : "") << k;
    }
    Centity after = global("after", charType);
    ASSERT_EQ(text(table.insert(after)), "");
    // For "tentative, initialized, tentative" stays is 1, so the list must be before, the second
    // x, after: the third insertion succeeds without taking over.
    EXPECT_EQ(table.fileScope(), (std::vector<Centity>{before, inserted[row.stays], after}));
  }

  // A tentative definition's fixed address stays with the definition that completes it.
  SymbolTable table;
  table.enterScope();
  Centity fixed = global("port", charType);
  // An address given to the tentative definition, to be found again in the entity that replaces
  // it.
  fixed->value = 0x40;
  ASSERT_EQ(text(table.insert(fixed, false, true)), "");
  // Built with the value -1, so the 0x40 read from it below can only have been carried over from
  // the tentative definition.
  Centity initialized = global("port", charType);
  ASSERT_EQ(text(table.insert(initialized)), "");
  EXPECT_EQ(table.lookup("port"), initialized);
  EXPECT_EQ(initialized->value, 0x40);
}

// Passing true as the second argument puts an entity at file scope while inner scopes are open, as
// for a static local that outlives its function.
TEST(SymbolTable, ToFileScopeFromInsideAFunction) {
  SymbolTable table;
  table.enterScope();
  table.enterScope();
  table.enterScope();
  // Two bytes long, so if the insertion took frame space the current offset would become 2 instead
  // of staying 0.
  Centity s = global("f#s", T(kindLong));
  EXPECT_EQ(text(table.insert(s, true)), "");
  EXPECT_EQ(table.fileScope(), std::vector<Centity>{s});
  EXPECT_EQ(table.currentOffset(), 0);
  // The value is still the -1 it was built with: no frame offset was written into it.
  EXPECT_EQ(s->value, -1);
  // The duplicate check looks at the file scope, where the entity goes, and not at the empty
  // innermost scope, where the name would be free.
  EXPECT_EQ(text(table.insert(global("f#s", T(kindLong)), true)),
            "Duplicate definition of variable 'f#s'.");
}

// File scope: global g. Function scope (level 1): parameter a, local i. Rows declared at
// level 2 are in a nested block.
TEST(SymbolTable, LocalDeclarations) {
  // The level is that of the scope the new local is declared in: 1 is the function scope holding a
  // and i, 2 a block within it.
  struct Row {
    const char* what;
    int level;
    const char* name;
    Ctype type;
    const char* message;
  } rows[] = {
      {"local named like a parameter", 1, "a", T(kindInt),
       "Declaration of 'a' shadows a parameter."},
      {"inner local named like a parameter", 2, "a", T(kindInt),
       "Declaration of 'a' shadows a parameter."},
      {"inner local named like an outer local", 2, "i", T(kindInt),
       "Declaration of 'i' shadows a local var."},
      {"same local twice in one block", 1, "i", T(kindLong), "Conflicting type for 'i'."},
      {"local named like a global", 1, "g", T(kindInt), ""},
      {"array of negative size", 2, "n", arr(T(kindChar), -3), "Invalid size of array 'n'."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SymbolTable table;
    table.enterScope();
    ASSERT_EQ(text(table.insert(global("g", T(kindInt)))), "");
    table.enterScope();
    ASSERT_EQ(text(table.insert(param("a", T(kindChar)))), "");
    ASSERT_EQ(text(table.insert(local("i", T(kindInt)))), "");
    // Rows of level 1 insert beside a and i; only rows of level 2 get a scope of their own, where
    // shadowing rather than redeclaration is tested.
    if (row.level == 2) table.enterScope();

    // Taken just before the insertion. By then a and i have used one byte each, so it is 2 at
    // either level.
    int offsetBefore = table.currentOffset();
    Centity e = local(row.name, row.type);
    EXPECT_EQ(text(table.insert(e)), row.message);
    bool accepted = *row.message == '\0';
    // For a refused local the innermost scope holds either nothing of that name or the earlier
    // entity. Both differ from e, so one comparison serves both outcomes.
    EXPECT_EQ(table.lookupInnermost(row.name) == e, accepted);
    // A refused local must not move the offset at all. For the array of -3 chars this matters in
    // the other direction too: adding its size would pull the offset back by three bytes.
    EXPECT_EQ(table.currentOffset(), offsetBefore + (accepted ? e->sizeInBytes() : 0));
  }
}

// Looks up one name held at level 0 and level 1 from an empty scope at level 2, which makes the
// reach of the different lookups distinguishable.
TEST(SymbolTable, LocalHidesGlobalInLookups) {
  SymbolTable table;
  table.enterScope();
  Centity g = global("g", T(kindInt));
  ASSERT_EQ(text(table.insert(g)), "");
  table.enterScope();
  // A parameter without a name is accepted like any other, yet must not become the answer when an
  // empty name is looked up.
  Centity nameless = param("", T(kindInt));
  ASSERT_EQ(text(table.insert(nameless)), "");
  Centity l = local("g", T(kindLong));
  ASSERT_EQ(text(table.insert(l)), "");
  // This scope stays empty, so whatever is found below comes from further out.
  table.enterScope();

  EXPECT_EQ(table.lookup("g"), l);
  EXPECT_EQ(table.lookupLocal("g"), l);
  EXPECT_EQ(table.lookupFileScope("g"), g);
  // The second argument is the outermost level still searched: from level 2 on there is no g,
  // since the local one is at level 1.
  EXPECT_EQ(table.lookup("g", 2), 0);
  EXPECT_EQ(table.lookupInnermost("g"), 0);
  EXPECT_EQ(table.lookup(""), 0);  // an empty name never matches
  EXPECT_EQ(table.lookupLocal("missing"), 0);

  ASSERT_TRUE(table.leaveScope());
  ASSERT_TRUE(table.leaveScope());
  EXPECT_EQ(table.lookup("g"), g);
  // With the function scope gone only the global g is left, and lookupLocal does not reach the
  // file scope.
  EXPECT_EQ(table.lookupLocal("g"), 0);
}

// Inserts a typedef named t after an earlier t, in the same scope or one further in. Within one
// scope the earlier name wins and the message depends on its kind; in an inner scope the typedef
// hides it.
TEST(SymbolTable, TypedefRules) {
  struct Row {
    const char* what;
    Centity first;
    bool sameScope;
    const char* message;
  } rows[] = {
      {"typedef twice in one scope", typedefOf("t", T(kindInt)), true,
       "Conflicting typedef for 't'."},
      {"variable then typedef in one scope", global("t", T(kindInt)), true,
       "'t' redeclared as different kind of symbol."},
      {"typedef hiding an outer typedef", typedefOf("t", T(kindInt)), false, ""},
      {"typedef hiding an outer variable", global("t", T(kindInt)), false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SymbolTable table;
    table.enterScope();
    ASSERT_EQ(text(table.insert(row.first)), "");
    if (!row.sameScope) table.enterScope();
    // Differs from the int of the first entity, and is a separate handle, so the lookup below
    // tells the new typedef from the old one.
    Ctype second = T(kindLong);
    EXPECT_EQ(text(table.insert(typedefOf("t", second))), row.message);
    // lookupTypedef returns the type, not the entity. After a refusal it gives the earlier
    // typedef's type, or null when t is a variable; neither is the second type.
    EXPECT_EQ(table.lookupTypedef("t") == second, *row.message == '\0');
  }
}

TEST(SymbolTable, TypedefLookups) {
  SymbolTable table;
  table.enterScope();
  // Three separate types, so the one a lookup returns also tells the scope it was found in.
  Ctype outer = T(kindLong), inner = T(kindChar), fileOnly = T(kindInt);
  ASSERT_EQ(text(table.insert(typedefOf("t", outer))), "");
  ASSERT_EQ(text(table.insert(typedefOf("u", fileOnly))), "");
  table.enterScope();
  ASSERT_EQ(text(table.insert(typedefOf("t", inner))), "");

  EXPECT_EQ(table.lookupTypedef("t"), inner);
  EXPECT_EQ(table.lookupTypedef("u"), fileOnly);
  // The level works as a lower bound here too: u is a typedef of level 0, and a search that stops
  // at level 1 misses it.
  EXPECT_EQ(table.lookupTypedef("u", 1), 0);
  EXPECT_EQ(table.lookupTypedef("missing"), 0);
  EXPECT_EQ(table.lookup("t"), 0);  // plain lookups do not see typedefs
  ASSERT_TRUE(table.leaveScope());
  EXPECT_EQ(table.lookupTypedef("t"), outer);
}

// A variable, parameter or enumerator of an inner scope hides a typedef name of an
// outer one; in the typedef's own scope the typedef is found.
TEST(SymbolTable, TypedefsHiddenByInnerNames) {
  SymbolTable table;
  table.enterScope();
  const Ctype named = T(kindChar), inner = T(kindLong);
  ASSERT_EQ(text(table.insert(typedefOf("t", named))), "");
  // In this order the variable is accepted beside the typedef of its own scope; TypedefRules has
  // the opposite order, a variable followed by a typedef, which is refused.
  ASSERT_EQ(text(table.insert(global("t", T(kindInt)))), "");
  EXPECT_EQ(table.lookupTypedef("t"), named) << "same scope";
  table.enterScope();
  ASSERT_EQ(text(table.insert(param("t", T(kindInt)))), "");
  EXPECT_EQ(table.lookupTypedef("t"), 0) << "a parameter hides it";
  table.enterScope();
  // Being further in than the parameter, this typedef is met first and ends the search before the
  // parameter can hide anything.
  ASSERT_EQ(text(table.insert(typedefOf("t", inner))), "");
  EXPECT_EQ(table.lookupTypedef("t"), inner) << "a typedef of a scope further in";
  ASSERT_TRUE(table.leaveScope());
  // Opens and leaves a second block holding an unrelated enumerator. The parameter at level 1 must
  // go on hiding the typedef afterwards, so the lookup is null until the function scope itself is
  // left.
  table.enterScope();
  ASSERT_EQ(text(table.insert(enumerator("u", 1))), "");
  ASSERT_TRUE(table.leaveScope());
  EXPECT_EQ(table.lookupTypedef("t"), 0);
  ASSERT_TRUE(table.leaveScope());
  EXPECT_EQ(table.lookupTypedef("t"), named);
}

// Follows the offsets through one function scope. Entities are placed in the order of insertion,
// each at the current offset, which then grows by the size of the entity.
TEST(SymbolTable, FrameOffsets) {
  SymbolTable table;
  table.enterScope();
  table.enterScope();
  // Parameters are inserted last first.
  Centity b = param("b", T(kindLong)), a = param("a", T(kindChar));
  Centity c = local("c", T(kindInt)), d = local("d", T(kindLong32));
  Centity td = typedefOf("td", T(kindLong32)), red = enumerator("red", 5);
  // The typedef and the enumerator go in between c and d on purpose: space taken by either would
  // push d beyond 4.
  for (const Centity& e : {b, a, c, td, red, d}) ASSERT_EQ(text(table.insert(e)), "") << e->name;
  // The long b fills bytes 0 and 1, the char a byte 2, the int c byte 3 and the long32 d bytes 4
  // to 7, so the next free offset is 8.
  EXPECT_EQ(b->value, 0);
  EXPECT_EQ(a->value, 2);
  EXPECT_EQ(c->value, 3);
  EXPECT_EQ(d->value, 4);  // the typedef and the enumerator take no space
  // An enumerator's value is its constant, so insertion must leave the 5 alone instead of writing
  // an offset over it.
  EXPECT_EQ(red->value, 5);
  EXPECT_EQ(table.currentOffset(), 8);

  table.enterScope();
  Centity e = local("e", T(kindInt));
  ASSERT_EQ(text(table.insert(e)), "");
  EXPECT_EQ(e->value, 8);
  EXPECT_EQ(table.currentOffset(), 9);
  ASSERT_TRUE(table.leaveScope());
  // Leaving the block gives back the byte of e, and the offset returns to where the block began.
  EXPECT_EQ(table.currentOffset(), 8);
}

// Blocks one after the other share frame space; a variable declared after a block lives
// while the block may run again, so it and the blocks after it are placed beyond it.
// Typedefs and enumerators declared after a block move nothing.
TEST(SymbolTable, FrameOffsetsAroundNestedBlocks) {
  SymbolTable table;
  table.enterScope();
  table.enterScope();
  // Returns the offset the insertion wrote into the new entity, so the expectations read as name,
  // kind and place.
  auto declare = [&](const std::string& name, uint32_t kind) {
    Centity e = local(name, T(kind));
    EXPECT_EQ(text(table.insert(e)), "") << name;
    return e->value;
  };
  EXPECT_EQ(declare("a", kindChar), 0);
  table.enterScope();
  // The long b takes bytes 1 and 2 and the long32 c in the block within takes 3 to 6, so the
  // deepest block ends at 7. That end has to be remembered after both scopes are left.
  EXPECT_EQ(declare("b", kindLong), 1);
  table.enterScope();
  EXPECT_EQ(declare("c", kindLong32), 3);
  ASSERT_TRUE(table.leaveScope());
  ASSERT_TRUE(table.leaveScope());
  table.enterScope();
  EXPECT_EQ(declare("d", kindChar), 1) << "a block after a block shares its space";
  ASSERT_TRUE(table.leaveScope());
  ASSERT_EQ(text(table.insert(typedefOf("td", T(kindLong)))), "");
  ASSERT_EQ(text(table.insert(enumerator("red", 2))), "");
  // The offset itself is back at 1 although the blocks reached 7; only a variable declared from
  // here on jumps beyond them.
  EXPECT_EQ(table.currentOffset(), 1);
  EXPECT_EQ(declare("e", kindChar), 7) << "after the deepest block";
  table.enterScope();
  // The variable e moved the base to 7 + 1 = 8, so this block starts there and no longer shares
  // the space of the earlier ones. It ends at 9, where g goes.
  EXPECT_EQ(declare("f", kindChar), 8);
  ASSERT_TRUE(table.leaveScope());
  EXPECT_EQ(declare("g", kindChar), 9);
}

// Tags obey the scope rule of other names: a second one in the same scope is refused, with a
// message that depends on whether the kinds agree, while one in an inner scope hides the outer.
TEST(SymbolTable, InsertTag) {
  struct Row {
    const char* what;
    uint32_t firstKind;
    uint32_t secondKind;
    bool sameScope;
    const char* message;
  } rows[] = {
      {"struct twice", kindStruct, kindStruct, true, "Redefinition of 'struct s'."},
      {"union twice", kindUnion, kindUnion, true, "Redefinition of 'union s'."},
      {"struct then union", kindStruct, kindUnion, true, "'s' defined as wrong kind of tag."},
      {"union then struct", kindUnion, kindStruct, true, "'s' defined as wrong kind of tag."},
      {"struct hiding an outer struct", kindStruct, kindStruct, false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SymbolTable table;
    table.enterScope();
    Ctype first = aggregate(row.firstKind, "s", {});
    ASSERT_EQ(text(table.insertTag(first)), "");
    if (!row.sameScope) table.enterScope();
    Ctype second = aggregate(row.secondKind, "s", {});
    EXPECT_EQ(text(table.insertTag(second)), row.message);
    // Both tags are spelled s and have no members, so only identity shows that a refused tag left
    // the first in place.
    EXPECT_EQ(table.lookupTag("s"), *row.message == '\0' ? second : first);
  }

  SymbolTable table;
  table.enterScope();
  // Only a structure or union can be entered as a tag; another type is answered with a message,
  // not with an assertion.
  EXPECT_EQ(text(table.insertTag(T(kindInt))),
            "Internal error : cannot insert non-struct item in struct table");
}

// The tag s exists at levels 0 and 1 and u at level 0 alone, seen from an empty level 2. The
// optional level bounds the search outwards, as it does for variables and typedefs.
TEST(SymbolTable, TagLookupLevels) {
  SymbolTable table;
  table.enterScope();
  Ctype outer = aggregate(kindStruct, "s", {}), fileOnly = aggregate(kindUnion, "u", {});
  ASSERT_EQ(text(table.insertTag(outer)), "");
  ASSERT_EQ(text(table.insertTag(fileOnly)), "");
  table.enterScope();
  Ctype inner = aggregate(kindStruct, "s", {});
  ASSERT_EQ(text(table.insertTag(inner)), "");
  table.enterScope();

  EXPECT_EQ(table.lookupTag("s"), inner);
  EXPECT_EQ(table.lookupTag("s", 1), inner);
  EXPECT_EQ(table.lookupTag("s", 2), 0);
  EXPECT_EQ(table.lookupTag("u"), fileOnly);
  EXPECT_EQ(table.lookupTag("u", 1), 0);
  ASSERT_TRUE(table.leaveScope());
  ASSERT_TRUE(table.leaveScope());
  EXPECT_EQ(table.lookupTag("s"), outer);
}

// Fills the file scope with entities that nearly match and checks that a search returns only a
// literal with exactly the wanted bytes.
TEST(SymbolTable, FindStringLiteral) {
  SymbolTable table;
  table.enterScope();
  Centity first = literal("#m_0", "hi");  // the first file-scope entity is never taken
  // Holds the same bytes as "hi" and stands ahead of the literal that should be found, so a search
  // that compared only contents would return it.
  Centity named = global("x", arr(T(kindChar), 3));
  named->initializer = literal("", "hi")->initializer;  // not a literal's name
  Centity empty = literal("#m_1", "");
  // Leaves a literal without even its terminating zero, so a search for "" finds nothing to match.
  empty->initializer.clear();
  Centity longer = literal("#m_2", "hi!");
  Centity same = literal("#m_3", "hi");
  // The length has to be given, since a string built from the characters alone would end at the
  // embedded zero and hold just "a".
  Centity zero = literal("#m_4", std::string("a\0b", 3));
  for (const Centity& e : {first, named, empty, longer, same, zero})
    ASSERT_EQ(text(table.insert(e, true)), "") << e->name;

  struct Row {
    const char* text;
    Centity found;
  } rows[] = {
      {"hi", same},
      {"hi!", longer},
      {"h", 0},
      {"", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // The search for "hi" passes over #m_0 and x and ends at #m_3. "h" finds nothing, because the
    // beginning of a longer literal is not a match.
    EXPECT_EQ(table.findStringLiteral(row.text), row.found);
  }
  // The whole literal counts, zero bytes and length included.
  EXPECT_EQ(table.findStringLiteral(std::string("a\0b", 3)), zero);
  // A comparison that stopped at the first zero byte would take the literal a, zero, b for "a".
  EXPECT_EQ(table.findStringLiteral("a"), 0);
  EXPECT_EQ(table.findStringLiteral("ab"), 0);
}

TEST(SymbolTable, Dump) {
  SymbolTable table;
  table.enterScope();
  Centity g = global("g", T(kindInt));
  ASSERT_EQ(text(table.insert(g)), "");
  table.enterScope();
  Centity p = param("p", T(kindLong));
  Centity q = local("q", T(kindChar));
  ASSERT_EQ(text(table.insert(p)), "");
  ASSERT_EQ(text(table.insert(q)), "");

  std::ostringstream out;
  // The title is printed as given, with its trailing space, in the opening and the closing line.
  table.dump("locals ", out);
  // The entity lines come from dumped, so this fixes only the frame: a level number in brackets,
  // then the entities of that level in order of insertion. The expected text has to be built after
  // the insertions, which write the frame offsets into p and q.
  EXPECT_EQ(out.str(), " *** Begin locals \n(0)\n" + dumped(g) + "\n(1)\n" + dumped(p) + "\n" +
                           dumped(q) + "\n *** End locals \n");
}

// Uses the reference counts to check that a scope lets go of its entities and tags, both when it
// is left and when the table is destroyed with scopes still open.
TEST(SymbolTable, ScopesReleaseTheirEntities) {
  Centity kept = local("k", T(kindInt));
  Ctype tag = aggregate(kindStruct, "s", {});
  {
    SymbolTable table;
    // With no scope open there is nothing to leave, which is reported by the result.
    EXPECT_FALSE(table.leaveScope());
    table.enterScope();
    table.enterScope();
    ASSERT_EQ(text(table.insert(kept)), "");
    ASSERT_TRUE(table.leaveScope());
    // A count of 1 means that the handle held by this test is the only one left.
    EXPECT_EQ(kept.get()->refCount, 1);
    ASSERT_EQ(text(table.insert(kept)), "");  // the file scope
    table.enterScope();
    ASSERT_EQ(text(table.insertTag(tag)), "");
    // Levels count from 0, so two open scopes make the current level 1.
    EXPECT_EQ(table.currentLevel(), 1);
  }  // the destructor leaves both scopes
  EXPECT_EQ(kept.get()->refCount, 1);
  EXPECT_EQ(tag.get()->refCount, 1);
}

// Inserting with no scope open breaks a precondition and aborts instead of returning a message.
// The call runs in a child process, whose error output is matched against the given text;
// googletest runs suites named DeathTest ahead of the others.
TEST(SymbolTableDeathTest, InsertNeedsAnOpenScope) {
  SymbolTable table;
  EXPECT_DEATH(table.insert(global("x", T(kindInt))), "symtab: Assertion");
}

}  // namespace
}  // namespace vorn
