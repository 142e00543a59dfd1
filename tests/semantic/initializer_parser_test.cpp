// Initializers parsed with their declarations from text: the data images and symbol
// lists the records give after fitting, the dimensions initializers supply, the
// messages, the recovery after a broken initializer, the initial values of locals and
// the objects of compound literals.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/compiler_driver.h"
#include "semantic/expression_check.h"
#include "tests/support/declaring.h"

namespace vorn {
namespace {

using testing::Declaring;

// Joins the items with single spaces. An empty list gives "", which is what the rows without
// symbols expect.
std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : " ") + item;
  return text;
}


// Each row declares its source in a fresh table, then compares the named object's bytes, the
// symbols they refer to and its size, all after the initializer has been fitted to the type.
TEST(InitializerParser, ImagesOfFileLevelData) {
  struct Row {
    const char* source;
    // The object to look at, since a source may declare others before it, such as the x whose
    // address w takes.
    const char* name;
    // One item for each byte, low byte first: 0x1234 is "0x34 0x12". An address gives a LOW and a
    // HIGH item instead of numbers.
    const char* image;
    // One entry for each address in the image, repeats included: {&a[1], a} lists C18_a twice, and
    // an offset is left out of the name.
    const char* symbols;
    // Checked apart from the image, because an array without a dimension gets its size from the
    // initializer: {[4] = 1, [1] = 2, 3} ends at index 4 and so has 5 elements.
    int32_t size;
  };
  // Two rows worth tracing. 200 + 100 as unsigned chars is 300, or 0x12C; only 0x2C is kept before
  // the value is widened to long, hence "0x2C 0x00". In {.b.y = 9, 10, .a = {1}} the 9 goes to
  // offset 3, the 10 goes on to c at offset 4, and .a then fills offsets 0 and 1, giving 01 00 00
  // 09 0A.
  const Row rows[] = {
      {"long x = 0x1234;",                      "x", "0x34 0x12",                     "",  2},
      {"char s[] = \"abc\";",                   "s", "0x61 0x62 0x63 0x00",           "",  4},
      {"char s[6] = \"abc\";",                  "s", "0x61 0x62 0x63 0x00 0x00 0x00", "",  6},
      {"int a[4] = {1, 2};",                    "a", "0x01 0x02 0x00 0x00",           "",  4},
      {"int a[] = {1, 2, 3};",                  "a", "0x01 0x02 0x03",                "",  3},
      {"int a[] = {1, 2,};",                    "a", "0x01 0x02",                     "",  2},
      {"struct {char c; long l;} v = {1};",     "v", "0x01 0x00 0x00",                "",  3},
      {"union {char c; long l;} u = {5};",      "u", "0x05 0x00",                     "",  2},
      {"char *p = \"hi\";",                     "p", "LOW(C18_#_0) HIGH(C18_#_0)",    "C18_#_0", 2},
      {"char *p = 0;",                          "p", "0x00 0x00",                     "",  2},
      {"long x; long32 w = (long32)&x;",        "w", "LOW(C18_x) HIGH(C18_x) 0 0",    "C18_x", 4},
      {"long x; int b = (int)&x;",              "b", "LOW(C18_x)",                    "C18_x", 1},
      {"long l = (unsigned char)-1;",           "l", "0xFF 0x00",                     "",  2},
      {"long l = (unsigned char)200 + (unsigned char)100;", "l", "0x2C 0x00",         "",  2},
      {"unsigned long u = -1;",                 "u", "0xFF 0xFF",                     "",  2},
      {"long32 n = -2;",                        "n", "0xFE 0xFF 0xFF 0xFF",           "",  4},
      {"char c = (char)0x1234;",                "c", "0x34",                          "",  1},
      {"void g(void); void (*fp)(void) = g;",   "fp", "LOW(C18_g) HIGH(C18_g)",       "C18_g", 2},
      {"int a[3]; int *q[2] = {&a[1], a};",     "q",
       "LOW((C18_a+1)) HIGH((C18_a+1)) LOW(C18_a) HIGH(C18_a)",                       "C18_a C18_a", 4},
      {"long v; char *t[] = {\"ab\", (char *)&v, 0};", "t",
       "LOW(C18_#_0) HIGH(C18_#_0) LOW(C18_v) HIGH(C18_v) 0x00 0x00",                 "C18_#_0 C18_v", 6},
      {"struct pt {char x; long y;} ps[2] = {{1, 2}, {3}};", "ps",
       "0x01 0x02 0x00 0x03 0x00 0x00",                                               "",  6},
      {"struct {char m[2][3]; long k;} n = {{{1, 2}, {4}}, 9};", "n",
       "0x01 0x02 0x00 0x04 0x00 0x00 0x09 0x00",                                     "",  8},
      {"char m[2][3] = {\"ab\", \"c\"};",       "m", "0x61 0x62 0x00 0x63 0x00 0x00", "",  6},
      {"static int s[2] = {7};",                "s", "0x07 0x00",                     "",  2},
      // Each character of a literal takes an element of the array's type.
      {"long w[] = \"ab\";",                    "w", "0x61 0x00 0x62 0x00 0x00 0x00", "",  6},
      // An unsized typedef'd array gets its dimension per object.
      {"typedef char T[]; T t1 = \"a\"; T t2 = \"abc\";", "t2", "0x61 0x62 0x63 0x00", "", 4},
      // The object being initialized is named in its own initializer.
      {"struct ring {struct ring *next; char v;} r = {&r, 1};", "r", "LOW(C18_r) HIGH(C18_r) 0x01", "C18_r", 3},
      {"void *self = &self;",                   "self", "LOW(C18_self) HIGH(C18_self)", "C18_self", 2},
      {"extern char e[]; char *last = e + 2; char e[] = {1, 2, 3};", "e", "0x01 0x02 0x03", "", 3},
      // Members of an array's elements, a cast literal, an array as a pointer to void.
      {"struct m {char a, b;} tab[3]; char *p = &tab->b;", "p", "LOW((C18_tab+1)) HIGH((C18_tab+1))", "C18_tab", 2},
      {"struct m {char a, b;} tab[3]; char *p = &tab[0].b;", "p", "LOW((C18_tab+1)) HIGH((C18_tab+1))", "C18_tab", 2},
      {"const unsigned char *ok = (const unsigned char *)\"OK\";", "ok", "LOW(C18_#_0) HIGH(C18_#_0)", "C18_#_0", 2},
      {"char buf[4]; void *vp = buf;",          "vp", "LOW(C18_buf) HIGH(C18_buf)",   "C18_buf", 2},
      // A literal that fills the array exactly leaves its 0 out; one in braces.
      {"char s[3] = \"abc\";",                  "s", "0x61 0x62 0x63",                "",  3},
      {"char s[] = {\"ab\"};",                   "s", "0x61 0x62 0x00",                "",  3},
      {"struct {char t[2]; char g;} v = {\"ab\", 7};", "v", "0x61 0x62 0x07",         "",  3},
      // Designations: positional elements go on after the subobject one names; later
      // ones replace earlier ones; an array without dimension ends at its highest index.
      {"char t[6] = {1, [3] = 7, 8};",          "t", "0x01 0x00 0x00 0x07 0x08 0x00", "",  6},
      {"char t[] = {[4] = 1, [1] = 2, 3};",     "t", "0x00 0x02 0x03 0x00 0x01",      "",  5},
      {"char t[3] = {1, 2, 3, [0] = 9};",       "t", "0x09 0x02 0x03",                "",  3},
      {"struct c {long baud; char mode;} v = {.mode = 2, .baud = 9600L};", "v", "0x80 0x25 0x02", "", 3},
      {"struct c {char a, b, c;} v = {.b = 5, 6};", "v", "0x00 0x05 0x06",            "",  3},
      {"struct s {struct {char x, y;} a, b; char c;} v = {.b.y = 9, 10, .a = {1}};", "v",
       "0x01 0x00 0x00 0x09 0x0A",                                                    "",  5},
      {"struct p {char m, q;} v[2] = {[1] = {.q = 5}, [0].m = 3};", "v", "0x03 0x00 0x00 0x05", "", 4},
      {"struct p {char m, q;} v[2] = {[0] = {1, 2}, [0].q = 7};", "v", "0x01 0x07 0x00 0x00", "", 4},
      {"struct p {char m, q;} v[2] = {[0].q = 7, [0] = {1}};", "v", "0x01 0x00 0x00 0x00", "", 4},
      {"char g[2][2] = {[1][0] = 4, 5, [0] = {6}};", "g", "0x06 0x00 0x04 0x05",      "",  4},
      {"union u {long l; char b[2];} v = {.l = 0x1234L, .b[1] = 9};", "v", "0x00 0x09", "", 2},
      {"struct t {char n[4];} v = {.n = \"abc\", .n[1] = 'Z'};", "v", "0x61 0x5A 0x63 0x00", "", 4},
      {"void r(void); void w(void); void (*cmd[3])(void) = {[2] = w, [0] = r};", "cmd",
       "LOW(C18_r) HIGH(C18_r) 0x00 0x00 LOW(C18_w) HIGH(C18_w)",                     "C18_r C18_w", 6},
      // Braces left out around subobjects: each takes as many elements as it holds.
      {"struct p {char m, q;} v[] = {1, 2, 3};", "v", "0x01 0x02 0x03 0x00",          "",  4},
      {"struct {char a[2]; long b;} v = {1, 2, 0x304L};", "v", "0x01 0x02 0x04 0x03", "",  4},
      // Anonymous members: one member each in positional lists; their members by name.
      {"union r {long w; struct {char lo, hi;};} v = {.hi = 3};", "v", "0x00 0x03",   "",  2},
      {"struct q {char f; union {long w; struct {char lo, hi;};};} v = {1, {0x203L}};", "v", "0x01 0x03 0x02", "", 3},
      {"struct q {char f; union {long w; struct {char lo, hi;};};} v = {.lo = 4, .f = 5};", "v", "0x05 0x04 0x00",
       "", 3},
  };
  for (const Row& row : rows) {
    // A new set of declarations for each row lets the rows reuse names such as v and s, and starts
    // the numbers of the string literals again at #_0.
    Declaring d(row.source);
    // The result is the text of the messages, so an empty one means that the whole source was
    // accepted.
    EXPECT_EQ(d.declareAll(), "") << row.source;
    Centity e = d.find(row.name);
    // The entity is used through its handle below, so a missing one has to end the test here.
    ASSERT_TRUE(e) << row.source;
    EXPECT_EQ(joined(e->initializer.image()), row.image) << row.source;
    EXPECT_EQ(joined(e->initializer.symbolsUsed()), row.symbols) << row.source;
    EXPECT_EQ(e->sizeInBytes(), row.size) << row.source;
  }
}

