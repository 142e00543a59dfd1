// The checks of expressions over volatile objects: a read of one is an effect of its
// own, kept where its value is unused, and a pointer to volatile stored or passed as a
// pointer to a plain object is warned of, while the other way is silent.
#include <gtest/gtest.h>

#include "driver/compiler_driver.h"
#include "semantic/expression_check.h"
#include "tests/support/declaring.h"

namespace vorn {
namespace {

constexpr char kDeclarations[] =
    "volatile unsigned char flag; unsigned char plain;\n"
    "volatile unsigned char *vp; unsigned char *p; unsigned char * volatile pv;\n"
    "volatile unsigned char bytes[4];\n"
    "struct s { volatile unsigned char st; unsigned char x; } s1, *sp;\n"
    "volatile struct t { unsigned char a; } t1;\n"
    "void take(unsigned char *q); void takeVolatile(volatile unsigned char *q);\n";

struct Row {
  const char* expression;
  const char* message;   // what checkExpression returns, "" for nothing
  const char* warnings;  // written on standard error meanwhile, from "warning: " on
};

std::string checked(testing::Declaring& d, const Row& row, std::string& warnings) {
  ExprPtr tree = d.expression(row.expression);
  EXPECT_TRUE(tree) << row.expression;
  if (!tree) return "";
  ::testing::internal::CaptureStderr();
  const std::string message = checkExpression(*tree).value_or("");
  warnings = ::testing::internal::GetCapturedStderr();
  const size_t shown = warnings.find("warning: ");
  if (shown != std::string::npos) warnings.erase(0, shown);
  return message;
}

TEST(VolatileCheck, ReadsOfVolatileObjectsAreEffects) {
  testing::Declaring d;
  d.declareMore(kDeclarations);
  const Row rows[] = {
      {"flag",           "", ""},
      {"(void)flag",     "", ""},
      {"*vp",            "", ""},
      {"bytes[2]",       "", ""},
      {"s1.st",          "", ""},
      {"sp->st",         "", ""},
      {"t1.a",           "", ""},
      {"flag + plain",   "", ""},
      {"plain",          "\tStatement has no effect.", ""},
      {"s1.x",           "\tStatement has no effect.", ""},
      {"&flag",          "\tStatement has no effect.", ""},
      {"vp",             "\tStatement has no effect.", ""},
      {"*p",             "\tStatement has no effect.", ""},
  };
  for (const Row& row : rows) {
    std::string warnings;
    EXPECT_EQ(checked(d, row, warnings), row.message) << row.expression;
    EXPECT_EQ(warnings, row.warnings) << row.expression;
  }
}

TEST(VolatileCheck, PointersThatDropVolatileAreWarnedOf) {
  testing::Declaring d;
  d.declareMore(kDeclarations);
  const Row rows[] = {
      {"p = vp",           "", "warning: Assignment discards 'volatile' qualifier from pointer target type.\n"},
      {"p = &flag",        "", "warning: Assignment discards 'volatile' qualifier from pointer target type.\n"},
      {"p = bytes",        "", "warning: Assignment discards 'volatile' qualifier from pointer target type.\n"},
      {"take(vp)",         "", "warning: Passing argument 1 of 'take' discards 'volatile' qualifier from pointer target type.\n"},
      {"vp = p",           "", ""},
      {"pv = p",           "", ""},
      {"p = pv",           "", ""},
      {"takeVolatile(p)",  "", ""},
      {"takeVolatile(vp)", "", ""},
  };
  for (const Row& row : rows) {
    std::string warnings;
    EXPECT_EQ(checked(d, row, warnings), row.message) << row.expression;
    EXPECT_EQ(warnings, row.warnings) << row.expression;
  }
}

}  // namespace
}  // namespace vorn
