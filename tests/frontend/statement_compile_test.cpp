// Function bodies compiled by the built vorn: the diagnostics of statements with file
// and line, the recovery by lines, and the labels and case texts of the generated code.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/testing.h"

namespace vorn {
namespace {

class StatementCompile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::onPath("cpp")) GTEST_SKIP() << "cpp is not installed";
    dir = testing::makeScratchDir("statements");
  }
  testing::Run compile(const std::string& source, const std::vector<std::string>& options = {}) {
    testing::writeFile(dir + "/prog.c", source);
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-p", "p18f452", "prog.c"});
    return testing::runVorn(args, dir);
  }
  std::string dir;
};

TEST_F(StatementCompile, DiagnosticsWithFileAndLine) {
  struct Row {
    const char* source;
    const char* diagnostics;
    int status;
  };
  const Row rows[] = {
      {"void f(void) { break; }\n",
       "prog.c:1: error: 'break' statement not within loop or switch.\n1 error.\n", 1},
      {"void f(char c) {\n  switch (c) { case 1: continue; }\n}\n",
       "prog.c:2: error: 'continue' statement not within loop.\n1 error.\n", 1},
      {"void f(char c) {\n  while (c) { case 1: ; }\n}\n",
       "prog.c:2: error: 'case' statement not within switch.\n1 error.\n", 1},
      {"void f(char c) { case 1: ; }\n", "prog.c:1: error: 'case' statement not within switch.\n1 error.\n", 1},
      // A label nested in the body belongs to the innermost switch around it.
      {"void f(char c) {\n  switch (c) { case 1: { if (c) { case 2: ; } } }\n"
       "  switch (c) { case 1: switch (c) { case 1: ; }\n  while (c) case 1: ; }\n}\n",
       "prog.c:4: error: Duplicate case.\n1 error.\n", 1},
      {"void f(char c) {\n  switch (c) { case 0: break; case 256: break; }\n}\n",
       "prog.c:2: error: Duplicate case.\n1 error.\n", 1},
      {"void f(void) { return 1; }\nchar g(void) { return; }\n",
       "prog.c:1: error: \"return\" with a value, in a function returning void.\n"
       "prog.c:2: error: \"return\" with no value, in a function returning non-void.\n2 errors.\n", 1},
      {"void f(void) { __asm__(\"\"); }\n", "prog.c:1: error: No code found in \"__asm__\" directive.\n1 error.\n", 1},
      {"void f(void) {\nx: ;\nx: ;\n}\n",
       "prog.c:3: error: Duplicate label 'x'.\nprog.c:4: warning: \tUnused label 'x'.\n1 error.\n", 1},
      {"void f(void) { goto out; }\nvoid g(void) {\n unused: ;\n}\n",
       "prog.c:1: error: Undefined label 'out'.\nprog.c:4: warning: \tUnused label 'unused'.\n1 error.\n", 1},
      {"void f(char a) { a == 1; }\n", "prog.c:1: warning: \tStatement has no effect.\n", 0},
      {"void f(char x) { do x++; while (x < 3) }\n",
       "prog.c:1: error: Parse error before \"}\" (missing semicolon ?)\n1 error.\n", 1},
      {"void f(void) { int x; x = 1; int y; }\n", "", 0},
      // A switch whose check fails still takes its case values off: the outer switch's
      // case 3 is no duplicate of the inner one's.
      {"void v(void);\nvoid f(char c) {\n  switch (c) {\n    case 1: switch (v()) { case 3: ; }\n    case 3: ;\n  }\n}\n",
       "prog.c:5: error: void value is not ignored as it ought to be.\n1 error.\n", 1},
      // What would compute wrong values is refused: an array member of a structure a call
      // returns (R, where the structure is, may be used again before the array is read).
      // Its other members are values, not objects.
      {"struct two { char a[2]; };\nstruct two make(void);\nchar r;\nvoid f(void) { r = make().a[1]; }\n",
       "prog.c:4: error: Member 'a' of a structure returned by a call: store the structure in a variable first.\n"
       "1 error.\n", 1},
      {"struct in { char a[2]; };\nstruct out { char b; struct in i; };\nstruct out make(void);\nchar *p;\n"
       "void f(void) { p = make().i.a; }\n",
       "prog.c:5: error: Member 'a' of a structure returned by a call: store the structure in a variable first.\n"
       "1 error.\n", 1},
      {"struct two { char a, b; };\nstruct two make(void);\nchar *p;\nvoid f(void) {\n  make().a = 1;\n"
       "  make().b++;\n  p = &make().a;\n  make().b += 2;\n}\n",
       "prog.c:5: error: Invalid lvalue in assignment.\nprog.c:6: error: Invalid lvalue in increment.\n"
       "prog.c:7: error: Invalid lvalue in unary &\nprog.c:8: error: Invalid lvalue in assignment.\n4 errors.\n", 1},
      {"struct big { long32 w[9]; } b;\nstruct big get(void) { return b; }\n",
       "prog.c:2: error: A function may return at most 32 bytes: return a pointer to the structure instead.\n"
       "1 error.\n", 1},
      // A structure or union takes only a value of its own type.
      {"struct pt { char x; } a, b;\nstruct other { char x; } o;\nchar n;\nvoid f(void) {\n  a = b;\n  a = 5;\n"
       "  a = o;\n  n = a;\n}\nvoid g(void) { struct pt p = 5; }\n",
       "prog.c:6: error: Incompatible types in assignment.\nprog.c:7: error: Incompatible types in assignment.\n"
       "prog.c:8: error: Incompatible types in assignment.\nprog.c:10: error: Incompatible types in assignment.\n"
       "4 errors.\n", 1},
      // Only objects and the results of calls have members to read.
      {"struct pt { char x, y; } a, b;\nchar r, c;\nvoid f(void) {\n  r = (a = b).y;\n  r = (c, a).y;\n}\n",
       "prog.c:4: error: Member 'y' of a structure value that is not an object: store the structure in a variable "
       "first.\nprog.c:5: error: Member 'y' of a structure value that is not an object: store the structure in a "
       "variable first.\n2 errors.\n", 1},
      {"int n; int m = n;\n",
       "prog.c:1: error: Initializers for global or static entities must be constant expressions GRR\n1 error.\n", 1},
      {"void f(char c) {\n  switch (c) { case c: ; }\n}\n",
       "prog.c:2: error: Initializers for global of static entities must be constant expressions\n"
       "prog.c:2: error: Missing } \n2 errors.\n", 1},
  };
  for (const Row& row : rows) {
    testing::Run run = compile(row.source);
    EXPECT_EQ(run.err, row.diagnostics) << row.source;
    EXPECT_EQ(run.status, row.status) << row.source;
  }
}

