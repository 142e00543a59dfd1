// The checks of expressions over volatile objects: a read of one is an effect of its
// own, kept where its value is unused, and a pointer to volatile stored or passed as a
// pointer to a plain object is warned of, while the other way is silent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Each row's expression checked over the declarations: its message and its warnings.
void checkRows(const std::vector<Row>& rows) {
  testing::Declaring d;
  d.declareMore(kDeclarations);
  for (const Row& row : rows) {
    ExprPtr tree = d.expression(row.expression);
    ASSERT_TRUE(tree) << row.expression;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(checkExpression(*tree).value_or(""), row.message) << row.expression;
    std::string warnings = ::testing::internal::GetCapturedStderr();
    const size_t shown = warnings.find("warning: ");
    if (shown != std::string::npos) warnings.erase(0, shown);
    EXPECT_EQ(warnings, row.warnings) << row.expression;
  }
}

TEST(VolatileCheck, ReadsOfVolatileObjectsAreEffects) {
  checkRows({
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
  });
}

TEST(VolatileCheck, PointersThatDropVolatileAreWarnedOf) {
  checkRows({
      {"p = vp",           "", "warning: Assignment discards 'volatile' qualifier from pointer target type.\n"},
      {"p = &flag",        "", "warning: Assignment discards 'volatile' qualifier from pointer target type.\n"},
      {"p = bytes",        "", "warning: Assignment discards 'volatile' qualifier from pointer target type.\n"},
      {"take(vp)",         "", "warning: Passing argument 1 of 'take' discards 'volatile' qualifier from pointer target type.\n"},
      {"vp = p",           "", ""},
      {"pv = p",           "", ""},
      {"p = pv",           "", ""},
      {"takeVolatile(p)",  "", ""},
      {"takeVolatile(vp)", "", ""},
  });
}

}  // namespace
}  // namespace vorn