// The same text is used twice as a pointer's value and once to fill an array. The lookup by text
// must find one entity that serves them.
TEST(InitializerParser, StringLiteralsAreSharedEntities) {
  Declaring d("int first;\nchar *p = \"hi\";\nchar s[] = \"hi\";\nchar *q = \"hi\";\n");
  EXPECT_EQ(d.declareAll(), "");
  Centity literal = d.table.findStringLiteral("hi");
  ASSERT_TRUE(literal);
  EXPECT_EQ(literal->name, "#_0") << "one entity for the three uses";
  // The second pointer refers to the same entity as the first; the symbol is the entity's name
  // with C18_ in front.
  EXPECT_EQ(d.find("q")->initializer.text, "C18_#_0");
  // The entity's own image keeps the closing 0, so it is 3 bytes for 2 characters.
  EXPECT_EQ(joined(literal->initializer.image()), "0x68 0x69 0x00");
}

// Each row is a source with one mistake and must give exactly one error, so a follow-on message
// fails the row just as a wrong text does.
TEST(InitializerParser, Messages) {
  struct Row {
    const char* source;
    // Only the text after the position; the loop adds "<input>:1: error: " in front and the line
    // end behind.
    const char* messages;
  };
  // The limits are tested right at the edge: [6] is refused for 6 elements, whose last index is 5.
  // With braces left out, {1, 2, 3} for one struct p of two chars puts 1 and 2 in v[0], and the 3
  // is one too many. A union takes a single positional element, and the undefined "union later"
  // has no member to take even one.
  const Row rows[] = {
      {"char s[2] = \"abc\";",                  "Excess elements in array initializer"},
      {"char s[4] = {\"abc\", 1};",              "Excess elements in array initializer"},
      {"char t[6] = {[6] = 1};",  "Array index [6] in initializer is beyond the 6 elements of the array."},
      {"char t[6] = {[-1] = 1};",               "Array index [-1] in initializer is negative."},
      {"char t[] = {[70000L] = 1};",            "Initialized object too large."},
      {"struct cfg {char mode;} c = {.speed = 1};", "Unknown member 'speed' in initializer of struct cfg."},
      {"union {char a;} u = {.b = 1};",         "Unknown member 'b' in initializer of an untagged union."},
      {"struct cfg {char mode;} c = {.mode.x = 1};",
       "Designator '.x' in initializer names a member of something not a structure or union."},
      {"struct cfg {char mode;} c = {[0] = 1};", "Designator '[0]' in initializer indexes something not an array."},
      {"char t[2] = {.x = 1};",
       "Designator '.x' in initializer names a member of something not a structure or union."},
      {"char t[2][2] = {[0][1][0] = 1};",      "Designator '[0]' in initializer indexes something not an array."},
      {"struct {char m;} v = {.m = {[0] = 1}};", "Designator '[0]' in initializer indexes something not an array."},
      {"char t[2] = {[1] 5};",                  "Missing '=' after designator '[1]'."},
      {"char t[2] = {[1) = 5};",                "Missing ']' in designator."},
      {"char t[2] = {. = 5};",                  "Expected a member name after '.' in designator."},
      {"char t[2] = {[1] = };",                 "Expected an initializer after '[1] ='."},
      {"struct p {char m, q;} v[1] = {1, 2, 3};", "Excess elements in array initializer"},
      {"union {char a; char b;} u = {.a = 1, 2};", "Excess elements in union initializer"},
      {"struct e {char n; char d[];} v = {1, {2}};", "A flexible array member cannot be initialized."},
      // An array of a negative dimension holds nothing.
      {"char a[-5] = {1};",                     "Excess elements in array initializer"},
      // A structure that holds itself would take the value ever deeper.
      {"struct pt {struct pt {} x;} v = {1};",  "Declaration nested too deeply."},
      {"int a[1] = {1, 2};",                    "Excess elements in array initializer"},
      {"int x; int n = x;",   "Initializers for global or static entities must be constant expressions GRR"},
      {"int x; int a[2] = {x, 1};",
       "Initializers for global or static entities must be constant expressions GRR"},
      {"int a[2] = {};",                        "ISO C forbids empty initializer braces."},
      {"int a[2] = {1 2};",                     "Missing } in initializer."},
      {"char *q = 5;",                          "Initialization makes pointer from integer without a proper cast."},
      {"char c; long32 *p = &c;",               "Initialization from incompatible pointer type."},
      {"void g(void); int (*fp)(char) = g;",    "Initialization from incompatible function type."},
      {"struct {int a;} s = {1, 2};",           "Excess elements in struct initializer"},
      {"union {int a; long b;} u = {1, 2};",    "Excess elements in union initializer"},
      {"union later u = {1};",                  "Excess elements in union initializer"},
      {"struct {int a;} s = 5;",                "invalid initializer."},
      {"union {int a;} u = \"x\";",             "invalid initializer."},
      {"char s[] = 7;",                         "invalid initializer"},
      {"struct {char *p;} s = {{0}};",          "invalid initializer"},
      {"struct {int a;} s = {{1}};",            "Initialization makes integer from non-integral without a cast"},
      {"int n = \"x\";",                        "Initialization makes integer from non-integral without a cast"},
      {"int x; char s[] = &x;",                 "Non-compound array initializer must be a literal"},
      {"int a[3]; char s[] = &a[1];",           "Invalid initializer"},
      {"char big[70000] = {1};",                "Initialized object too large."},
      {"int n = ;",                             "Expected an expression after '='."},
      {"typedef int T[2] = {1, 2};",            "Parse error before \"= {1,\" (missing semicolon ?)"},
  };
  for (const Row& row : rows) {
    // The line directive names the file and numbers the line after it 1, so each message has the
    // same known position.
    Declaring d(std::string("# 1 \"<input>\"\n") + row.source + "\n");
    EXPECT_EQ(d.declareAll(), std::string("<input>:1: error: ") + row.messages + "\n") << row.source;
  }
}

