// Declarations parsed from text into a symbol table: the types declarators build, the
// storage and addresses they give, struct, union and enum specifiers, the messages, and
// the limits that keep hostile input from exhausting the compiler's stack.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/compiler_driver.h"
#include "tests/support/declaring.h"

namespace vorn {
namespace {

using testing::Declaring;

// Feeds C declaration text to a Declaring helper and checks what the parser leaves behind in its
// symbol table. A test usually builds the helper from source, calls declareAll, which returns the
// messages as one string, and only then looks names up, because the parse fills the table. An
// empty string means that nothing was reported. Types are often compared by address, since a tag
// or typedef must lead to one shared type object, not an equal copy. Block-level tests also enter
// and leave scopes, so the order of steps decides which tag a lookup finds.
TEST(Declarations, DeclaratorsBuildTheirTypes) {
  struct Row {
    const char* source;
    const char* name;
    const char* spelled;
    int32_t size;
  };
  // Sizes are in bytes of the target: char and int take 1, pointers and long 2, long32 and long
  // long 4, and a function counts as 1. So char m[2][3] is 2 * 3 = 6, and char *(*table[3])(long)
  // is three function pointers of 2 bytes, also 6. A const on the object itself is not spelled,
  // which is why char * const p comes back as char *p.
  const Row rows[] = {
      {"int a, *b, c[4];",             "a",  "int a",                1},
      {"int a, *b, c[4];",             "b",  "int *b",               2},
      {"int a, *b, c[4];",             "c",  "int c[4]",             4},
      {"char m[2][3];",                "m",  "char m[2][3]",         6},
      {"int (*fp)(char);",             "fp", "int (*fp)(char )",     2},
      {"char *(*table[3])(long);",     "table", "char *(*table[3])(long )", 6},
      {"long long v;",                 "v",  "long32 v",             4},
      {"long32 v;",                    "v",  "long32 v",             4},
      {"long int w;",                  "w",  "long w",               2},
      {"unsigned long int w;",         "w",  "unsigned long w",      2},
      {"const unsigned char k;",       "k",  "unsigned char k",      1},
      {"unsigned const char k;",       "k",  "unsigned char k",      1},
      {"typedef int T; unsigned T u;", "u",  "unsigned int u",       1},
      {"typedef int T; unsigned T u;", "T",  "int T",                1},
      {"char * const p;",              "p",  "char *p",              2},
      {"int f(int a, char *s);",       "f",  "int f(int a,char *s)",  1},
      // Parameters written as arrays and functions are pointers, named or not.
      {"int f(char a[4], char b[]);",  "f",  "int f(char *a,char *b)", 1},
      {"int f(char m[][3]);",          "f",  "int f(char (*m)[3])",    1},
      {"char apply(char f(char), char v);", "apply", "char apply(char (*f)(char ),char v)", 1},
      {"long g(long (long), long);",   "g",  "long g(long (*)(long ),long )", 1},
      {"long h(long (*)(long), long ());", "h", "long h(long (*)(long ),long (*)())", 1},
      {"char k(char (f)(char));",      "k",  "char k(char (*f)(char ))", 1},
      {"typedef char T; char u(T (T));", "u", "char u(char (*)(char ))", 1},
      {"typedef char S[2]; char v(S s);", "v", "char v(char *s)",      1},
  };
  for (const Row& row : rows) {
    // Each row gets its own table, because rows reuse names such as a and f with different types.
    Declaring d(row.source);
    EXPECT_EQ(d.declareAll(), "") << row.source;
    Centity e = d.find(row.name);
    // find yields nothing for a typedef name, so the row that asks for T gets its type from the
    // typedef lookup instead.
    Ctype t = e ? e->type : d.table.lookupTypedef(row.name, 0);
    // Ends the whole test when the name is unknown, since the lines below dereference t.
    ASSERT_TRUE(t) << row.source;
    EXPECT_EQ(spell(t, "", row.name), row.spelled) << row.source;
    EXPECT_EQ(t->sizeInBytes(), row.size) << row.source;
  }
}

TEST(Declarations, StorageAddressesAndKinds) {
  Declaring d(
      "unsigned char x@0x20;\n"
      "char y@0b101, z@017;\n"
      "extern long e;\n"
      "typedef char byte;\n"
      "static int s;\n"
      "int proto(void);\n"
      "__interrupt__ void isr(void);\n");
  EXPECT_EQ(d.declareAll(), "");
  EXPECT_EQ(d.find("x")->value, 0x20);
  // The number after @ follows the usual prefixes: 0b101 is 4 + 1 = 5, and octal 017 is 8 + 7 =
  // 15.
  EXPECT_EQ(d.find("y")->value, 5);
  EXPECT_EQ(d.find("z")->value, 15);
  EXPECT_EQ(d.find("e")->storage, storageExtern);
  EXPECT_EQ(d.table.lookupTypedef("byte", 0)->kind, kindChar);
  EXPECT_EQ(d.find("s")->storage, storageStatic);
  // Without an @ address the value stays -1, which marks an object that has not been placed yet.
  EXPECT_EQ(d.find("s")->value, -1);
  EXPECT_EQ(d.find("proto")->storage, storageExtern) << "a prototype";
  EXPECT_TRUE(d.find("proto")->type->parameters.empty()) << "(void) declares no parameter";
  EXPECT_TRUE(d.find("isr")->type->isInterrupt());
}

TEST(Declarations, BlockLevelNamesInAFunction) {
  // The second argument sets the helper up inside a function named f, which gives the declarations
  // a frame and the static its prefix.
  Declaring d("int count;\nstatic int n;\nextern int g;\n", true);
  EXPECT_EQ(d.declareAll(declBlock), "");
  Centity count = d.table.lookupInnermost("count");
  ASSERT_TRUE(count);
  EXPECT_EQ(count->entityKind, entityAuto);
  EXPECT_EQ(count->value, 0) << "the first frame slot";
  // Only count takes a slot: one int of 1 byte. The static and the extern live at file scope and
  // must not enlarge the frame.
  EXPECT_EQ(d.parser.functionContext.frameSize, 1);
  // A static local is a file-scope object named after its function.
  ASSERT_TRUE(d.table.lookupFileScope("f#n"));
  // The # cannot occur in a C identifier, so the generated name cannot clash with one that the
  // source declares.
  EXPECT_EQ(d.table.lookupFileScope("f#n")->storage, storageStatic);
  // A block-level extern is the file-scope object: no frame slot, not a local.
  EXPECT_FALSE(d.table.lookupLocal("g"));
  ASSERT_TRUE(d.table.lookupFileScope("g"));
  EXPECT_EQ(d.table.lookupFileScope("g")->entityKind, entityGlobal);
  EXPECT_EQ(d.table.currentOffset(), 1);
}

TEST(Declarations, StructuresUnionsAndEnums) {
  Declaring d(
      "struct node { int v; struct node *next; } n;\n"
      "struct pair { long a; char b; } p;\n"
      "union u { char c; long l; } w;\n"
      "struct later *early;\n"
      "struct later { long x; };\n"
      "enum { A, B = 5, C } e;\n"
      "enum { D = 1 << 3, E = -(2 * 3), F = C + 1 };\n"
      "char sized[2 + 3][sizeof(long)];\n"
      "typedef struct { int a; long b; } S;\n"
      "const S cs;\n"
      "const S *pcs;\n"
      "union ref *r;\n");
  EXPECT_EQ(d.declareAll(), "");
  // Members follow each other without padding: int v at 0 and the pointer at 1 give 1 + 2 = 3
  // bytes.
  EXPECT_EQ(d.find("n")->sizeInBytes(), 3);
  EXPECT_EQ(d.find("n")->type->findMember("next")->memberType->subtype.get(), d.find("n")->type.get())
      << "the member points to the structure being defined";
  EXPECT_EQ(d.find("p")->type->findMember("b")->offset, 2);
  // A union is as large as its largest member, here the 2-byte long, and its members start at
  // offset 0.
  EXPECT_EQ(d.find("w")->sizeInBytes(), 2);
  EXPECT_EQ(d.find("w")->type->findMember("l")->offset, 0);
  // The size is read through the pointer declared before the definition, so it is right only if
  // the definition filled in the type object that early already points to.
  EXPECT_EQ(d.find("early")->type->subtype->sizeInBytes(), 2) << "completed by the later definition";
  EXPECT_EQ(d.find("A")->value, 0);
  EXPECT_EQ(d.find("B")->value, 5);
  // An enumerator without a value is one more than its predecessor, so C is 5 + 1 = 6. F then
  // shows that a later enum can compute with it: 6 + 1 = 7.
  EXPECT_EQ(d.find("C")->value, 6);
  EXPECT_EQ(d.find("D")->value, 8);
  EXPECT_EQ(d.find("E")->value, -6);
  EXPECT_EQ(d.find("F")->value, 7);
  // Both dimensions are constant expressions: 2 + 3 = 5 rows of sizeof(long) = 2 chars make 10
  // bytes.
  EXPECT_EQ(d.find("sized")->sizeInBytes(), 10);
  EXPECT_EQ(d.find("e")->sizeInBytes(), 1);
  // A const object of a typedef'd structure is of that structure, members and all.
  EXPECT_EQ(d.find("cs")->sizeInBytes(), 3);
  // Compares addresses, so a copy of the structure with the same members would fail here.
  EXPECT_EQ(d.find("cs")->type.get(), d.table.lookupTypedef("S", 0).get());
  EXPECT_EQ(d.find("pcs")->type->subtype->findMember("b")->offset, 1);
  // union ref is never defined, yet its kind is known from the keyword that first named it.
  EXPECT_TRUE(d.find("r")->type->subtype->isUnion());
}

// A structure or union without tag or declarator is an anonymous member: its members are
// found by name in the enclosing type, at the offsets C gives them, also through several
// levels. A tagged one declares its tag only, and a typedef'd one declares nothing.
TEST(Declarations, AnonymousMembers) {
  // In struct t, c is at 0 and the anonymous union starts at 1, so count and b0 are both at 1. The
  // innermost union follows b0, which puts b1 and alt at 2. The outer union takes max(2, 1 + 1) =
  // 2 bytes, so z lands at 3 and the total is 4. In struct s, neither the tagged inner nor the
  // lone X takes space, so last is at 0 and the size is 1.
  Declaring d(
      "union reg { long word; struct { char lo; char hi; }; } r;\n"
      "struct t { char c; union { long count; struct { char b0; union { char b1; int alt; }; }; }; char z; } t;\n"
      "typedef struct { char x; } X;\n"
      "struct s { struct inner { char i; }; X; char last; } s;\n"
      "struct n { struct { char a; } named; } n;\n");
  EXPECT_EQ(d.declareAll(), "");
  struct Row {
    const char* object;
    const char* member;
    int32_t offset;  // -1: no such member
  };
  // The last row asks for an empty name: an anonymous member must not be found by it.
  const Row rows[] = {
      {"r", "word", 0}, {"r", "lo", 0},  {"r", "hi", 1},   {"t", "c", 0},    {"t", "count", 1},
      {"t", "b0", 1},   {"t", "b1", 2},  {"t", "alt", 2},  {"t", "z", 3},    {"s", "i", -1},
      {"s", "x", -1},   {"s", "last", 0}, {"n", "a", -1},  {"n", "named", 0}, {"r", "", -1},
  };
  for (const Row& row : rows) {
    // findMember returns null for an unknown member; mapping that to -1 lets one column cover both
    // outcomes.
    const Member* m = d.find(row.object)->type->findMember(row.member);
    EXPECT_EQ(m ? m->offset : -1, row.offset) << row.object << "." << row.member;
  }
  EXPECT_EQ(d.find("r")->sizeInBytes(), 2);
  EXPECT_EQ(d.find("t")->sizeInBytes(), 4);
  EXPECT_EQ(d.find("s")->sizeInBytes(), 1);
  // The members are c, the union and z. Names such as b1 are therefore found by searching inside
  // the union, not by copying them into the list of t.
  EXPECT_EQ(d.find("t")->type->members.size(), 3u) << "the anonymous union is one member";
}

// A tag named before its definition is an incomplete structure that the definition
// completes in place, wherever the tag was first named.
TEST(Declarations, TagsNamedBeforeTheirDefinitions) {
  Declaring d(
      "struct node;\n"
      "typedef struct node node_t;\n"
      "node_t *head;\n"
      "struct node { char v; node_t *next; };\n"
      "struct husband { struct wife *spouse; char age; };\n"
      "struct wife { struct husband *spouse; long age; };\n"
      "struct husband him;\n"
      "union cell *cells;\n"
      "union cell { char c; long32 l; };\n");
  EXPECT_EQ(d.declareAll(), "");
  // The checks that follow compare against this one object. The typedef, head and the member next
  // took their reference before the body was complete, so a definition that made a new type would
  // leave them with an incomplete one.
  const Ctype node = d.table.lookupTag("node", 0);
  ASSERT_TRUE(node);
  EXPECT_TRUE(node->isDefined);
  EXPECT_EQ(node->sizeInBytes(), 3);
  EXPECT_EQ(d.table.lookupTypedef("node_t", 0).get(), node.get());
  EXPECT_EQ(d.find("head")->type->subtype.get(), node.get());
  EXPECT_EQ(node->findMember("next")->memberType->subtype.get(), node.get());
  const Ctype husband = d.find("him")->type;
  // Reached through the husband's member, whose type was made when wife was still unknown. Finding
  // 2 + 2 = 4 bytes there shows that the later definition reached it.
  const Ctype wife = husband->findMember("spouse")->memberType->subtype;
  EXPECT_EQ(wife.get(), d.table.lookupTag("wife", 0).get());
  EXPECT_EQ(wife->sizeInBytes(), 4);
  EXPECT_EQ(wife->findMember("spouse")->memberType->subtype.get(), husband.get());
  EXPECT_TRUE(d.find("cells")->type->subtype->isUnion());
  EXPECT_EQ(d.find("cells")->type->subtype->sizeInBytes(), 4);

  // A tag first named in a block belongs to the block.
  Declaring inner("struct local *p;\n", true);
  EXPECT_EQ(inner.declareAll(declBlock), "");
  EXPECT_TRUE(inner.table.lookupTag("local", 1));
  // Leaving the scope drops the tag, so the lookup that expects it must come before and the one
  // that expects nothing after.
  inner.table.leaveScope();
  EXPECT_FALSE(inner.table.lookupTag("local", 0));
}

// A prototype and a definition agree when a parameter is an array in one and a pointer,
// or an array of another dimension, in the other.
TEST(Declarations, AdjustedParametersAgree) {
  // Agreement is judged after adjustment: char a[] and char a[4] both become char *a, and char
  // f(char) becomes char (*f)(char). Parameter names play no part, as fold shows by naming its
  // parameters only in the second declaration.
  Declaring d(
      "int f(char a[]);\nint f(char a[4]);\n"
      "int g(char *p);\nint g(char p[]);\n"
      "char apply(char (*f)(char), char v);\nchar apply(char f(char), char v);\n"
      "long fold(long (long), long);\nlong fold(long step(long), long v);\n");
  EXPECT_EQ(d.declareAll(), "");
  // The line marker names the file <input> and makes the next line number 1. What a parameter
  // points to must still match: char * against long *, and a function taking char against one
  // taking long. Both pairs are reported, so parsing goes on after the first mismatch.
  Declaring mismatch("# 1 \"<input>\"\nint f(char a[]);\nint f(long *a);\nint g(char f(char));\nint g(char f(long));\n");
  EXPECT_EQ(mismatch.declareAll(),
            "<input>:2: error: Definition mismatch for function 'f'.\n"
            "<input>:4: error: Definition mismatch for function 'g'.\n");
}

// A tag defined in a block is a type of the block, hiding the outer tag there; a tag
// named without a body is the visible one, unless "struct s;" stands alone, which
// declares a new incomplete type of the block.
TEST(Declarations, TagsInInnerScopes) {
  Declaring d("struct t { char a; };\nstruct s { char v; };\n");
  EXPECT_EQ(d.declareAll(), "");
  // Kept from before the block is entered, because the same lookups give the block's own types
  // while it is open.
  const Ctype fileT = d.table.lookupTag("t", 0), fileS = d.table.lookupTag("s", 0);
  d.table.enterScope();
  // The order of these declarations is the test. outer is declared while only the file-scope t
  // exists, again after the block has its own, and the lone "struct s;" must precede p for p to
  // refer to the new type.
  d.declareMore("struct t *outer;\nstruct t { long w; } inner;\nstruct t *again;\nstruct s;\nstruct s *p;\n", declBlock);
  const Ctype innerT = d.table.lookupTag("t", 0), innerS = d.table.lookupTag("s", 0);
  EXPECT_EQ(d.table.lookupLocal("outer")->type->subtype.get(), fileT.get()) << "named before the inner definition";
  EXPECT_NE(innerT.get(), fileT.get());
  EXPECT_EQ(d.table.lookupLocal("inner")->sizeInBytes(), 2);
  EXPECT_EQ(d.table.lookupLocal("again")->type->subtype.get(), innerT.get());
  EXPECT_NE(innerS.get(), fileS.get());
  EXPECT_FALSE(innerS->isDefined);
  EXPECT_EQ(d.table.lookupLocal("p")->type->subtype.get(), innerS.get());
  d.declareMore("struct s { long x, y; } obj;\nunion u { char c; } un;\n", declBlock);
  EXPECT_EQ(innerS->sizeInBytes(), 4) << "the block's definition completes the block's type";
  // One more scope is needed here: in the scope that already holds union u, struct u would be
  // refused as the wrong kind of tag.
  d.table.enterScope();
  d.declareMore("struct u { long32 big; } deeper;\n", declBlock);
  EXPECT_EQ(d.table.lookupTag("u", 0)->kind, kindStruct) << "another kind in a scope further in";
  d.table.leaveScope();
  EXPECT_EQ(d.table.lookupTag("u", 0)->kind, kindUnion);
  d.table.leaveScope();
  EXPECT_EQ(d.table.lookupTag("t", 0).get(), fileT.get());
  EXPECT_EQ(d.table.lookupTag("s", 0).get(), fileS.get());
  // Still the single char: completing the block's s to 2 + 2 = 4 bytes did not touch the hidden
  // outer type.
  EXPECT_EQ(fileS->sizeInBytes(), 1);
  EXPECT_FALSE(d.table.lookupTag("u", 0));
}

TEST(Declarations, TypedefsOfFunctionTypes) {
  Declaring d(
      "typedef char step_t(char);\n"
      "step_t *s, inc;\n"
      "typedef void handler_t(void);\n"
      "__interrupt__ handler_t high;\n"
      "handler_t plain;\n");
  EXPECT_EQ(d.declareAll(), "");
  const Ctype step = d.table.lookupTypedef("step_t", 0);
  ASSERT_TRUE(step);
  EXPECT_TRUE(step->isFunction());
  EXPECT_FALSE(d.find("step_t")) << "a type, not a function";
  EXPECT_EQ(spell(d.find("s")->type, "", "s"), "char (*s)(char )");
  // A pointer may share the typedef's type object, whereas a declared function gets its own, as
  // the checks on inc show.
  EXPECT_EQ(d.find("s")->type->subtype.get(), step.get());
  EXPECT_EQ(d.find("inc")->storage, storageExtern) << "a prototype";
  EXPECT_TRUE(sameType(d.find("inc")->type, step));
  EXPECT_NE(d.find("inc")->type.get(), step.get()) << "a type of its own";
  // The interrupt mark is kept on the function type. Were high to share the type object of
  // handler_t, marking it would turn plain and the typedef into interrupt functions too, which the
  // next two checks rule out.
  EXPECT_TRUE(d.find("high")->type->isInterrupt());
  EXPECT_FALSE(d.find("plain")->type->isInterrupt());
  EXPECT_FALSE(d.table.lookupTypedef("handler_t", 0)->isInterrupt());
}

TEST(Declarations, ConstAfterTheTypeWordsOfMembers) {
  Declaring d("struct message { char const *text, *more; long const size; int plain; } m;\n");
  EXPECT_EQ(d.declareAll(), "");
  const Ctype message = d.find("m")->type;
  // Two pointers, a long and an int: 2 + 2 + 2 + 1 = 7.
  EXPECT_EQ(message->sizeInBytes(), 7);
  // The const belongs to the type words, not to a declarator, so it applies to the char that both
  // text and more point to.
  EXPECT_TRUE(message->findMember("text")->memberType->subtype->isConst);
  EXPECT_TRUE(message->findMember("more")->memberType->subtype->isConst);
  EXPECT_TRUE(message->findMember("size")->memberType->isConst);
  EXPECT_FALSE(message->findMember("plain")->memberType->isConst);
}

TEST(Declarations, Messages) {
  struct Row {
    const char* source;
    const char* messages;
  };
  // The whole output is compared, so an unexpected follow-on error fails a row as well. Repeating
  // a declaration is allowed, and only a second initializer is a duplicate: in "int x; int x = 1;
  // int x = 2;" the second line passes and the third is reported. The enumerators 300 and 1 << 8 =
  // 256 are refused although they are constants, while StructuresUnionsAndEnums accepts 8 and -6.
  const Row rows[] = {
      {"unsigned char y @ 0x21;",
       "<input>:1: error: Parse error before \"@ 0x2\" (missing semicolon ?)\n"},
      {"struct s { struct s inner; };", "<input>:1: error: Field 'inner' has incomplete type.\n"},
      {"struct s { int x; struct s a[2]; };", "<input>:1: error: Field 'a' has incomplete type.\n"},
      {"struct s { int a; };\nstruct s { int b; };", "<input>:2: error: Redefinition of 'struct s'.\n"},
      {"struct s { int a; };\nunion s { int b; };", "<input>:2: error: 's' defined as wrong kind of tag.\n"},
      {"struct s;\nunion s { int b; };", "<input>:2: error: 's' defined as wrong kind of tag.\n"},
      {"struct s;\nstruct s { int a; };\nstruct s { int b; };", "<input>:3: error: Redefinition of 'struct s'.\n"},
      {"struct b;\nstruct a { struct b inner; };", "<input>:2: error: Field 'inner' has incomplete type.\n"},
      {"extern char t[2];\nchar t[3];", "<input>:2: error: Definition mismatch for variable 't'.\n"},
      {"struct { int a; ", "<input>:1: error: Missing } in 'struct ' definition.\n"},
      {"struct = 1;", "<input>:1: error: Expected '{' but '=' found.\n"},
      {"enum { D = 300 };", "<input>:1: error: Integer constant expected.\n"},
      {"enum { 5 };", "<input>:1: error: Identifier expected.\n"},
      {"enum { A };\nenum { A };", "<input>:2: error: Duplicate definition of variable 'A'.\n"},
      {"int A;\ntypedef int A;", "<input>:2: error: 'A' redeclared as different kind of symbol.\n"},
      {"int x;\nlong x;", "<input>:2: error: Definition mismatch for variable 'x'.\n"},
      {"int x = 1;\nint x = 2;", "<input>:2: error: Duplicate definition of variable 'x'.\n"},
      {"int x;\nint x = 1;\nint x = 2;", "<input>:3: error: Duplicate definition of variable 'x'.\n"},
      {"int x;\nlong x = 1;", "<input>:2: error: Definition mismatch for variable 'x'.\n"},
      {"unsigned void v;", "<input>:1: warning: Extra 'unsigned' qualifier ignored.\n"},
      {"int x;\nint a[x];", "<input>:2: error: Constant integer expression expected\n"
                             "<input>:2: error: Parse error before \"];\" (missing semicolon ?)\n"},
      {"enum { E = 1 << 8 };", "<input>:1: error: Integer constant expected.\n"},
      {"int y;\nenum { F = y };",
       "<input>:2: error: Initializers for global of static entities must be constant expressions\n"
       "<input>:2: error: Integer constant expected.\n"},
  };
  for (const Row& row : rows) {
    // The marker line puts the source's first line at <input>:1, which the expected texts rely on.
    Declaring d(std::string("# 1 \"<input>\"\n") + row.source + "\n");
    EXPECT_EQ(d.declareAll(), row.messages) << row.source;
  }
}

// Nesting deeper than the compiler allows is refused with one message, never a crash.
TEST(Declarations, DeepNestingIsRefused) {
  // Far more levels than a recursive parser could follow on an ordinary stack, so the limit has to
  // stop it first.
  const int depth = 100000;
  const std::string parens = std::string(depth, '(') + "x" + std::string(depth, ')');
  const std::string stars = std::string(depth, '*');
  std::string structs;
  for (int k = 0; k < depth; ++k) structs += "struct { ";
  std::string parameters;
  for (int k = 0; k < depth; ++k) parameters += "int (*)(";
  std::string arrays;
  for (int k = 0; k < depth; ++k) arrays += "[1]";
  // The five sources nest in different ways: parentheses, pointers, structure bodies, parameter
  // lists and array dimensions. Each has to run into a limit, since a path without one would
  // recurse to the full depth.
  for (const std::string& source : {"int " + parens + ";", "int " + stars + "p;", structs + "int a;",
                                    "int f(" + parameters + ");", "int a" + arrays + ";"}) {
    Declaring d(source + "\n");
    const std::string messages = d.declareAll();
    // Only the first 40 characters go into the failure text; the structure source alone has over
    // 900000.
    EXPECT_NE(messages.find("Declaration nested too deeply."), std::string::npos) << source.substr(0, 40);
  }
  // The limit must leave room for moderate nesting: 20 pointer levels and 30 parentheses pass
  // without a message.
  Declaring fine("int " + std::string(20, '*') + "p, " + std::string(30, '(') + "q" + std::string(30, ')') + ";\n");
  EXPECT_EQ(fine.declareAll(), "");
  EXPECT_EQ(fine.find("p")->sizeInBytes(), 2);
}

}  // namespace
}  // namespace vorn
