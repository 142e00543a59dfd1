// The expression node: copies share their entities, the arithmetic balance of two
// operands, the classification of the operator kinds, the debugging text and the count
// of side effects.
#include <gtest/gtest.h>

#include "semantic/expr.h"
#include "tests/semantic/type_builders.h"

namespace vorn {
namespace {

using namespace vorn::testing;

// Builds small expression trees by hand and checks what the nodes compute from them, mostly by
// comparing the bracketed text of dumpTree. Leaves refer to entities, and operator nodes own their
// operands. A node's valueType is separate from the type of its entity: the helper for variables
// sets both, while the other helpers leave valueType unset, and several tests depend on that
// difference.
ExprPtr variable(const std::string& name, uint32_t kind = kindInt) {
  ExprPtr e = Expr::makeLeaf(Centity::make(name, entityGlobal, -1, T(kind)));
  e->valueType = T(kind);
  return e;
}

// The entity is typed but the node is not, which ConstantsAndLvalues uses to see integerConstant
// refuse it. The name is the decimal text of the value.
ExprPtr constant(int32_t value, uint32_t kind) {
  return Expr::makeLeaf(Centity::make(std::to_string(value), entityConstant, value, T(kind)));
}

// A call without arguments; in SideEffectCount it contributes exactly one side effect.
ExprPtr call(const std::string& name) {
  return Expr::makeCall(Expr::makeLeaf(Centity::make(name, entityGlobal, -1, func(T(kindInt)))), {});
}

TEST(Expr, CloneSharesEntitiesAndTypesButCopiesNodes) {
  ExprPtr sum = Expr::makeBinary(opAdd, variable("a"), constant(1, kindInt));
  sum->valueType = T(kindInt);
  ExprPtr copy = sum->clone();
  EXPECT_EQ(copy->dumpTree(true), sum->dumpTree(true));
  EXPECT_EQ(copy->valueType, sum->valueType);
  // The loop below indexes both operands, so a wrong count must end the test here.
  ASSERT_EQ(copy->operands.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    EXPECT_NE(copy->operands[k].get(), sum->operands[k].get()) << "operand " << k;
    EXPECT_EQ(copy->operands[k]->terminal, sum->operands[k]->terminal) << "operand " << k;
  }
  // The copy lives on alone: the entity is shared, not owned by the first tree.
  Centity a = sum->operands[0]->terminal;
  sum.reset();
  EXPECT_EQ(copy->operands[0]->terminal, a);
  EXPECT_EQ(copy->dumpTree(false), "[+ a 1]");
}

TEST(Expr, BalanceOperandsWrapsTheLowerRank) {
  struct Row {
    uint32_t first, second;
    int result;
    const char* tree;
  };
  // The result says which operand was wrapped in a cast: 1 the first, 2 the second, 0 neither. For
  // long and unsigned long it is 1, since x is converted to the unsigned type. char and int
  // balance without any cast.
  const Row rows[] = {
      {kindUnsignedChar, kindInt,          2, "[+<?> x [CAST<unsigned char > y]]"},
      {kindInt,          kindUnsignedChar, 1, "[+<?> [CAST<unsigned char > x] y]"},
      {kindChar,         kindInt,          0, "[+<?> x y]"},
      {kindLong,         kindUnsignedLong, 1, "[+<?> [CAST<unsigned long > x] y]"},
      {kindLong32,       kindInt,          2, "[+<?> x [CAST<long32 > y]]"},
  };
  for (const Row& row : rows) {
    ExprPtr node = Expr::makeBinary(opAdd, variable("x", row.first), variable("y", row.second));
    // The operand pointers are replaced in place, which is why dumping the parent node afterwards
    // shows the cast.
    EXPECT_EQ(Expr::balanceOperands(node->operands[0], node->operands[1]), row.result) << row.tree;
    EXPECT_EQ(node->dumpTree(true), row.tree);
  }
}

TEST(Expr, OperatorClassification) {
  struct Row {
    int32_t op;
    bool unary, binary;
  };
  // An operator can be neither unary nor binary: conditional, call, subscript and terminal answer
  // false to both. Member access counts as unary, because the member's name is not an operand.
  const Row rows[] = {
      {opSizeof, true, false},          {opCast, true, false},
      {opArrow, true, false},           {opDot, true, false},
      {opTargetDereference, true, false}, {opKeep, true, false},
      {opTest, true, false},            {opTargetArrow, true, false},
      {opBitField, true, false},
      {opConditional, false, false},    {opCall, false, false},
      {opSubscript, false, false},      {opTerminal, false, false},
      {opComma, false, true},   {opMultiply, false, true},
      {opLogicalOr, false, true},       {opAssign, false, true},
      {opShiftRightAssign, false, true},
  };
  for (const Row& row : rows) {
    // A bare node without operands is enough, since the answer depends on op alone.
    Expr node;
    node.op = row.op;
    EXPECT_EQ(node.isUnary(), row.unary) << node.opName();
    EXPECT_EQ(node.isBinary(), row.binary) << node.opName();
  }
}

TEST(Expr, OperatorNames) {
  EXPECT_EQ(Expr::opName(opBitOr), "|");
  EXPECT_EQ(Expr::opName(opLogicalOr), "||");
  EXPECT_EQ(Expr::opName(opOrAssign), "|=");
  EXPECT_EQ(Expr::opName(opTargetArrow), "Z->");
  // The count is used as a number that names no operator; the lookup must answer with a text and
  // not read past its names.
  EXPECT_EQ(Expr::opName(kExprOpCount), "Unknown op.");
}

TEST(Expr, DumpTree) {
  Ctype text = arr(constOf(kindChar), 3);
  struct Row {
    ExprPtr tree;
    const char* expected;
  };
  // The type of a constant shows as a suffix or a cast: 5U, 7LL, (char)-2. An unsigned long of -1
  // prints as 2^32 - 1 = 4294967295, and a pointer constant in hexadecimal. A literal shows its
  // quoted name, not its characters. U- sets negation apart from subtraction.
  Row rows[] = {
      {Expr::makeLeaf(Centity::make("#prog_0", entityLiteral, -1, text)), "\"#prog_0\""},
      {constant(5, kindUnsignedInt), "5U"},
      {constant(-3, kindInt), "-3"},
      {constant(-1, kindUnsignedLong), "4294967295UL"},
      {constant(7, kindLong32), "7LL"},
      {constant(-2, kindChar), "(char)-2"},
      {constant(200, kindUnsignedChar), "(uchar)200"},
      {Expr::makeLeaf(Centity::make("", entityConstant, 0x2A, ptr(T(kindChar)))), "(char *)0x2a"},
      {Expr::makeBinary(opAssign, variable("x"), Expr::makeBinary(opAdd, variable("a"), constant(1, kindInt))),
       "[= x [+ a 1]]"},
      {Expr::makeMember(opArrow, variable("q"), "next"), "[->next q]"},
      {Expr::makeMember(opTargetArrow, variable("q"), "next"), "[Z->next q]"},
      {Expr::makeUnary(opNegate, variable("a")), "[U- a]"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.tree->dumpTree(false), row.expected);
}

TEST(Expr, DumpTreeWithTypes) {
  ExprPtr sum = Expr::makeBinary(opAdd, variable("a"), constant(1, kindInt));
  sum->valueType = ptr(T(kindChar));
  // Only operator nodes show a type; the leaf a has one too but prints as its name. An operator
  // without valueType shows <?>, as the next check expects.
  EXPECT_EQ(sum->dumpTree(true), "[+<char *> a 1]");
  EXPECT_EQ(Expr::makeUnary(opNot, variable("a"))->dumpTree(true), "[!<?> a]");
}

TEST(Expr, SideEffectCount) {
  struct Row {
    const char* what;
    ExprPtr tree;
    int count;
  };
  // Calls, assignments, increments, decrements, Test and Keep count one each, added over the whole
  // tree. Keep(a = f()) is therefore 1 + 1 + 1 = 3, while Test(a < b) is 1 from Test alone.
  Row rows[] = {
      {"a + b", Expr::makeBinary(opAdd, variable("a"), variable("b")), 0},
      {"f() + 1", Expr::makeBinary(opAdd, call("f"), constant(1, kindInt)), 1},
      {"Test(a < b)", Expr::makeUnary(opTest, Expr::makeBinary(opLess, variable("a"), variable("b"))), 1},
      {"Keep(a = f())", Expr::makeUnary(opKeep, Expr::makeBinary(opAssign, variable("a"), call("f"))), 3},
      {"a++ , --b", Expr::makeBinary(opComma, Expr::makeUnary(opPostIncrement, variable("a")),
                                     Expr::makeUnary(opPreDecrement, variable("b"))), 2},
      {"a >>= 1", Expr::makeBinary(opShiftRightAssign, variable("a"), constant(1, kindInt)), 1},
      {"-a", Expr::makeUnary(opNegate, variable("a")), 0},
  };
  for (const Row& row : rows) EXPECT_EQ(row.tree->sideEffectCount(), row.count) << row.what;
}

TEST(Expr, ReplaceByOperandKeepsTheOperandsSubtree) {
  // x + (y * 2) becomes y * 2: the rewrite by which a node gives way to a part of itself.
  ExprPtr sum = Expr::makeBinary(opAdd, variable("x"),
                                 Expr::makeBinary(opMultiply, variable("y"), constant(2, kindInt)));
  // Index 1 is the right operand. The node is rewritten in place, so sum stays valid and now is
  // the multiplication.
  sum->replaceByOperand(1);
  EXPECT_EQ(sum->dumpTree(false), "[* y 2]");
}

TEST(Expr, ConstantsAndLvalues) {
  ExprPtr five = constant(5, kindInt);
  int32_t value = 0;
  EXPECT_TRUE(five->constantValue(value));
  EXPECT_EQ(value, 5);
  // constantValue looks at the entity, but integerConstant also needs the node's valueType, which
  // the next line supplies.
  EXPECT_FALSE(five->integerConstant(value)) << "not typed yet";
  five->valueType = T(kindInt);
  EXPECT_TRUE(five->integerConstant(value));

  ExprPtr pointer = variable("p", kindInt);
  // Replaces the int type set by the helper. A dereference is an lvalue only when its operand's
  // valueType is a pointer, as the int operand i shows.
  pointer->valueType = ptr(T(kindInt));
  EXPECT_TRUE(Expr::makeUnary(opDereference, std::move(pointer))->isLvalue());
  EXPECT_FALSE(Expr::makeUnary(opDereference, variable("i"))->isLvalue()) << "U* of an int";
  EXPECT_TRUE(variable("a")->isLvalue());
  EXPECT_FALSE(constant(1, kindInt)->isLvalue());
  EXPECT_TRUE(Expr::makeMember(opDot, variable("s"), "m")->isLvalue());
}

}  // namespace
}  // namespace vorn