// A failed fit fails the declaration: its name is not declared. A broken braced
// initializer is reported once and the next line is read as usual.
TEST(InitializerParser, FailuresAndRecovery) {
  Declaring d(
      "# 1 \"<input>\"\n"
      "int a[2] = {1, 2;\n"
      "int b;\n"
      "int c[2] = {{1}, 2;\n"
      "int e;\n"
      "int x; int f[2] = {x, 2};\n"
      "int g;\n"
      "char s[2] = \"abc\";\n");
  // The line numbers matter as much as the texts: they show that recovery neither swallows a line
  // nor reports one twice.
  EXPECT_EQ(d.declareAll(),
            "<input>:1: error: Missing } in initializer.\n"
            "<input>:3: error: Missing } in initializer.\n"
            "<input>:5: error: Initializers for global or static entities must be constant expressions GRR\n"
            "<input>:7: error: Excess elements in array initializer\n");
  for (const char* declared : {"b", "e", "g"}) EXPECT_TRUE(d.find(declared)) << declared;
  // These names must stay unknown even though their declarators were read without trouble; it was
  // the initializer that failed.
  for (const char* failed : {"a", "c", "f", "s"}) EXPECT_FALSE(d.find(failed)) << failed;
}

// A static local names itself by the name its function gives it, before the file scope's
// object of that name.
TEST(InitializerParser, AStaticLocalNamedInItsOwnInitializer) {
  // The second argument places the declarations inside a function named f, which is where the f#
  // in the names below comes from.
  Declaring d("static struct ring {struct ring *next; char v;} s = {&s, 2};\n", true);
  // A rival s at file scope, put in before the declaration is parsed. If &s found this one, the
  // image would name C18_s instead of C18_f#s.
  d.table.insert(Centity::make("s", entityGlobal, -1, Ctype::make(kindChar)), true);
  EXPECT_EQ(d.declareAll(declBlock), "");
  // A static local is entered at file scope under its function's name, so it is looked up there
  // and not as plain s.
  Centity local = d.table.lookupFileScope("f#s");
  ASSERT_TRUE(local);
  EXPECT_EQ(joined(local->initializer.image()), "LOW(C18_f#s) HIGH(C18_f#s) 0x02");
}

