// File-level declarations compiled by the built vorn through GNU cpp: the data modules of
// the .slb, the diagnostics with file and line, and the compiler's resistance to broken
// input (every run ends with status 0 or 1, never a signal or a hang).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/testing.h"

namespace vorn {
namespace {

// The module of a relocatable variable without an initial value.
std::string udata(const std::string& name, int size) {
  return ";\n;<+C18_" + name + "|UDATA>\n\tCBLOCK\n\tC18_" + name + ":" + std::to_string(size) + "\n\tENDC\n;<->\n";
}
std::string fixedAt(const std::string& name, const std::string& address) {
  return ";\n;<+C18_" + name + ">\nC18_" + name + " equ " + address + "\n;<->\n";
}

class DeclarationCompile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::onPath("cpp")) GTEST_SKIP() << "cpp is not installed";
    dir = testing::makeScratchDir("declarations");
  }
  testing::Run compile(const std::string& source) {
    testing::writeFile(dir + "/prog.c", source);
    return testing::runVorn({"-p", "p18f452", "prog.c"}, dir);
  }
  std::string dir;
};

TEST_F(DeclarationCompile, DataModulesAndDiagnostics) {
  testing::Run run = compile(
      "int a, *b, c[4];\n"
      "unsigned char x@0x20;\n"
      "unsigned char y @ 0x21;\n"
      "int (*fp)(char);\n"
      "long long v;\n"
      "typedef int T; unsigned T u;\n"
      "struct node { int v; struct node *next; } n;\n"
      "struct s { struct s inner; };\n"
      "enum { A, B = 5, C } e;\n"
      "enum { D = 300 };\n"
      "struct node { int w; };\n"
      "extern int later; int later;\n"
      "int f(void);\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(testing::readFile(dir + "/prog.slb"),
            udata("a", 1) + udata("b", 2) + udata("c", 4) + fixedAt("x", "0x20") + udata("y", 1) +
                udata("fp", 2) + udata("v", 4) + udata("u", 1) + udata("n", 3) + udata("e", 1) + udata("later", 1) +
                "\tEND\n\n");
  EXPECT_EQ(run.err,
            "prog.c:3: error: Parse error before \"@ 0x2\" (missing semicolon ?)\n"
            "prog.c:3: error: Parse error before \"@ 0x21;\".\n"
            "prog.c:8: error: Field 'inner' has incomplete type.\n"
            "prog.c:8: error: Parse error before \"; };\".\n"
            "prog.c:10: error: Integer constant expected.\n"
            "prog.c:10: error: Parse error before \"};\".\n"
            "prog.c:11: error: Redefinition of 'struct node'.\n"
            "prog.c:11: error: Parse error before \"int w; };\".\n"
            "8 errors.\n");
}

// What stays wrong about structures named before their definitions, arrays declared
// without their dimension and the declarations a header writes: a structure used before
// it is completed, defined twice or with the other keyword, an object of an incomplete
// structure in a frame, declarations that disagree, and initializers that do not fit.
TEST_F(DeclarationCompile, IncompleteStructuresAndDeclarationsThatDisagree) {
  testing::Run run = compile(
      "struct s;\n"
      "struct s *p;\n"
      "struct s obj;\n"
      "char v;\n"
      "void f(void) { v = p->a; v = obj.a; }\n"
      "struct s { char a; };\n"
      "struct s { char c; };\n"
      "struct b;\n"
      "struct a { struct b inner; };\n"
      "struct t; union t { char x; };\n"
      "void g(void) { struct s fine; struct never bad; fine.a = 1; }\n"
      "extern char t2[2]; char t2[3];\n"
      "extern const char t3[]; long t3[3];\n"
      "typedef char step_t(char); step_t *s2 = 5;\n"
      "long big; char *s3 = &big;\n"
      "int self = self;\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "prog.c:5: error: 'struct s' has no member named 'a'\n"
            "prog.c:5: error: Struct 's' has no member named 'a'.\n"
            "prog.c:7: error: Redefinition of 'struct s'.\n"
            "prog.c:7: error: Parse error before \"char c; };\".\n"
            "prog.c:9: error: Field 'inner' has incomplete type.\n"
            "prog.c:9: error: Parse error before \"; };\".\n"
            "prog.c:10: error: 't' defined as wrong kind of tag.\n"
            "prog.c:10: error: Parse error before \"char x; };\".\n"
            "prog.c:11: error: Storage size of 'bad' isn't known.\n"
            "prog.c:12: error: Definition mismatch for variable 't2'.\n"
            "prog.c:13: error: Definition mismatch for variable 't3'.\n"
            "prog.c:14: error: Initialization makes pointer from integer without a proper cast.\n"
            "prog.c:15: error: Initialization from incompatible pointer type.\n"
            "prog.c:16: error: Initializers for global or static entities must be constant expressions GRR\n"
            "14 errors.\n");
}