// A frame is refused only when it is larger than the device's RAM (without a device,
// than the 4096 bytes an FSR addresses); parameters count with the locals. Frames beyond
// the 128 bytes PLUSW0 reaches compile.
TEST_F(StatementCompile, FramesLargerThanTheRam) {
  struct Row {
    const char* device;  // "" : none given
    const char* source;
    const char* diagnostics;
  };
  const Row rows[] = {
      {"p18f452", "char r;\nvoid f(void) {\n  char big[130];\n  big[0] = 1;\n  r = big[129];\n}\n", ""},
      {"p18f452", "void f(long32 a) {\n  char big[1532];\n  big[0] = a;\n}\n", ""},
      {"p18f452", "void f(long32 a) {\n  char big[1533];\n  big[0] = a;\n}\nvoid g(void) { char c[1537]; }\n",
       "prog.c:4: error: The parameters and locals of function 'f' take 1537 bytes, more than the 1536 bytes of RAM "
       "of the p18f452.\nprog.c:5: error: The parameters and locals of function 'g' take 1537 bytes, more than the "
       "1536 bytes of RAM of the p18f452.\n2 errors.\n"},
      {"p18f1220", "void f(char p) {\n  char big[255];\n}\nvoid g(char p) {\n  char big[256];\n}\n",
       "prog.c:6: error: The parameters and locals of function 'g' take 257 bytes, more than the 256 bytes of RAM "
       "of the p18f1220.\n1 error.\n"},
      {"", "void f(void) {\n  char big[4096];\n}\nvoid g(void) {\n  char big[4097];\n}\n",
       "prog.c:6: error: The parameters and locals of function 'g' take 4097 bytes, more than the 4096 bytes of the "
       "data address space.\n1 error.\n"},
  };
  for (const Row& row : rows) {
    testing::writeFile(dir + "/prog.c", row.source);
    std::vector<std::string> args;
    if (*row.device != '\0') args = {"-p", row.device};
    args.push_back("prog.c");
    testing::Run run = testing::runVorn(args, dir);
    EXPECT_EQ(run.err, row.diagnostics) << row.device << "\n" << row.source;
    EXPECT_EQ(run.status, *row.diagnostics == '\0' ? 0 : 1) << row.source;
  }
}