// Automatic objects need code to set them when the block is entered, while static ones are only
// data. Each row checks the messages and whether such code was added; a refused initializer must
// leave none behind.
TEST(InitializerParser, BlockLevelDeclarations) {
  struct Row {
    const char* source;
    // The complete output with its position, since most rows here expect no message at all.
    const char* messages;
    bool generated;  // code was added to the function's list
  };
  // "int n = 1, m = n + 1;" is accepted because a scalar local is set by an ordinary assignment,
  // which need not be constant. {1, n} for an array is refused, because the array is copied from
  // an image that has to be known beforehand.
  const Row rows[] = {
      {"int n = 5;",                "",                                                            true},
      {"int n = 1, m = n + 1;",     "",                                                            true},
      {"char *p = \"hi\";",         "",                                                            true},
      {"int n;",                    "",                                                            false},
      {"static int s = 3;",         "",                                                            false},
      {"static char t[] = \"ab\";", "",                                                            false},
      {"char *p = 5;",              "<input>:1: error: Assignment makes pointer from integer without a cast.\n", false},
      // An automatic array, structure or union is copied from a constant image, or a
      // structure assigned from a value of its type.
      {"char s[] = \"abc\";",       "",                                                            true},
      {"struct {int a;} v = {1};",  "",                                                            true},
      {"struct p {int a;} v; struct p w = v;", "",                                              true},
      {"int n; char a[2] = {1, n};",
       "<input>:1: error: The initializer of a local array, structure or union must be made of constant expressions.\n",
       false},
      {"char a[2] = 5;",            "<input>:1: error: invalid initializer\n",                  false},
      {"struct {int a;} v = w;",    "<input>:1: error: Undefined symbol 'w'.\n",                false},
  };
  for (const Row& row : rows) {
    Declaring d(std::string("# 1 \"<input>\"\n") + row.source + "\n", true);
    EXPECT_EQ(d.declareAll(declBlock), row.messages) << row.source;
    int code = 0;
    // Comments are put in the list as instructions too, so they are left out of the count. Rows
    // that expect no code come after rows that add some, so the check relies on the list holding
    // no code from an earlier row.
    for (const AbstractInstr& instr : *driver().codeList) code += !instr.is(op::PutComment);
    EXPECT_EQ(code != 0, row.generated) << row.source;
  }
  // Static locals are static data, named after their function.
  Declaring d("static int s = 3;\nstatic char t[] = \"ab\";\n", true);
  EXPECT_EQ(d.declareAll(declBlock), "");
  EXPECT_EQ(joined(d.table.lookupFileScope("f#s")->initializer.image()), "0x03");
  EXPECT_EQ(joined(d.table.lookupFileScope("f#t")->initializer.image()), "0x61 0x62 0x00");
  // Both objects live at file scope, so the function's frame must not grow for them.
  EXPECT_EQ(d.parser.functionContext.frameSize, 0) << "no frame slot for static data";

  // The image an automatic object is copied from: hidden static data, filled out to the
  // object's size, an array's wrapped as a structure of one member.
  Declaring automatic("char key[4] = {1, 2, 3};\nstruct { char a; long b; } p = {7};\n", true);
  EXPECT_EQ(automatic.declareAll(declBlock), "");
  // The image's name is made of the function, the object and a running number. The number goes on
  // from one object to the next, so the image for p below is f#p#_1.
  const Centity key = automatic.table.lookupFileScope("f#key#_0");
  ASSERT_TRUE(key);
  EXPECT_EQ(key->storage, storageStatic);
  // An array can't be assigned as a whole, but a structure can; the wrapper lets the copy be
  // written as one assignment.
  EXPECT_TRUE(key->type->isStruct());
  // Three values for four elements: the last byte is filled with 0, so the copy sets the whole
  // object.
  EXPECT_EQ(joined(key->initializer.image()), "0x01 0x02 0x03 0x00");
  ASSERT_TRUE(automatic.table.lookupFileScope("f#p#_1"));
  EXPECT_EQ(joined(automatic.table.lookupFileScope("f#p#_1")->initializer.image()), "0x07 0x00 0x00");
  // 4 bytes for key and 3 for p, a char and a 2-byte long. The images are not counted, being
  // static.
  EXPECT_EQ(automatic.parser.functionContext.frameSize, 7) << "the objects themselves are in the frame";
}

