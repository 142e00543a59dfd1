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
    "int (*pick(int k))(int n, long m);\n"
    "struct other { char k; } *op; long32 q; unsigned long32 uq; unsigned long ul;\n";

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
      // A pointer minus an array of its element type, either way round.
      {"p - a",       opKeep,     ""},
      {"a - p",       opKeep,     ""},
      {"&a[i] - &a[0]", opKeep,   ""},
      {"lp - a",      opKeep,     "Invalid argument to -"},
      {"p << 1",      opTerminal, "Invalid argument to << or >>"},
      // An unsigned operand is ordered against a signed constant from 0 up to what it
      // holds, however the constant is written; nothing else of another signedness.
      {"uc < 10",     opTest,     ""},
      {"10 > uc",     opTest,     ""},
      {"uc <= 2 * 100", opTest,   ""},
      {"uc < 255",    opTest,     ""},
      {"uc < 16L",    opTest,     ""},
      {"ul < 1000",   opTest,     ""},
      {"uq > 2000000000LL", opTest, ""},
      {"uc < 256",    opTest,     "Comparison of signed and unsigned integer expressions"},
      {"uc < -1",     opTest,     "Comparison of signed and unsigned integer expressions"},
      {"uc >= 0 - 1", opTest,     "Comparison of signed and unsigned integer expressions"},
      {"c < 10U",     opTest,     "Comparison of signed and unsigned integer expressions"},
      {"c < uc",      opTest,     "Comparison of signed and unsigned integer expressions"},
      {"q < uq",      opTest,     "Comparison of signed and unsigned integer expressions"},
      // An enumeration is signed; against an unsigned operand it is ordered as before.
      {"red < i",     opTest,     ""},
      {"red < 0L",    opTest,     ""},
      {"red < uc",    opTest,     ""},
      {"uc > green",  opTest,     ""},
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
      // A null pointer constant takes the other side's type; a void pointer meets any.
      {"i ? p : 0",   opKeep,     ""},
      {"i ? 0 : p",   opKeep,     ""},
      {"i ? p : (void *)0", opKeep, ""},
      {"i ? (void *)0 : p", opKeep, ""},
      {"i ? vp : lp", opKeep,     ""},
      {"i ? a : 0",   opKeep,     ""},
      {"i ? p : 1",   opKeep,
       "Pointer/array type mismatch in conditionnal expression.\n<int *arg2> doesn't match <int arg3>\n"},
      {"i ? p : (long *)0", opKeep,
       "Pointer/array type mismatch in conditionnal expression.\n<int *arg2> doesn't match <long *arg3>\n"},
      {"i ? pp : op", opKeep,
       "Pointer/array type mismatch in conditionnal expression.\n<struct point *arg2 > doesn't match <struct other *arg3 >\n"},
      // A function's name is a value: its address.
      {"fp == f",     opTest,     ""},
      {"f != 0",      opTest,     ""},
      {"!f",          opTest,     ""},
      {"i = !f",      opTerminal, ""},
      {"f && i",      opTest,     ""},
      {"i ? f : fp",  opKeep,     ""},
      {"g == f",      opTest,     "Comparison of distinct pointer types lacks a cast"},
      {"i ? f : g",   opKeep,
       "Pointer/array type mismatch in conditionnal expression.\n<int arg2(int n,long m)> doesn't match <int arg3(int *ip)>\n"},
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
      // The parts of "," whose values are dropped may be void.
      {"i++, v()",    opTerminal, ""},
      {"v(), i++",    opTerminal, ""},
      {"v(), i < j",  opTest,     ""},
      {"i = (j++, v())", opTerminal, "void value is not ignored as it ought to be."},
      {"v(), v()",    opTest,     "void value is not ignored as it ought to be."},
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
      {"g(1)",        opTerminal,
       "Incompatible parameter type in function call.\n(expected <int *formal> but found <int actual>)."},
      {"g(i)",        opTerminal,
       "Incompatible parameter type in function call.\n(expected <int *formal> but found <int actual>)."},
      // The null pointer constant and void pointers are passed for any pointer.
      {"g(0)",        opTerminal, ""},
      {"g((void *)0)", opTerminal, ""},
      {"g(vp)",       opTerminal, ""},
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
      // The null pointer constant becomes a pointer of the type it meets; !p is p == 0.
      {"g(0)",          true,  "[FUNC<int > g (int *)0x0]"},
      {"p = i ? p : 0", false, "[= p [?: i p (int *)0x0]]"},
      {"i = !p",        true,  "[=<int > i [==<int > p 0]]"},
      {"i = !f",        false, "[= i [== [U& f] 0]]"},
      {"fp = i ? f : fp", false, "[= fp [?: i [U& f] fp]]"},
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