// One bad statement costs the rest of its block; the file goes on compiling.
TEST_F(StatementCompile, RecoveryByLines) {
  testing::Run run = compile("char g;\nvoid f(void) {\n  g = 1;\n  g = ;\n  g = 2;\n}\nchar h;\nvoid k(void) { h = 3; }\n");
  EXPECT_EQ(run.err,
            "prog.c:4: error: Expected an expression after '='.\n"
            "prog.c:4: error: Missing } \n"
            "prog.c:5: error: Parse error before \"g = 2;\".\n"
            "prog.c:6: error: Parse error before \"}\".\n"
            "4 errors.\n");
  EXPECT_EQ(run.status, 1);
  const std::string library = testing::readFile(dir + "/prog.slb");
  EXPECT_NE(library.find(";<+C18_f>"), std::string::npos) << "the function is completed with what it had";
  EXPECT_NE(library.find(";<+C18_k>"), std::string::npos) << "the file goes on";
  EXPECT_NE(library.find(";<+C18_h|UDATA>"), std::string::npos);
}

// A function defined inside a function's body (C has none; an unbalanced brace makes
// one) is refused at its line and passed over whole, braces in its literals included;
// the enclosing function keeps its code before and after it and the file goes on.
TEST_F(StatementCompile, NestedFunctionDefinitionsAreRefused) {
  testing::Run run = compile(
      "char x;\n"
      "void f(void) { void g(void) { x = 2; } x = 3; }\n"
      "void h(void) {\n"
      "  {\n"
      "    { static char k(void) { x = '}'; return \"}\"[0]; }\n"
      "      __interrupt__ void isr(void) { x = 4; }\n"
      "      x = 5;\n"
      "    }\n"
      "  }\n"
      "}\n"
      "void after(void) { x = 6; }\n");
  EXPECT_EQ(run.err,
            "prog.c:2: error: Function definition inside a function: 'g'.\n"
            "prog.c:5: error: Function definition inside a function: 'k'.\n"
            "prog.c:6: error: Function definition inside a function: 'isr'.\n"
            "3 errors.\n");
  EXPECT_EQ(run.status, 1);
  const std::string library = testing::readFile(dir + "/prog.slb");
  for (const char* kept : {";<+C18_f>", "\tmovlw 3\n", ";<+C18_h>", "\tmovlw 5\n", ";<+C18_after>", "\tmovlw 6\n"})
    EXPECT_NE(library.find(kept), std::string::npos) << kept << " is missing from\n" << library;
  for (const char* dropped : {"C18_g", "C18_k", "C18_isr", "\tmovlw 2\n", "\tmovlw 4\n"})
    EXPECT_EQ(library.find(dropped), std::string::npos) << dropped << " is in\n" << library;

  // A missing "}" makes the next definition a nested one, also after statements.
  struct Row {
    const char* source;
    const char* diagnostics;
  };
  const Row rows[] = {
      {"char x;\nvoid f(void) {\n  char a;\nvoid main(void) {\n  x = 1;\n}\n",
       "prog.c:4: error: Function definition inside a function: 'main'.\nprog.c:6: error: Missing } \n2 errors.\n"},
      {"char x;\nvoid f(void) {\n  x = 2;\nvoid main(void) {\n  x = 1;\n}\n",
       "prog.c:4: error: Function definition inside a function: 'main'.\nprog.c:6: error: Missing } \n2 errors.\n"},
      {"char x;\nvoid f(void) {\n  x = 2;\n  { x = 3; }\n  char g(void) { return 1; }\n  x = 4;\n}\n",
       "prog.c:5: error: Function definition inside a function: 'g'.\n1 error.\n"},
  };
  for (const Row& row : rows) {
    run = compile(row.source);
    EXPECT_EQ(run.err, row.diagnostics) << row.source;
    EXPECT_EQ(run.status, 1) << row.source;
  }
  EXPECT_NE(testing::readFile(dir + "/prog.slb").find("\tmovlw 4\n"), std::string::npos)
      << "the enclosing function goes on after the refused one";
}