// Braces nested deeper than the compiler allows are refused with a message.
TEST(InitializerParser, DeepBracesAreRefused) {
  // A parser that went one call deeper for each brace without a limit could run out of stack on
  // 100000 of them; the limit has to stop it with a message first.
  Declaring d("int a[1] = " + std::string(100000, '{') + "1" + std::string(100000, '}') + ";\nint b;\n");
  // Only the presence of the message is checked, not the complete output.
  EXPECT_NE(d.declareAll().find("Declaration nested too deeply."), std::string::npos);
  // The declaration after the braces is still read, so the refusal doesn't end the parse.
  EXPECT_TRUE(d.find("b"));
}

// Compound literals: outside functions a static object of their own, with its image; in
// a function a hidden local in the frame, copied from a hidden constant image where the
// literal is evaluated; and the messages of what is refused.
TEST(CompoundLiterals, AtFileScopeAStaticObject) {
  // Each row parses one expression over struct pt, then looks up the static object the literal has
  // left at file scope.
  struct Row {
    const char* source;
    // The literal itself appears as a plain name. Operators around it, such as & or .y, stay in
    // the tree and apply to that name.
    const char* tree;   // as parsed
    // The number comes from a running count that string literals share: in the last row "abcd" has
    // taken 0, so the object is compound#_1.
    const char* name;   // of the static object
    const char* image;
    int32_t size;
  };
  // In {.y = 1} the unnamed x is filled with 0, so the image is 00 01. "abcd" fills its 4 elements
  // exactly, and the closing 0 is left out.
  const Row rows[] = {
      {"&(struct pt){3, 4}",          "[U& compound#_0]",               "compound#_0", "0x03 0x04",      2},
      {"(char []){5, 6, 7}",          "compound#_0",                    "compound#_0", "0x05 0x06 0x07", 3},
      {"(struct pt){.y = 1}.y",       "[.y compound#_0]",              "compound#_0", "0x00 0x01",      2},
      {"(char [4]){\"abcd\"}",        "compound#_1",                    "compound#_1", "0x61 0x62 0x63 0x64", 4},
  };
  for (const Row& row : rows) {
    // A new table for each row, so that the running number in the names starts again at 0.
    Declaring d;
    d.declareMore("struct pt { char x, y; };\n");
    ExprPtr tree = d.expression(row.source);
    ASSERT_TRUE(tree) << row.source;
    EXPECT_EQ(tree->dumpTree(false), row.tree) << row.source;
    // Outside a function the name has no f# prefix.
    const Centity object = d.table.lookupFileScope(row.name);
    ASSERT_TRUE(object) << row.source;
    EXPECT_EQ(object->storage, storageStatic) << row.source;
    EXPECT_EQ(joined(object->initializer.image()), row.image) << row.source;
    EXPECT_EQ(object->sizeInBytes(), row.size) << row.source;
    // No message from the type pass: the tree must be usable by the checks as it stands, not
    // merely print as expected.
    EXPECT_FALSE(computeTypes(*tree)) << row.source;
  }
}

