// C's integer model beside the dialect's: the kind each type word makes, the type of
// each integer constant, the promotions and conversions the checks make explicit, the
// sign-compare warning, and the words messages and the dump spell the kinds with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/compiler_driver.h"
#include "semantic/expression_check.h"
#include "semantic/integer_rules.h"
#include "tests/support/declaring.h"

namespace vorn {
namespace {

using testing::Declaring;

// The model in force for the life of the object; the dialect's again after it.
class InModel {
 public:
  // The rules set here are shared state that declaring, checking, folding and spelling all read,
  // so the object must be created before the source is parsed and must outlive the last check on
  // its types.
  explicit InModel(bool c, bool unsignedChar = false) { setIntegerRules({c, unsignedChar}); }
  // Restores the default rules, not the ones that were in force before. Two nested objects would
  // therefore leave the outer scope in the dialect's model once the inner one ends.
  ~InModel() { setIntegerRules(IntegerRules()); }
  // A copy would reset the rules in its own destructor while the first object is still in use.
  InModel(const InModel&) = delete;
  InModel& operator=(const InModel&) = delete;
};

TEST(IntegerModel, OptionsSelectTheModel) {
  struct Row {
    std::vector<const char*> args;
    const char* message;
    bool c;
    bool unsignedChar;
  };
  // The two options are independent: -funsigned-char works with or without -std, and both C
  // standards select the same integer model. A refused standard leaves both flags false.
  const Row rows[] = {
      {{"vorn", "x.c"}, "", false, false},
      {{"vorn", "-std=c99", "x.c"}, "", true, false},
      {{"vorn", "-std=c89", "-funsigned-char", "x.c"}, "", true, true},
      {{"vorn", "-funsigned-char", "x.c"}, "", false, true},
      {{"vorn", "-std=c11", "x.c"}, "Unknown language standard 'c11' (vorn reads -std=c99 and -std=c89)", false, false},
  };
  for (const Row& row : rows) {
    CompilerDriver d;
    // The count comes from the vector, and no null pointer follows the last argument as it would
    // in main's argv. An empty optional means success, which value_or turns into the empty message
    // of the rows.
    EXPECT_EQ(d.parseArguments(static_cast<int>(row.args.size()), row.args.data()).value_or(""), row.message);
    EXPECT_EQ(d.integerModel.cIntegers, row.c) << row.args[1];
    EXPECT_EQ(d.integerModel.unsignedChar, row.unsignedChar) << row.args[1];
  }
}

// The kinds stand for the dialect's sizes, so a C "int" of 16 bits becomes kindLong and a C "long"
// of 32 bits becomes kindLong32. Spelling has to undo this in C's model: kindLong reads "int"
// there, even where the source said "short".
TEST(IntegerModel, TypeWordsMakeTheKindsOfEachModel) {
  struct Row {
    const char* specifier;
    uint32_t dialect;
    uint32_t c;
    const char* spelledInC;
  };
  const Row rows[] = {
      {"char",              kindChar,           kindChar,           "char"},
      {"signed char",       kindChar,           kindChar,           "char"},
      {"unsigned char",     kindUnsignedChar,   kindUnsignedChar,   "unsigned char"},
      {"int",               kindInt,            kindLong,           "int"},
      {"signed",            kindInt,            kindLong,           "int"},
      {"unsigned",          kindUnsignedInt,    kindUnsignedLong,   "unsigned int"},
      {"unsigned int",      kindUnsignedInt,    kindUnsignedLong,   "unsigned int"},
      {"short",             kindLong,           kindLong,           "int"},
      {"unsigned short",    kindUnsignedLong,   kindUnsignedLong,   "unsigned int"},
      {"long",              kindLong,           kindLong32,         "long"},
      {"long int",          kindLong,           kindLong32,         "long"},
      {"unsigned long",     kindUnsignedLong,   kindUnsignedLong32, "unsigned long"},
      {"long32",            kindLong32,         kindLong32,         "long"},
      {"unsigned long32",   kindUnsignedLong32, kindUnsignedLong32, "unsigned long"},
  };
  for (const bool c : {false, true}) {
    // Must come before the declaration below is read, since the words are turned into kinds while
    // parsing. It lives for one pass of the outer loop, so each model covers the whole table.
    InModel model(c);
    for (const Row& row : rows) {
      const std::string source = std::string(row.specifier) + " v;";
      Declaring d(source);
      EXPECT_EQ(d.declareAll(), "") << source;
      Centity v = d.find("v");
      ASSERT_TRUE(v) << source;
      EXPECT_EQ(v->type->kind, c ? row.c : row.dialect) << source << (c ? " in C's model" : "");
      if (c) {
        // Spelling a type without a name leaves a space after the type words, which the expected
        // text adds.
        EXPECT_EQ(spell(v->type, "", ""), std::string(row.spelledInC) + " ") << source;
      }
    }
  }
}

// The option moves only plain char: an explicit "signed char" keeps kindChar, the kind that plain
// char has without the option.
TEST(IntegerModel, PlainCharIsUnsignedWithTheOption) {
  InModel model(true, true);
  Declaring d("char a; signed char b; unsigned char c;");
  EXPECT_EQ(d.declareAll(), "");
  EXPECT_EQ(d.find("a")->type->kind, kindUnsignedChar);
  EXPECT_EQ(d.find("b")->type->kind, kindChar);
  EXPECT_EQ(d.find("c")->type->kind, kindUnsignedChar);
}

// The type can enter by two routes, the type words and the LL suffix of a constant, and each has
// its own message. The search looks for a part of the text, so whatever surrounds it does not
// matter.
TEST(IntegerModel, LongLongIsRefusedInCsModel) {
  InModel model(true);
  Declaring d("long long v;");
  EXPECT_NE(d.declareAll().find("'long long' is not supported in C's integer model"), std::string::npos);
  Declaring constant("long v = 1LL;");
  EXPECT_NE(constant.declareAll().find("Integer constant of type 'long long'"), std::string::npos);
}

// The dialect goes by the suffix alone, so 2147483647 is still kindInt. C's model also looks at
// value and base: 32768 does not fit 16 signed bits and becomes kindLong32, while the same value
// in hexadecimal, 0x8000, may take the unsigned type of the same width first and becomes
// kindUnsignedLong.
TEST(IntegerModel, ConstantsTakeTheTypesOfEachModel) {
  struct Row {
    const char* constant;
    uint32_t dialect;
    uint32_t c;
  };
  const Row rows[] = {
      {"0",           kindInt,            kindLong},
      {"32767",       kindInt,            kindLong},
      {"32768",       kindInt,            kindLong32},
      {"2147483647",  kindInt,            kindLong32},
      {"0x7FFF",      kindInt,            kindLong},
      {"0x8000",      kindInt,            kindUnsignedLong},
      {"0xFFFF",      kindInt,            kindUnsignedLong},
      {"0x10000",     kindInt,            kindLong32},
      {"0x80000000",  kindInt,            kindUnsignedLong32},
      {"0177777",     kindInt,            kindUnsignedLong},
      {"0b1",         kindInt,            kindLong},
      {"10u",         kindUnsignedInt,    kindUnsignedLong},
      {"70000u",      kindUnsignedInt,    kindUnsignedLong32},
      {"10L",         kindLong,           kindLong32},
      {"0xFFFFFFFFL", kindLong,           kindUnsignedLong32},
      {"10UL",        kindUnsignedLong,   kindUnsignedLong32},
      {"'a'",         kindInt,            kindLong},
  };
  for (const bool c : {false, true}) {
    InModel model(c);
    for (const Row& row : rows) {
      Declaring d("", true);
      ExprPtr tree = d.expression(row.constant);
      // The constant must be a leaf of the tree before its type can be read, hence an assertion.
      ASSERT_TRUE(tree && tree->terminal) << row.constant;
      EXPECT_EQ(tree->terminal->type->kind, c ? row.c : row.dialect) << row.constant << (c ? " in C's model" : "");
    }
  }
}

// 2147483648 is one more than a signed 32-bit type holds. An unsuffixed decimal constant never
// falls back to an unsigned type, whereas the equal 0x80000000 in the table above does.
TEST(IntegerModel, DecimalConstantBeyondLongIsAnError) {
  InModel model(true);
  Declaring d("long v = 2147483648;");
  EXPECT_NE(d.declareAll().find("Integer constant 2147483648 is too large for type 'long'"), std::string::npos);
}

// The bits 0xff are read as plain char would hold them: 255 if it is unsigned, -1 if it is signed.
// The doubled backslash leaves the escape for the parser under test to decode.
TEST(IntegerModel, CharacterConstantsHoldAPlainCharsValue) {
  for (const bool unsignedChar : {false, true}) {
    InModel model(true, unsignedChar);
    Declaring d("", true);
    ExprPtr tree = d.expression("'\\xff'");
    ASSERT_TRUE(tree && tree->terminal);
    EXPECT_EQ(tree->terminal->value, unsignedChar ? 255 : -1);
  }
}

// The operands shared by the tests below, with names that tell their types. The enumeration
// supplies an operand that is neither a byte nor an int, and the 32-bit q takes folded values
// without narrowing them.
constexpr char kDeclarations[] =
    "unsigned char uc; signed char sc; int i; unsigned u; long l; unsigned long ul; long32 q; enum e { one } en;\n";

// The number of CASTs of the tree marked as promotions.
int promotions(const Expr& tree) {
  // The dump prints a promotion and an ordinary conversion alike as CAST, so only this flag tells
  // them apart. The count takes in the node itself and then every operand below it.
  int count = tree.isPromotion ? 1 : 0;
  for (const ExprPtr& operand : tree.operands) count += promotions(*operand);
  return count;
}

TEST(IntegerModel, ChecksPromoteAndConvertAsC) {
  struct Row {
    const char* expression;
    const char* tree;
    int promotions;
  };
  // In "u = uc + u" the inner cast of uc to int is a promotion and the outer one to unsigned int a
  // conversion, so the count is 1 although the tree shows two casts. Casts to the type of the
  // assigned variable do not count either, as in "l = uc * uc", which has three casts and two
  // promotions.
  const Row rows[] = {
      // Bytes are promoted to int in arithmetic, whatever their signedness.
      {"l = uc * uc", "[=<long > l [CAST<long > [*<int > [CAST<int > uc] [CAST<int > uc]]]]", 2},
      {"i = uc + sc", "[=<int > i [+<int > [CAST<int > uc] [CAST<int > sc]]]", 2},
      // Then the operand of lower rank converts: int to unsigned int, to long.
      {"u = i + u", "[=<unsigned int > u [+<unsigned int > [CAST<unsigned int > i] u]]", 0},
      {"l = u + l", "[=<long > l [+<long > [CAST<long > u] l]]", 0},
      {"ul = l + ul", "[=<unsigned long > ul [+<unsigned long > [CAST<unsigned long > l] ul]]", 0},
      {"u = uc + u", "[=<unsigned int > u [+<unsigned int > [CAST<unsigned int > [CAST<int > uc]] u]]", 1},
      // A shift takes its left operand's promoted type; its count is one byte.
      {"i = uc << i", "[=<int > i [<<<int > [CAST<int > uc] [CAST<signed char > i]]]", 1},
      // Unary operators, the arms of ?: and an enumeration are promoted too.
      {"i = -uc", "[=<int > i [U-<int > [CAST<int > uc]]]", 1},
      {"i = ~sc", "[=<int > i [~<int > [CAST<int > sc]]]", 1},
      {"i = i ? uc : sc", "[=<int > i [?:<int > i [CAST<int > uc] [CAST<int > sc]]]", 2},
      {"i = en + 1", "[=<int > i [+<int > [CAST<int > en] 1L]]", 1},
      // A comparison compares the converted operands.
      {"i = uc < sc", "[=<int > i [CAST<int > [<<signed char > [CAST<int > uc] [CAST<int > sc]]]]", 2},
      // "/=" and "%=" of a variable divide in the usual type, as "v = v / x".
      {"sc /= i", "[=<char > sc [CAST<char > [/<int > [CAST<int > sc] i]]]", 1},
      {"i %= u", "[=<int > i [%<unsigned int > [CAST<unsigned int > i] u]]", 0},
      {"u /= i", "[/=<unsigned int > u i]", 0},
  };
  InModel model(true);
  for (const Row& row : rows) {
    Declaring d("", true);
    d.declareMore(kDeclarations);
    ExprPtr tree = d.expression(row.expression);
    ASSERT_TRUE(tree) << row.expression;
    // The check rewrites the tree in place by inserting the casts, so it has to run before the
    // dump and the count.
    EXPECT_EQ(checkExpression(*tree).value_or(""), "") << row.expression;
    EXPECT_EQ(tree->dumpTree(true), row.tree) << row.expression;
    EXPECT_EQ(promotions(*tree), row.promotions) << row.expression;
  }
}

// The warning names the types after promotion, not the declared ones: "sc < u" speaks of 'int'
// although sc is a signed char. The order of the two names is that of the operands, as the rows "i
// < u" and "u == i" show.
TEST(IntegerModel, SignedComparedWithUnsignedIsWarnedOfAsGccDoes) {
  struct Row {
    const char* expression;
    const char* warning;  // "" for none
  };
  const Row rows[] = {
      {"i = i < u", "comparison of integer expressions of different signedness: 'int' and 'unsigned int'"},
      {"i = u == i", "comparison of integer expressions of different signedness: 'unsigned int' and 'int'"},
      {"i = l < ul", "comparison of integer expressions of different signedness: 'long' and 'unsigned long'"},
      {"i = sc < u", "comparison of integer expressions of different signedness: 'int' and 'unsigned int'"},
      // A promoted unsigned byte, a constant from 0 and a wider signed type are no cause.
      {"i = uc < u", ""},
      {"i = u < 5", ""},
      {"i = l < u", ""},
  };
  InModel model(true);
  for (const Row& row : rows) {
    Declaring d("", true);
    d.declareMore(kDeclarations);
    ExprPtr tree = d.expression(row.expression);
    ASSERT_TRUE(tree) << row.expression;
    ::testing::internal::CaptureStderr();
    // The warning goes to standard error and is not part of the result, so the returned message
    // stays empty for the warned rows too. Parsing is done before the capture starts, which leaves
    // only the output of the check in it.
    EXPECT_EQ(checkExpression(*tree).value_or(""), "") << row.expression;
    const std::string written = ::testing::internal::GetCapturedStderr();
    // A row without a warning demands complete silence. The others look for the text up to its
    // line end, so a longer type name after the expected one would not match.
    if (*row.warning == '\0')
      EXPECT_EQ(written, "") << row.expression;
    else
      EXPECT_NE(written.find(std::string("warning: ") + row.warning + "\n"), std::string::npos)
          << row.expression << ": " << written;
  }
}

// The value "q = <expression>" (a 32-bit q) assigns once checked and folded. C's model keeps what
// its width holds; the dialect keeps a signed type's full value, folds a byte's product
// without reducing it, and orders no byte of one signedness against one of the other.
TEST(IntegerModel, FoldsInTheModelsWidths) {
  struct Row {
    const char* expression;
    bool inDialect;
    int32_t dialect;
    int32_t c;
  };
  // The sum 60000 does not fit a 16-bit int, so C's model wraps it to 60000 - 65536 = -5536. The
  // product 600 fits after the byte is promoted to int. In the last row both operands become int,
  // and 200 > -1 gives 1.
  const Row rows[] = {
      {"30000 + 30000",                        true,  60000, -5536},
      {"(unsigned char)200 * 3",               true,  600,   600},
      {"(unsigned char)200 > (signed char)-1", false, 0,     1},
  };
  for (const bool c : {false, true}) {
    InModel model(c);
    for (const Row& row : rows) {
      // The row that the dialect does not fold is left out there, so its dialect column is never
      // compared.
      if (!c && !row.inDialect) continue;
      Declaring d("", true);
      d.declareMore(kDeclarations);
      ExprPtr tree = d.expression(std::string("q = ") + row.expression);
      ASSERT_TRUE(tree) << row.expression;
      EXPECT_EQ(checkExpression(*tree).value_or(""), "") << row.expression;
      // Operand 1 is the right side of the assignment, and the size is asserted before it is
      // indexed.
      ASSERT_EQ(tree->operands.size(), 2u) << row.expression;
      int32_t value = 0;
      // The call reports whether the operand is a constant and fills in the value only as a result
      // of that. On failure the tree is printed, to show what was left unfolded.
      ASSERT_TRUE(tree->operands[1]->constantValue(value)) << row.expression << ": " << tree->dumpTree(false);
      EXPECT_EQ(value, c ? row.c : row.dialect) << row.expression << (c ? " in C's model" : "");
    }
  }
}

}  // namespace
}  // namespace vorn