TEST_F(DeclarationCompile, ACleanFileSucceeds) {
  testing::Run run = compile(
      "#define SIZE 3\nchar buffer[SIZE];\nstruct { char lo, hi; } word@0x300;\n"
      "int a[2+3];\nenum { A = 1 << 3, B };\nlong table[B - 6][sizeof(long)];\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(testing::readFile(dir + "/prog.slb"),
            udata("buffer", 3) + fixedAt("word", "0x300") + udata("a", 5) + udata("table", 3 * 2 * 2) + "\tEND\n\n");
}

// An object a file defines several times, once at most with an initializer, is one
// object: one module, where the first definition stood, with the initializer's data,
// the dimension and the fixed address any of them gave.
TEST_F(DeclarationCompile, TentativeDefinitionsMakeOneObject) {
  testing::Run run = compile(
      "char flag;\nlong count;\nchar flag;\nchar flag = 3;\nlong count;\n"
      "char buf[];\nchar buf[3];\nchar at@0x40;\nchar at = 5;\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(testing::readFile(dir + "/prog.slb"),
            ";\n;<+C18_flag|IDATA>\n\tCBLOCK\n\tC18_flag:1\n\tENDC\n;<= 0x03 >\n;<->\n" + udata("count", 2) +
                udata("buf", 3) + ";\n;<+C18_at>\nC18_at equ 0x40\n;<= 0x05 >\n;<->\n\tEND\n\n");
}

// What standard C refuses as well, or this dialect still does, among the declarations it
// now places as C does: a second initializer, types that differ, a static local declared
// twice, a tag defined twice in one block, a for's first clause that is not automatic or
// hides a name, names used outside their scope or before their declaration, local
// initializers that are not constant or do not fit, parameters that differ once
// adjusted, and a function of another type for a function parameter.
TEST_F(DeclarationCompile, StandardDeclarationsThatStayWrong) {
  struct Row {
    const char* source;
    const char* diagnostics;
  };
  const Row rows[] = {
      {"char z;\nchar z = 3;\nchar z;\nchar z = 4;\n", "prog.c:4: error: Duplicate definition of variable 'z'.\n"
       "1 error.\n"},
      {"char y;\nlong y;\n", "prog.c:2: error: Definition mismatch for variable 'y'.\n"
       "1 error.\n"},
      {"void f(void) {\n  static char k;\n  static char k;\n}\n",
       "prog.c:3: error: Duplicate definition of variable 'f#k'.\n"
       "1 error.\n"},
      {"struct t { char a; };\nvoid f(void) {\n  struct t { long w; } inner;\n  {\n    struct t { char b; } fine;\n  }\n"
       "  struct t { char c; } again;\n}\n",
       "prog.c:7: error: Redefinition of 'struct t'.\nprog.c:7: error: Undefined symbol 'char'.\n"
       "prog.c:7: error: Missing } \nprog.c:8: error: Parse error before \"}\".\n"
       "4 errors.\n"},
      {"void f(void) {\n  struct u;\n  union u { char b; } w;\n}\n",
       "prog.c:3: error: 'u' defined as wrong kind of tag.\nprog.c:3: error: Undefined symbol 'char'.\n"
       "prog.c:3: error: Missing } \nprog.c:4: error: Parse error before \"}\".\n"
       "4 errors.\n"},
      {"void f(char c) {\n  for (static char i = 0; i < 3; i++) c++;\n}\n",
       "prog.c:2: error: Only automatic variables may be declared in the first clause of 'for'.\n"
       "prog.c:2: error: Missing } \nprog.c:3: error: Parse error before \"}\".\n"
       "3 errors.\n"},
      {"void f(char c) {\n  for (char c = 0; c < 3; c++) ;\n}\n",
       "prog.c:2: error: Declaration of 'c' shadows a parameter.\n"
       "1 error.\n"},
      {"void f(void) {\n  char i;\n  for (char i = 0; i < 3; i++) ;\n}\n",
       "prog.c:3: error: Declaration of 'i' shadows a local var.\n"
       "1 error.\n"},
      {"void f(void) {\n  for (char k = 0; k < 3; k++) ;\n  k = 1;\n}\n",
       "prog.c:3: error: Undefined symbol 'k'.\nprog.c:3: error: Missing } \nprog.c:4: error: Parse error before \"}\".\n"
       "3 errors.\n"},
      {"char w;\nvoid f(void) {\n  w = v;\n  char v;\n}\n",
       "prog.c:3: error: Undefined symbol 'v'.\nprog.c:3: error: Missing } \nprog.c:5: error: Parse error before \"}\".\n"
       "3 errors.\n"},
      {"void f(char n) {\n  char a[2] = { 1, n };\n  char b[2] = { 1, 2, 3 };\n  char s[2] = 5;\n"
       "  struct { char x; } p = { 1, 2 };\n}\n",
       "prog.c:2: error: The initializer of a local array, structure or union must be made of constant expressions.\n"
       "prog.c:3: error: Excess elements in array initializer\nprog.c:4: error: invalid initializer\n"
       "prog.c:5: error: Excess elements in struct initializer\n"
       "4 errors.\n"},
      // Designations beyond an array, of unknown members or into scalars, in static data
      // and in automatic objects; a literal one character too long; compound literals.
      {"struct cfg { long baud; char mode; };\nchar t[6] = { 1, [6] = 7 };\n"
       "struct cfg c = { .baud = 9600L, .speed = 2 };\nstruct cfg d = { .mode.x = 1 };\n"
       "struct cfg e[1] = { [0][1] = 2 };\nchar tag[2] = \"abc\";\n"
       "void f(void) {\n  char u[2] = { [2] = 1 };\n  struct cfg v = { .parity = 1 };\n"
       "  char *p = (char [2]){ 1, 2, 3 };\n  char *q = (char [2]){ [-1] = 1 };\n}\n",
       "prog.c:2: error: Array index [6] in initializer is beyond the 6 elements of the array.\n"
       "prog.c:2: error: Parse error before \";\".\n"
       "prog.c:3: error: Unknown member 'speed' in initializer of struct cfg.\n"
       "prog.c:3: error: Parse error before \";\".\n"
       "prog.c:4: error: Designator '.x' in initializer names a member of something not a structure or union.\n"
       "prog.c:4: error: Parse error before \";\".\n"
       "prog.c:5: error: Designator '[1]' in initializer indexes something not an array.\n"
       "prog.c:5: error: Parse error before \";\".\n"
       "prog.c:6: error: Excess elements in array initializer\n"
       "prog.c:6: error: Parse error before \";\".\n"
       "prog.c:8: error: Array index [2] in initializer is beyond the 2 elements of the array.\n"
       "prog.c:9: error: Unknown member 'parity' in initializer of struct cfg.\n"
       "prog.c:10: error: Excess elements in array initializer\n"
       "prog.c:11: error: Array index [-1] in initializer is negative.\n"
       "14 errors.\n"},
      {"int h(char a[]);\nint h(long *a);\n", "prog.c:2: error: Definition mismatch for function 'h'.\n"
       "1 error.\n"},
      {"char apply(char f(char), char v);\nlong wide(long v);\nvoid k(void) { apply(wide, 1); }\n",
       "prog.c:3: error: Incompatible parameter type in function call.\n"
       "(expected <char (*formal)(char )> but found <long (*actual)(long v)>).\n"
       "1 error.\n"},
  };
  for (const Row& row : rows) {
    testing::Run run = compile(row.source);
    EXPECT_EQ(run.err, row.diagnostics) << row.source;
    EXPECT_EQ(run.status, 1) << row.source;
  }
}