// In a function the literal is *(object = image, &object): set where it is evaluated.
TEST(CompoundLiterals, InAFunctionAHiddenLocalCopiedFromAnImage) {
  Declaring d("", true);
  // The structure is declared at block level, like the literals that use it.
  d.declareMore("struct pt { char x, y; };\n", declBlock);
  ExprPtr point = d.expression("&(struct pt){3, 4}");
  ASSERT_TRUE(point);
  // From the inside out: the comma first assigns the image to the object and then yields the
  // object's address; U* turns that address back into an object, so the & written in the source
  // has an lvalue to work on.
  EXPECT_EQ(point->dumpTree(false), "[U& [U* [, [= compound#_0 f#compound#_0] [U& compound#_0]]]]");
  // The object and its image share a name except for the f# prefix. The prefixed one is the
  // constant image at file scope.
  const Centity image = d.table.lookupFileScope("f#compound#_0");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->storage, storageStatic);
  EXPECT_EQ(joined(image->initializer.image()), "0x03 0x04");
  // Two chars, x and y. The static image adds nothing to the frame.
  EXPECT_EQ(d.parser.functionContext.frameSize, 2) << "the object itself is in the frame";

  // An array is copied as the structure of one member its image is.
  ExprPtr bytes = d.expression("(char []){[2] = 9}");
  ASSERT_TRUE(bytes);
  // The same shape as above with .elements around it, which takes the array back out of the
  // structure that was assigned.
  EXPECT_EQ(bytes->dumpTree(false), "[.elements [U* [, [= compound#_1 f#compound#_1] [U& compound#_1]]]]");
  // The designator [2] sets the dimension to 3, and the two elements before it are filled with 0.
  EXPECT_EQ(joined(d.table.lookupFileScope("f#compound#_1")->initializer.image()), "0x00 0x00 0x09");
  // 2 + 3: the second literal gets a slot of its own, and the first one keeps its 2 bytes.
  EXPECT_EQ(d.parser.functionContext.frameSize, 5);
  EXPECT_FALSE(computeTypes(*bytes));
  // The value's type is the array with its completed dimension, 3 elements of one byte, and not
  // the 2-byte pointer inside the tree.
  EXPECT_EQ(bytes->valueType->sizeInBytes(), 3);
}