// Blocks and bodies nest to a bound: a block beyond it is refused and passed over whole,
// a body beyond it fails its statement; either way the compile ends at once with one
// message for it, whatever the depth.
TEST_F(StatementCompile, DeepNestingIsBounded) {
  const int depth = 10000;
  std::string blocks = "char x;\nvoid f(void) {\n";
  for (int k = 0; k < depth; ++k) blocks += "{\n";
  blocks += "x = 1;\n";
  for (int k = 0; k < depth; ++k) blocks += "}\n";
  blocks += "x = 2;\n}\nvoid g(void) { x = 3; }\n";
  testing::Run run = compile(blocks);
  EXPECT_EQ(run.err, "prog.c:202: error: Statement nested too deeply.\n1 error.\n");
  EXPECT_EQ(run.status, 1);
  const std::string library = testing::readFile(dir + "/prog.slb");
  EXPECT_NE(library.find("\tmovlw 2\n"), std::string::npos) << "the function goes on after the block";
  EXPECT_NE(library.find(";<+C18_g>"), std::string::npos) << "the file goes on";

  std::string ifs = "char x;\nvoid f(void) {\n";
  for (int k = 0; k < depth; ++k) ifs += "if (x) while (x)\n";
  ifs += "x = 1;\n}\n";
  run = compile(ifs);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.substr(0, 48), "prog.c:103: error: Statement nested too deeply.\n");
}

