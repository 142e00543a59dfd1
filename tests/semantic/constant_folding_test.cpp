// The rewriting passes on expressions parsed from text and typed: constant folding
// (with the widths of the types and the runtime's results at the edges),
// simplification of members and address-of/indirection pairs, the rewriting of
// commutative operators and small increments, and the text of address constants.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/compiler_driver.h"
#include "semantic/constant_folding.h"
#include "semantic/expression_check.h"

namespace vorn {
namespace {

constexpr char kDeclarations[] =
    "char c; int x; long l; long32 q; long a[4];\n"
    "struct inner { char d; long e; };\n"
    "struct S { int b; char c; struct inner in; } s, *ps, fixed@0x60;\n"
    "struct big { char b[5]; };\n"
    "enum color { red, green = 5 };\n"
    "int f(int n); int (*fp)(int n);\n";
constexpr char kLocals[] = "int n; struct S loc;\n";

// The declarations above (kLocals inside a function g), and expressions over them.
struct Folding {
  CompilerDriver owner;
  std::istringstream globals{kDeclarations};
  std::istringstream locals{kLocals};
  Scanner globalScanner, localScanner;
  std::istringstream input;
  Scanner scanner;
  SymbolTable table;
  Parser parser;

  Folding() {
    ::testing::internal::CaptureStderr();
    table.enterScope();
    declareAll(globalScanner, globals, declFile);
    parser.functionContext.function =
        Centity::make("g", entityGlobal, -1, Ctype::derive(kindFunction, Ctype::make(kindVoid)));
    table.enterScope();
    declareAll(localScanner, locals, declBlock);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the declarations";
  }
  void declareAll(Scanner& from, std::istringstream& text, int kind) {
    from.attach(text, owner);
    parser.attach(from, table);
    for (;;) {
      from.skipBlanks();
      if (from.peek() == SourceReader::EndOfInput) break;
      if (!parser.parseDeclaration(kind)) from.skipPast('\n');
    }
  }
  // The tree of the text, typed as the checks type it.
  ExprPtr typed(const std::string& text) {
    input.clear();
    input.str(text);
    scanner.attach(input, owner);
    parser.attach(scanner, table);
    ExprPtr tree = parser.parseExpression();
    if (!tree) {
      ADD_FAILURE() << "no expression in " << text;
      return Expr::makeLeaf(Centity());
    }
    EXPECT_EQ(computeTypes(*tree).value_or(""), "") << text;
    return tree;
  }
  // The three passes repeated until they change nothing, as for a constant expression.
  ExprPtr rewritten(const std::string& text) {
    ExprPtr tree = typed(text);
    for (int pass = 0; simplifyTree(*tree) != 0; ++pass)
      if (pass == 10) {
        ADD_FAILURE() << text << " keeps changing";
        break;
      }
    return tree;
  }
  Centity find(const std::string& name) const { return table.lookup(name, 0); }
};

struct Row {
  const char* expression;
  const char* expected;  // the tree after the passes, without types
};

void expectRows(Folding& folding, const std::vector<Row>& rows) {
  for (const Row& row : rows)
    EXPECT_EQ(folding.rewritten(row.expression)->dumpTree(false), row.expected) << row.expression;
}

TEST(ConstantFolding, DivisionAndRemainderGiveWhatTheRuntimeGives) {
  Folding folding;
  expectRows(folding, {
      // by zero, as the runtime divides: the all-ones quotient (with the dividend's
      // sign when signed) and the dividend as the remainder
      {"7 / 0",                        "-1"},
      {"-7 / 0",                       "1"},
      {"7 % 0",                        "7"},
      {"7U / 0U",                      "255U"},
      {"7UL % 0UL",                    "7UL"},
      {"7 % 3",                        "1"},
      {"-7 % 3",                       "-1"},
      {"-7 / 2",                       "-3"},
      // the smallest 32-bit value divided by -1 wraps to itself
      {"(-2147483647LL - 1) / -1",     "-2147483648LL"},
      {"(-2147483647LL - 1) % -1",     "0LL"},
      {"0xFFFFFFF0ULL / 16",           "268435455ULL"},
  });
}

TEST(ConstantFolding, ValuesKeepTheWidthOfTheirType) {
  Folding folding;
  expectRows(folding, {
      {"(unsigned char)-1",            "(uchar)255"},
      {"(long)(unsigned char)-1",      "255L"},
      {"(char)200",                    "(char)-56"},
      {"(long)1000",                   "1000L"},  // a literal keeps its value
      {"200 + 100",                    "300"},
      {"(long)(200U + 100U)",          "300L"},   // a cast keeps the value as written
      {"(unsigned char)~0x0F >> 4",    "(uchar)15"},
      {"-1U >> 1",                     "127U"},
      {"-8 >> 1",                      "-4"},
      {"200U + 100U > 50U",            "0"},
      {"-1U == 255U",                  "1"},
      {"-1 < 1",                       "1"},
      {"!(128U + 128U)",               "1U"},
      {"128U + 128U && 1",             "0"},
      {"128U + 128U ? 1 : 2",          "2"},
      {"(long *)8 - (long *)4",        "2L"},     // counted in elements, signed
      {"!(long *)8",                   "0"},      // "!" of a pointer is an int
      {"!(void *)0",                   "1"},
      {"sizeof(struct big)",           "5UL"},
  });
}

TEST(ConstantFolding, ShiftCountsOutsideTheWidthGiveWhatTheRuntimeGives) {
  Folding folding;
  expectRows(folding, {
      {"1LL << 31",                    "-2147483648LL"},
      {"1LL << 32",                    "0LL"},
      {"1 << 40",                      "0"},
      {"1 << -1",                      "0"},
      {"1 << -60",                     "0"},      // a count byte of 128 or more
      {"-8 >> 40",                     "-1"},
      {"0x40000000LL >> 33",           "0LL"},
      {"-1U >> 8",                     "0U"},
  });
}

TEST(ConstantFolding, NegatedEnumeratorIsANewConstant) {
  Folding folding;
  ExprPtr tree = folding.rewritten("-green");
  EXPECT_EQ(tree->terminal->value, -5);
  EXPECT_NE(tree->terminal, folding.find("green"));
  EXPECT_EQ(folding.find("green")->value, 5);
  EXPECT_EQ(folding.rewritten("green")->terminal->value, 5) << "a later use";
}

TEST(ConstantFolding, SimplifiesMembersAndAddressPairs) {
  Folding folding;
  expectRows(folding, {
      {"(*ps).c",                      "[->c ps]"},
      {"s.c",                          "s+1"},
      {"s.in.e",                       "s+2+1"},
      {"&ps->c",                       "[Z->c ps]"},
      {"*&x",                          "x"},
      {"*fp",                          "fp"},
      {"x + 0",                        "x"},
      {"x - 0",                        "x"},
  });
}

TEST(ConstantFolding, MemberOfAVariableIsAVariableAtTheMembersPlace) {
  Folding folding;
  const int32_t loc = folding.table.lookupInnermost("loc")->value;
  struct MemberRow {
    const char* expression;
    int32_t entityKind;
    const char* name;
    int32_t value;  // frame offset or fixed address
  };
  const MemberRow rows[] = {
      {"loc.c",     entityAuto,   "loc",       loc + 1},
      {"loc.in.e",  entityAuto,   "loc",       loc + 3},
      {"s.c",       entityGlobal, "s+1",       -1},
      {"fixed.c",   entityGlobal, "fixed+1",   0x61},
      {"fixed.in.e", entityGlobal, "fixed+2+1", 0x63},
  };
  for (const MemberRow& row : rows) {
    ExprPtr tree = folding.rewritten(row.expression);
    ASSERT_TRUE(tree->isTerminal() && tree->terminal) << row.expression;
    EXPECT_EQ(tree->terminal->entityKind, row.entityKind) << row.expression;
    EXPECT_EQ(tree->terminal->name, row.name) << row.expression;
    EXPECT_EQ(tree->terminal->value, row.value) << row.expression;
    EXPECT_EQ(tree->terminal->type->kind, tree->valueType->kind) << row.expression;
  }
}

TEST(ConstantFolding, ConstantsGoRightAndSmallStepsBecomeIncrements) {
  Folding folding;
  expectRows(folding, {
      {"1 + x",                        "[+ x 1]"},
      {"3 * x",                        "[* x 3]"},
      {"c += 1",                       "[PRE++ c]"},
      {"c -= 1",                       "[PRE-- c]"},
      {"c += -1",                      "[PRE-- c]"},
      {"c -= -1",                      "[PRE++ c]"},
      {"c += 2",                       "[, [PRE++ c] [PRE++ c]]"},
      {"c -= 2",                       "[, [PRE-- c] [PRE-- c]]"},
      {"c += -2",                      "[, [PRE-- c] [PRE-- c]]"},
      {"c += 3",                       "[+= c 3]"},
      {"l += 2",                       "[+= l 2]"},
      {"l += 1",                       "[PRE++ l]"},
      // the step as the target's width sees it: 255 on one byte is -1, while -1U
      // (255) added to a long is no decrement
      {"c += 255",                     "[PRE-- c]"},
      {"l += -1U",                     "[+= l 4294967295U]"},
  });
  EXPECT_EQ(folding.rewritten("c += 2")->dumpTree(true), "[,<char > [PRE++<char > c] [PRE++<char > c]]");
  ExprPtr zeroFirst = folding.typed("0 + x");
  simplifyTree(*zeroFirst);
  EXPECT_EQ(zeroFirst->dumpTree(false), "[+ x 0]") << "the first pass";
  simplifyTree(*zeroFirst);
  EXPECT_EQ(zeroFirst->dumpTree(false), "x") << "the second pass";
}

TEST(ConstantFolding, AddressConstantTexts) {
  Folding folding;
  struct AddressRow {
    const char* expression;
    const char* text;  // "" when it is no address constant
    std::vector<std::string> symbols;
  };
  const AddressRow rows[] = {
      {"a + 3",          "(C18_a+6)",                   {"C18_a"}},
      {"a - 1",          "(C18_a-2)",                   {"C18_a"}},
      {"&a[1]",          "(C18_a+2)",                   {"C18_a"}},
      {"(char *)a",      "C18_a",                       {"C18_a"}},
      {"&x",             "C18_x",                       {"C18_x"}},
      {"f",              "C18_f",                       {"C18_f"}},
      {"&s.c",           "C18_s+1",                     {"C18_s"}},
      {"&(&s)->in",      "(C18_s+2)",                   {"C18_s"}},
      {"&a[3] - &a[1]",  "(((C18_a+6)-(C18_a+2))/2)",   {"C18_a", "C18_a"}},
      // neither an integer constant nor an address on the right
      {"a + x",          "",                            {}},
      {"a - x",          "",                            {}},
      {"&loc",           "",                            {}},  // a local has no assembler name
      {"x",              "",                            {}},
  };
  for (const AddressRow& row : rows) {
    ExprPtr tree = folding.rewritten(row.expression);
    std::string text;
    std::vector<std::string> symbols;
    EXPECT_EQ(addressConstantText(*tree, text, symbols), *row.text != '\0') << row.expression;
    EXPECT_EQ(text, row.text) << row.expression;
    EXPECT_EQ(symbols, row.symbols) << row.expression;
  }
}

// The whole check sequence: the conversion to the target's type folds with the width
// of the value converted.
// A constant loses its value on the way into a type when it is outside both the signed
// and the unsigned range of the type's width, as GCC's -Woverflow sees it.
TEST(ConstantFolding, LostConstantWarnings) {
  const Ctype i = Ctype::make(kindInt), c = Ctype::make(kindChar), uc = Ctype::make(kindUnsignedChar);
  const Ctype l = Ctype::make(kindLong), ul = Ctype::make(kindUnsignedLong), q = Ctype::make(kindLong32);
  const Ctype uq = Ctype::make(kindUnsignedLong32), e = Ctype::make(kindEnum, 1);
  const struct {
    int32_t value;
    Ctype from, to;
    const char* warning;  // "" for none
  } rows[] = {
      {255, i, c, ""},
      {-128, i, uc, ""},  // -1 and the other values of a signed byte keep their bits
      {-1, l, ul, ""},
      {256, i, uc, "\tOverflow in conversion from 'int' to 'unsigned char' changes value from 256 to 0."},
      {-129, i, c, "\tOverflow in conversion from 'int' to 'char' changes value from -129 to 127."},
      {300, i, e, "\tOverflow in conversion from 'int' to 'enum' changes value from 300 to 44."},
      {65535, i, l, ""},
      {-32769, q, ul, "\tOverflow in conversion from 'long32' to 'unsigned long' changes value from -32769 to 32767."},
      {70000, l, l, "\tOverflow in conversion to 'long' changes value from 70000 to 4464."},
      {-1, uq, ul, "\tOverflow in conversion from 'unsigned long32' to 'unsigned long' changes value from 4294967295 "
                   "to 65535."},
      {-1, uq, q, ""},  // 32 bits hold every value a constant has
      {2000000000, i, uq, ""},
      {0, Ctype::derive(kindPointer, i), c, ""},
  };
  for (const auto& row : rows)
    EXPECT_EQ(lostConstantWarning(row.value, row.from, row.to).value_or(""), row.warning)
        << row.value << " into " << spell(row.to, "", "");
}

TEST(ConstantFolding, AssignedConstantsThroughTheChecks) {
  Folding folding;
  const Row rows[] = {
      {"l = (unsigned char)-1",        "[= l 255L]"},
      {"l = 1000",                     "[= l 1000L]"},
      {"l = 200U + 100U",              "[= l 300L]"},   // as the host computes it
      {"q = -1U",                      "[= q -1LL]"},
  };
  for (const Row& row : rows) {
    ExprPtr tree = folding.typed(row.expression);
    EXPECT_EQ(checkExpression(*tree).value_or(""), "") << row.expression;
    EXPECT_EQ(tree->dumpTree(false), row.expected) << row.expression;
  }
}

}  // namespace
}  // namespace vorn