// A refused literal must give its one message and no tree, so that nothing is built on a broken
// operand.
TEST(CompoundLiterals, Messages) {
  struct Row {
    const char* source;
    // Decides the wording for the same source: {n, 2} is refused in both places, but the message
    // speaks of a local array in a function and of global or static entities outside.
    bool inFunction;
    const char* message;
  };
  const Row rows[] = {
      {"(char){1}",                false, "A compound literal must be an array, a structure or a union."},
      {"(struct later){1}",        false, "Storage size of compound literal isn't known."},
      {"(char [2]){1, 2, 3}",      false, "Excess elements in array initializer"},
      {"(char [2]){n, 2}",         true,
       "The initializer of a local array, structure or union must be made of constant expressions."},
      {"(char [2]){n, 2}",         false,
       "Initializers for global or static entities must be constant expressions GRR"},
  };
  for (const Row& row : rows) {
    Declaring d("", row.inFunction);
    // An ordinary variable, so that {n, 2} fails for not being constant and not for an undefined
    // name.
    d.declareMore("char n;\n");
    ::testing::internal::CaptureStderr();
    ExprPtr tree = d.expression(std::string("# 1 \"<input>\"\n") + row.source);
    // The error is read from the captured standard error here, and the comparison is exact, so a
    // second message would fail the row.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string("<input>:1: error: ") + row.message + "\n")
        << row.source;
    EXPECT_FALSE(tree) << row.source;
  }
}

}  // namespace
}  // namespace vorn