// Runs vorn on the text under a time limit; its status must be 0 or 1.
void expectCleanEnd(const std::string& dir, const std::string& text, const std::string& what) {
  testing::writeFile(dir + "/bad.c", text);
  testing::Run run = testing::runCommand({"timeout", "20", testing::vornPath(), "bad.c"}, dir);
  EXPECT_TRUE(run.status == 0 || run.status == 1) << what << ": status " << run.status << "\n"
                                                  << run.err.substr(0, 400);
}

TEST_F(DeclarationCompile, BrokenInputEndsCleanly) {
  const std::string sample =
      "typedef struct point { long x, y; } point_t;\n"
      "point_t corners[4], *cursor;\n"
      "enum colour { RED, GREEN = 7, BLUE } paint;\n"
      "int (*handlers[3])(char, long);\n"
      "union { char c; long l; } both @ 0x120;\n"
      "extern unsigned long32 ticks;\n";
  for (size_t cut = 0; cut < sample.size(); cut += 5) expectCleanEnd(dir, sample.substr(0, cut), "cut at " + std::to_string(cut));

  std::mt19937 random(2026);
  for (int k = 0; k < 40; ++k) {
    std::string garbled = sample;
    for (int flips = 0; flips < 6; ++flips)
      garbled[random() % garbled.size()] = static_cast<char>(" ;{}()[]*,@=x0\n"[random() % 15]);
    expectCleanEnd(dir, garbled, "garbled " + std::to_string(k));
  }
  for (int k = 0; k < 10; ++k) {
    std::string binary(2000, '\0');
    for (char& c : binary) c = static_cast<char>(random());
    expectCleanEnd(dir, binary, "binary " + std::to_string(k));
  }
  std::string longLine;
  for (int k = 0; k < 5000; ++k) longLine += "int v" + std::to_string(k) + ";";
  expectCleanEnd(dir, longLine + "\n", "a long line");
  expectCleanEnd(dir, "int " + std::string(200000, 'n') + ";\n", "a long name");
  expectCleanEnd(dir, "int " + std::string(50000, '(') + "x" + std::string(50000, ')') + ";\n", "nested parentheses");
  expectCleanEnd(dir, "int " + std::string(50000, '*') + "p;\n", "many stars");
  std::string structs;
  for (int k = 0; k < 20000; ++k) structs += "struct { ";
  expectCleanEnd(dir, structs + "\n", "nested structures");
}

}  // namespace
}  // namespace vorn
