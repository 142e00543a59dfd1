// The checks of expressions parsed from text over one set of declarations: the message
// of every rule, the targets the lvalue check marks, the conversions made explicit, and
// the debug prints of the sequence.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/compiler_driver.h"
#include "semantic/expression_check.h"
#include "tests/support/declaring.h"

namespace vorn {
namespace {

constexpr char kDeclarations[] =
    "unsigned char uc; char c; int i, j; long l;\n"
    "int *p; char *cp; long *lp; void *vp; int a[4];\n"
    "enum color { red, green };\n"
    "struct point { int x; long y; } pt, *pp;\n"
    "void v(void); int f(int n, long m); int g(int *ip);\n"
    "int (*fp)(int n, long m); int (*ftab[2])(int n, long m);\n"
    "int (*pick(int k))(int n, long m);\n";

// The declarations above in a table of their own, and a parser for one expression
// over them.
struct Checking {
  Checking() { text.declareMore(kDeclarations); }
  // The tree of the text, wrapped in `wrap` (a statement's "Test" or "Keep") unless it
  // is opTerminal.
  ExprPtr parse(const std::string& source, int32_t wrap = opTerminal) {
    ExprPtr tree = text.expression(source);
    EXPECT_TRUE(tree) << source;
    if (tree && wrap != opTerminal) tree = Expr::makeUnary(wrap, std::move(tree));
    return tree;
  }
  ExprPtr leaf(const std::string& name) const { return Expr::makeLeaf(table.lookup(name, 0)); }