// A parameter of a typedef'd array type becomes a pointer of its own: the typedef and
// every object of it keep their six bytes.
TEST_F(StatementCompile, ArrayParametersLeaveTheirArrayTypeAlone) {
  testing::Run run = compile("typedef unsigned char mac_t[6];\nmac_t a;\nvoid set(mac_t m) { m[1] = 7; }\nmac_t b;\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string library = testing::readFile(dir + "/prog.slb");
  EXPECT_NE(library.find("\tC18_a:6\n"), std::string::npos) << library;
  EXPECT_NE(library.find("\tC18_b:6\n"), std::string::npos) << library;
}

TEST_F(StatementCompile, LabelsAndCaseTexts) {
  testing::Run run = compile(
      "char r;\n"
      "void f(char c) {\n"
      "  if (c) r = 1; else r = 2;\n"
      "  switch (c) { case 1: r = 3; break; default: r = 4; break; case 2: r = 5; }\n"
      "  switch (c) { case 1: r = 6; break; case 2: r = 7; }\n"
      "}\n",
      {"-d1"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string library = testing::readFile(dir + "/prog.slb");
  for (const char* text : {"\tIBZ L18_f_1_else\n", "\tIBRA L18_f_1_endif\nL18_f_1_else\n", "L18_f_1_endif\n",
                           "; GotoCaseLabel STR = [1 1000000000 2] \n", "; GotoCaseLabel STR = [1 2] \n",
                           "L18_f_2_case_default\n",
                           // without a default, the dispatch's default target is the end
                           "\nL18_f_3_exit\nL18_f_3_case_default\n"})
    EXPECT_NE(library.find(text), std::string::npos) << text << "\n" << library;
  EXPECT_EQ(library.find("\nL18_f_2_exit\nL18_f_2_case_default"), std::string::npos)
      << "a switch with a default adds no label after its exit";
}

// A switch whose body does not begin with its first case is entered by jumps only: one
// without case (a body of one statement here) jumps past its body, as does one whose
// selector matches none; statements before the first case are passed over.
TEST_F(StatementCompile, BodiesNotBeginningWithTheirFirstCaseAreEnteredByJumps) {
  testing::Run run = compile(
      "char r;\n"
      "void f(char c) {\n"
      "  switch (c) r = 1;\n"
      "  switch (c) { r = 2; case 1: r = 3; }\n"
      "  switch (c) if (c) case 1: r = 4;\n"
      "}\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string library = testing::readFile(dir + "/prog.slb");
  const std::string::size_type begin = library.find("C18_f\n"), end = library.find("L18_f_0\n");
  ASSERT_NE(end, std::string::npos) << library;
  EXPECT_EQ(library.substr(begin, end - begin),
            "C18_f\n"
            ";   switch (c) r = 1;\n"
            "\tmovf INDF0,W,0\n\tIBRA L18_f_1_case_default\n"
            "\tmovlw 1\n\tmovff WREG,C18_r+0\n"
            ";   switch (c) { r = 2; case 1: r = 3; }\n"
            "L18_f_1_exit\nL18_f_1_case_default\n"
            "\tmovf INDF0,W,0\n\tdcfsnz WREG, F, 0\n\tIBRA L18_f_2_case_1\n\tIBRA L18_f_2_case_default\n"
            "\tmovlw 2\n\tmovff WREG,C18_r+0\n"
            "L18_f_2_case_1\n\tmovlw 3\n\tmovff WREG,C18_r+0\n"
            ";   switch (c) if (c) case 1: r = 4;\n"
            "L18_f_2_exit\nL18_f_2_case_default\n"
            "\tmovf INDF0,W,0\n\tdcfsnz WREG, F, 0\n\tIBRA L18_f_4_case_1\n\tIBRA L18_f_4_case_default\n"
            "\tmovf INDF0,F,0\n\tIBZ L18_f_3_endif\n"
            "L18_f_4_case_1\n\tmovlw 4\n\tmovff WREG,C18_r+0\n"
            "; }\n"
            "L18_f_3_endif\nL18_f_4_exit\nL18_f_4_case_default\n");
}

// What the C of every day may do and this dialect still refuses, with the messages it
// always had: a pointer to another type for a pointer parameter or in a return, an
// integer other than 0 for a pointer, distinct structure pointers meeting in ?:, an
// ordering whose signed and unsigned readings differ, a difference of distinct pointers
// and a void value used.
TEST_F(StatementCompile, CommonCStillRefused) {
  struct Row {
    const char* source;
    const char* diagnostics;
  };
  const Row rows[] = {
      {"void take(long *p);\nchar *cp;\nvoid f(void) {\n  take(cp);\n  take(1);\n}\n",
       "prog.c:4: error: Incompatible parameter type in function call.\n"
       "(expected <long *formal> but found <char *actual>).\n"
       "prog.c:5: error: Incompatible parameter type in function call.\n"
       "(expected <long *formal> but found <int actual>).\n2 errors.\n"},
      {"struct a { char x; } *pa;\nstruct b { char y; } *pb;\nvoid *r;\nchar *p;\n"
       "void f(char c) {\n  r = c ? pa : pb;\n  r = c ? p : 1;\n}\n",
       "prog.c:6: error: Pointer/array type mismatch in conditionnal expression.\n"
       "<struct a *arg2 > doesn't match <struct b *arg3 >\n\n"
       "prog.c:7: error: Pointer/array type mismatch in conditionnal expression.\n"
       "<char *arg2> doesn't match <int arg3>\n\n2 errors.\n"},
      // A signed operand against an unsigned constant (C compares as unsigned), a
      // negative constant or one too large for the unsigned operand, two variables.
      {"char s, r;\nunsigned char u;\nvoid f(void) {\n  r = s < 10U;\n  r = u < -1;\n  r = u < 256;\n  r = s < u;\n}\n",
       "prog.c:4: error: Comparison of signed and unsigned integer expressions\n"
       "prog.c:5: error: Comparison of signed and unsigned integer expressions\n"
       "prog.c:6: error: Comparison of signed and unsigned integer expressions\n"
       "prog.c:7: error: Comparison of signed and unsigned integer expressions\n4 errors.\n"},
      {"struct a { char x; } *pa;\nstruct b { char y; } *pb;\nstruct a *f(void) { return pb; }\n"
       "long *g(char *p) { return p; }\n",
       "prog.c:3: error: Incompatible types in \"return\"\nprog.c:4: error: Incompatible types in \"return\"\n"
       "2 errors.\n"},
      {"char *p; long *lp; unsigned long d;\nvoid tick(void); char r, i;\n"
       "void f(void) {\n  d = p - lp;\n  r = (i++, tick());\n}\n",
       "prog.c:4: error: Invalid argument to -\nprog.c:5: error: void value is not ignored as it ought to be.\n"
       "2 errors.\n"},
  };
  for (const Row& row : rows) {
    testing::Run run = compile(row.source);
    EXPECT_EQ(run.err, row.diagnostics) << row.source;
    EXPECT_EQ(run.status, 1) << row.source;
  }
}

// A constant whose value is lost on its way into a narrower type is warned of where it
// is stored, passed or returned, in static data too, and the statement is compiled all
// the same. A value that keeps its bits in the target's width is not: -1 into an
// unsigned type, 200 into a char (as GCC's -Woverflow), nor a value cast on purpose.
TEST_F(StatementCompile, LostConstantsWarn) {
  testing::Run run = compile(
      "char c = 300;\n"
      "unsigned long n = 70000L;\n"
      "struct pair { char a; long b; } pr = {1000, 70000L};\n"
      "unsigned char u = -1;\n"
      "unsigned long uw = -1;\n"
      "char s = 200;\n"
      "char k = (char)300;\n"
      "long32 big = 70000;\n"
      "char take(char x);\n"
      "long wide(long x);\n"
      "char give(void) { return 300; }\n"
      "unsigned char none(void) { return -1; }\n"
      "long twice(void) { return 40000L * 2; }\n"
      "void f(void) {\n"
      "  char local = 299;\n"
      "  long w;\n"
      "  take(-129);\n"
      "  take(255);\n"
      "  wide(70000L);\n"
      "  w = 65535;\n"
      "  w = 65536L;\n"
      "  local = -128;\n"
      "  local += 300;\n"
      "}\n");
  EXPECT_EQ(run.err,
            "prog.c:1: warning: \tOverflow in conversion from 'int' to 'char' changes value from 300 to 44.\n"
            "prog.c:2: warning: \tOverflow in conversion from 'long' to 'unsigned long' changes value from 70000 "
            "to 4464.\n"
            "prog.c:3: warning: \tOverflow in conversion from 'int' to 'char' changes value from 1000 to -24.\n"
            "prog.c:3: warning: \tOverflow in conversion to 'long' changes value from 70000 to 4464.\n"
            "prog.c:11: warning: \tOverflow in conversion from 'int' to 'char' changes value from 300 to 44.\n"
            "prog.c:13: warning: \tOverflow in conversion to 'long' changes value from 80000 to 14464.\n"
            "prog.c:15: warning: \tOverflow in conversion from 'int' to 'char' changes value from 299 to 43.\n"
            "prog.c:17: warning: \tOverflow in conversion from 'int' to 'char' changes value from -129 to 127.\n"
            "prog.c:19: warning: \tOverflow in conversion to 'long' changes value from 70000 to 4464.\n"
            "prog.c:21: warning: \tOverflow in conversion to 'long' changes value from 65536 to 0.\n");
  EXPECT_EQ(run.status, 0);
  const std::string library = testing::readFile(dir + "/prog.slb");
  // The warned statements keep their code: the local's 43, the argument's 127.
  for (const char* kept : {"\tmovlw 43\n", "\tmovlw 127\n"})
    EXPECT_NE(library.find(kept), std::string::npos) << kept << " is missing from\n" << library;
}

}  // namespace
}  // namespace vorn
