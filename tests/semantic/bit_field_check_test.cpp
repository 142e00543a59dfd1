// The checks of expressions on bit-fields: the messages of what C refuses of a field,
// and the BITS node a member that is a bit-field becomes, over the unit the member
// access reads and writes whole, through "." and "->", anonymous members and arrays.
#include <gtest/gtest.h>

#include <string>

#include "semantic/expression_check.h"
#include "tests/support/declaring.h"

namespace vorn {
namespace {

constexpr char kDeclarations[] =
    "struct f { unsigned char a:1, b:3; char m; long w:12; } s, *p, t[2];\n"
    "union r { unsigned char all; struct { unsigned char lo:4, hi:4; }; } reg;\n"
    "unsigned char uc; unsigned char *cp; char *pc;\n";

ExprPtr checkedText(testing::Declaring& text, const std::string& source, std::string& message) {
  ExprPtr tree = text.expression(source);
  EXPECT_TRUE(tree) << source;
  if (tree) message = checkExpression(*tree).value_or("");
  return tree;
}

TEST(BitFieldCheck, WhatCRefusesOfABitField) {
  struct Row {
    const char* expression;
    const char* message;
  };
  const Row rows[] = {
      {"cp = &s.b", "Cannot take address of bit-field 'b'."},
      {"cp = &p->a", "Cannot take address of bit-field 'a'."},
      {"cp = &reg.hi", "Cannot take address of bit-field 'hi'."},
      {"uc = sizeof s.b", "'sizeof' applied to bit-field 'b'."},
      {"uc = sizeof(t[1].w)", "'sizeof' applied to bit-field 'w'."},
      {"pc = &s.m", ""},
      {"uc = sizeof s", ""},
  };
  for (const Row& row : rows) {
    testing::Declaring text;
    text.declareMore(kDeclarations);
    std::string message;
    checkedText(text, row.expression, message);
    EXPECT_EQ(message, row.message) << row.expression;
  }
}

TEST(BitFieldCheck, AFieldIsItsUnitUnderABitsNode) {
  struct Row {
    const char* expression;
    const char* tree;
  };
  const Row rows[] = {
      {"uc = s.b", "[= uc [BITS.b s+0]]"},
      {"s.w = uc", "[= [BITS.w s+2] [CAST uc]]"},
      {"uc = p->b", "[= uc [BITS.b [->b p]]]"},
      {"t[1].a = uc", "[= [BITS.a [->a [+ t 1L]]] uc]"},
      {"reg.hi += uc", "[+= [BITS.hi reg+0] uc]"},
      {"s.b++", "[POST++ [BITS.b s+0]]"},
  };
  for (const Row& row : rows) {
    testing::Declaring text;
    text.declareMore(kDeclarations);
    std::string message;
    ExprPtr tree = checkedText(text, row.expression, message);
    ASSERT_TRUE(tree);
    EXPECT_EQ(message, "") << row.expression;
    EXPECT_EQ(tree->dumpTree(false), row.tree) << row.expression;
  }
}

}  // namespace
}  // namespace vorn