  testing::Declaring text;
  SymbolTable& table = text.table;
};

TEST(ExpressionCheck, MessagesOfTheSequence) {
  struct Row {
    const char* expression;
    int32_t wrap;          // the statement's wrapper, or opTerminal for none
    const char* message;   // "" when the expression is accepted
  };
  const Row rows[] = {
      // Typing.
      {"i(1)",        opTerminal, "Called object is not a function."},
      {"*i",          opTerminal, "Subscripted value is neither array nor pointer."},
      {"pt->x",       opTerminal, "Invalid type argument of '->'"},
      {"pp->z",       opTerminal, "'struct point' has no member named 'z'"},
      {"i.x",         opTerminal, "Request for member 'x' in something not a structure or union."},
      {"pt.z",        opTerminal, "Struct 'point' has no member named 'z'."},
      {"-p",          opTerminal, "Invalid type argument to !,~,unary + or unary -"},
      {"!a",          opTerminal, "Invalid type argument to !,~,unary + or unary -"},
      {"pt++",        opTerminal, "Invalid argument to ++ or --"},
      {"p * 2",       opTerminal, "Invalid argument to *, /, %, &, | or ^"},
      {"p + lp",      opTerminal, "Invalid argument to +"},
      {"i - p",       opTerminal, "Invalid argument to -"},
      {"p - lp",      opTerminal, "Invalid argument to -"},
      {"p << 1",      opTerminal, "Invalid argument to << or >>"},
      {"uc < 10",     opTest,     "Comparison of signed and unsigned integer expressions"},
      {"red < i",     opTest,     "Comparison of signed and unsigned integer expressions"},
      {"uc == 10",    opTest,     ""},
      {"p == lp",     opTest,     "Comparison of distinct pointer types lacks a cast"},
      {"p == vp",     opTest,     ""},
      {"p < i",       opTest,     "Invalid argument to <, >, <=, >=, == or !="},
      // A pointer is tested against the null constant, in either order; only by == and !=.
      {"p == 0",      opTest,     ""},
      {"0 != p",      opTest,     ""},
      {"p == 1",      opTest,     "Invalid argument to <, >, <=, >=, == or !="},
      {"p < 0",       opTest,     "Invalid argument to <, >, <=, >=, == or !="},
      {"pt && i",     opTest,     "Invalid argument to && or ||"},
      {"pt ? i : j",  opKeep,     "1st argument of ?: must be evaluable as bool."},
      {"i ? p : lp",  opKeep,
       "Pointer/array type mismatch in conditionnal expression.\n<int *arg2> doesn't match <long *arg3>\n"},
      {"i ? p : a",   opKeep,     ""},
      {"p = lp",      opTerminal, "Assignment from incompatible pointer type."},
      {"p = cp",      opTerminal, ""},  // char and int are the same type here
      {"cp = f",      opTerminal, "Assignment from incompatible pointer type."},
      {"vp = p",      opTerminal, ""},
      {"fp = f",      opTerminal, ""},
      {"a = p",       opTerminal, "Incompatible types in assignment."},
      {"p = 0",       opTerminal, ""},
      {"p = 1",       opTerminal, "Assignment makes pointer from integer without a cast."},
      {"p = i",       opTerminal, "Assignment makes pointer from integer without a cast."},
      {"i = p",       opTerminal, "Assignment makes integer from pointer without a cast."},
      {"p += p",      opTerminal, "Incompatible types for += or -="},
      {"a -= 1",      opTerminal, "Incompatible types for += or -="},
      {"p *= 2",      opTerminal, "Invalid operand to *=, /=, %=, &=, ^=, |=, <<= or >>="},
      // Void values: a statement of its own may drop one, nothing else may use one.
      {"v()",         opTerminal, ""},
      {"v()",         opTest,     "void value is not ignored as it ought to be."},
      {"i = v()",     opTerminal, "void value is not ignored as it ought to be."},
      // Lvalues.
      {"++red",       opTerminal, "Invalid lvalue in increment."},
      {"(i + j)--",   opTerminal, "Invalid lvalue in decrement."},
      {"i + j = 1",   opTerminal, "Invalid lvalue in assignment."},
      {"&5",          opTerminal, "Invalid lvalue in unary &"},
      {"p[i] = j",    opTerminal, ""},
      // Calls.
      {"f(1)",        opTerminal,
       "Missing parameter in function call.\n(function signature is : <int f(int n,long m)>)."},
      {"fp(1)",       opTerminal,
       "Missing parameter in function call.\n(function signature is : <int fp(int n,long m)>)."},
      {"g(lp)",       opTerminal,
       "Incompatible parameter type in function call.\n(expected <int *formal> but found <long *actual>)."},
      {"f(1, 2, p)",  opTerminal, ""},
      // A callee that is itself a call has its own arguments checked.
      {"pick()(1, 2)", opTerminal,
       "Missing parameter in function call.\n(function signature is : <int (*pick(int k))(int n,long m)>)."},
      // Nothing done.
      {"i < j",       opTerminal, "\tStatement has no effect."},
      {"i < j",       opTest,     ""},
  };
  for (const Row& row : rows) {
    Checking check;
    ExprPtr tree = check.parse(row.expression, row.wrap);
    ASSERT_TRUE(tree);
    EXPECT_EQ(checkExpression(*tree).value_or(""), row.message) << row.expression;
  }
}

TEST(ExpressionCheck, CheckedTrees) {
  struct Row {
    const char* expression;
    bool withTypes;
    const char* tree;
  };
  const Row rows[] = {
      // Operands of different sizes meet in the wider type.
      {"l = l + i",     true,  "[=<long > l [+<long > l [CAST<long > i]]]"},
      {"l = uc",        true,  "[=<long > l [CAST<long > uc]]"},
      // Arguments take their parameters' types; char and int are the same type here,
      // extra arguments and pointer parameters keep their own.
      {"f(c, i)",       true,  "[FUNC<int > f c [CAST<long > i]]"},
      {"f(i, l, uc)",   false, "[FUNC f i l uc]"},
      {"g(a)",          false, "[FUNC g a]"},
      // A function used as a value is its address; a called one stays a name.
      {"fp = f",        true,  "[=<int (*)(int n,long m)> fp [U&<int (*)(int n,long m)> f]]"},
      // Targets are marked; a pointer's offset is 16 bits wide, a shift count 8.
      {"p[i] = j",      false, "[= [ZU* [+ p [CAST i]]] j]"},
      {"pp->x = i",     false, "[= [Z->x pp] i]"},
      {"cp = i + cp",   false, "[= cp [+ cp [CAST i]]]"},
      {"i = i << l",    false, "[= i [<< i [CAST l]]]"},
      // The index into a table of functions is widened like any other.
      {"ftab[j](i, l)", false, "[FUNC [U* [+ ftab [CAST j]]] i l]"},
  };
  for (const Row& row : rows) {
    Checking check;
    ExprPtr tree = check.parse(row.expression);
    ASSERT_TRUE(tree);
    EXPECT_EQ(checkExpression(*tree).value_or(""), "") << row.expression;
    EXPECT_EQ(tree->dumpTree(row.withTypes), row.tree) << row.expression;
  }
}

// Two refusals no parsed tree reaches through the whole sequence, which refuses such
// trees earlier: a conditional short of an operand, and a sum of two pointers that was
// never typed as a whole.
TEST(ExpressionCheck, PassesOnTreesTheSequenceRefusesEarlier) {
  Checking check;
  Expr conditional;
  conditional.op = opConditional;
  conditional.appendOperand(check.leaf("i"));
  conditional.appendOperand(check.leaf("j"));
  EXPECT_EQ(computeTypes(conditional).value_or(""), "Missing argument to ?:");

  ExprPtr sum = Expr::makeBinary(opAdd, check.leaf("p"), check.leaf("p"));
  for (ExprPtr& operand : sum->operands) ASSERT_FALSE(computeTypes(*operand));
  EXPECT_EQ(insertConversions(*sum).value_or(""), "Invalid argument type to + or -");
}

TEST(ExpressionCheck, DebugPrints) {
  struct Row {
    const char* expression;
    int flags;
    const char* printed;
  };
  const Row rows[] = {
      {"i = uc", 0,                                     ""},
      {"i = uc", DEBUG_EXPR_BEFORE,                     "[= i uc]\n"},
      {"i = uc", DEBUG_EXPR_BEFORE_T,                   "[=<?> i uc]\n"},
      {"i = uc", DEBUG_EXPR_AFTER,                      "[= i uc]\n"},
      {"i = uc", DEBUG_EXPR_AFTER_T,                    "[=<int > i uc]\n"},
      {"i = uc", DEBUG_EXPR_BEFORE | DEBUG_EXPR_AFTER_T, "[= i uc]\n[=<int > i uc]\n"},
      // A refused expression is not printed after the checks.
      {"i < j",  DEBUG_EXPR_BEFORE | DEBUG_EXPR_AFTER,  "[< i j]\n"},
  };
  for (const Row& row : rows) {
    Checking check;
    ExprPtr tree = check.parse(row.expression);
    ASSERT_TRUE(tree);
    driver().debugFlags = row.flags;
    ::testing::internal::CaptureStdout();
    checkExpression(*tree);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    driver().debugFlags = 0;
    EXPECT_EQ(printed, row.printed) << row.expression << " with -d" << row.flags;
  }
}

}  // namespace
}  // namespace vorn
