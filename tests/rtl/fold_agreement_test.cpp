// A constant operation folded by the compiler and the same operation done at run time
// give the same bytes: every operator the runtime implements (multiplication, division,
// remainder, shifts, comparisons) at 8, 16 and 32 bits, signed and unsigned, folded on
// the host over the edge operands (0, 1, -1, the minimum and maximum, powers of two,
// division by zero, the minimum divided by -1, shift counts up to the width + 2 and
// beyond) and run by its routine in gpsim. Only the low bytes of the result's width
// count: a folded value need not fit its type.
#include <gtest/gtest.h>

#include <cstring>

#include "semantic/constant_folding.h"
#include "tests/rtl/routine_tables.h"

namespace vorn::rtltest {
namespace {

struct FoldRow {
  const char* routine;  // the routine the lowering calls for the operator and type
  int32_t op;
  uint32_t kind;        // of the operands (the left one for a shift)
};

// routine     operator        operand type
const FoldRow kRows[] = {
    {"ipmul8",    opMultiply,   kindInt},            {"ipmul8",    opMultiply,   kindUnsignedInt},
    {"mul16",     opMultiply,   kindLong},           {"mul16",     opMultiply,   kindUnsignedLong},
    {"mul32",     opMultiply,   kindLong32},         {"mul32",     opMultiply,   kindUnsignedLong32},
    {"div8",      opDivide,     kindInt},            {"div8u",     opDivide,     kindUnsignedInt},
    {"div16",     opDivide,     kindLong},           {"div16u",    opDivide,     kindUnsignedLong},
    {"div32",     opDivide,     kindLong32},         {"div32u",    opDivide,     kindUnsignedLong32},
    {"mod8",      opModulo,     kindInt},            {"mod8u",     opModulo,     kindUnsignedInt},
    {"mod16",     opModulo,     kindLong},           {"mod16u",    opModulo,     kindUnsignedLong},
    {"mod32",     opModulo,     kindLong32},         {"mod32u",    opModulo,     kindUnsignedLong32},
    {"lshift8u",  opShiftLeft,  kindInt},            {"lshift8u",  opShiftLeft,  kindUnsignedInt},
    {"lshift16u", opShiftLeft,  kindLong},           {"lshift16u", opShiftLeft,  kindUnsignedLong},
    {"lshift32u", opShiftLeft,  kindLong32},         {"lshift32u", opShiftLeft,  kindUnsignedLong32},
    {"rshift8",   opShiftRight, kindInt},            {"rshift8u",  opShiftRight, kindUnsignedInt},
    {"rshift16",  opShiftRight, kindLong},           {"rshift16u", opShiftRight, kindUnsignedLong},
    {"rshift32",  opShiftRight, kindLong32},         {"rshift32u", opShiftRight, kindUnsignedLong32},
    {"LT8",       opLess,       kindInt},            {"ULT8",      opLess,       kindUnsignedInt},
    {"LE16",      opLessEqual,  kindLong},           {"ULE16",     opLessEqual,  kindUnsignedLong},
    {"GT32",      opGreater,    kindLong32},         {"UGT32",     opGreater,    kindUnsignedLong32},
    {"GE8",       opGreaterEqual, kindInt},          {"UGE32",     opGreaterEqual, kindUnsignedLong32},
    {"UEQ8",      opEqual,      kindUnsignedInt},    {"UNE32",     opNotEqual,   kindUnsignedLong32},
};

std::string nameOf(const FoldRow& row) {
  return std::string(row.routine) + (Ctype::make(row.kind)->isSigned() ? "_signed" : "_unsigned");
}
void PrintTo(const FoldRow& row, std::ostream* out) { *out << nameOf(row); }

bool isShift(int32_t op) { return op == opShiftLeft || op == opShiftRight; }
bool isComparison(int32_t op) { return op >= opLess && op <= opNotEqual; }

// A constant leaf holding the `bytes`-wide operand v as the parser or a fold would: a
// signed type's value sign-extended, any other type's as it is.
ExprPtr constant(uint32_t v, const Ctype& t) {
  const int32_t value = t->isSigned() ? static_cast<int32_t>(signExtend(v, t->sizeInBytes()))
                                      : static_cast<int32_t>(v);
  ExprPtr leaf = Expr::makeLeaf(Centity::make(std::to_string(value), entityConstant, value, t));
  leaf->valueType = t;
  return leaf;
}

// The low bytes of the folded a op b, typed as the checks type it (a shift count is
// an int; a comparison yields an int).
std::vector<uint8_t> folded(const FoldRow& row, uint32_t a, uint32_t b) {
  const Ctype t = Ctype::make(row.kind);
  const Ctype intType = Ctype::make(kindInt);
  ExprPtr tree = Expr::makeBinary(row.op, constant(a, t), constant(b, isShift(row.op) ? intType : t));
  tree->valueType = isComparison(row.op) ? intType : t;
  foldConstants(*tree);
  int32_t value = 0;
  EXPECT_TRUE(tree->constantValue(value)) << nameOf(row) << " did not fold " << a << ", " << b;
  return bytesOf(static_cast<uint32_t>(value), tree->byteSize());
}

template <typename Rows>
auto findRow(const Rows& rows, const char* routine) -> decltype(&rows[0]) {
  for (const auto& row : rows)
    if (std::strcmp(row.routine, routine) == 0) return &row;
  return nullptr;
}

// The routine's own bench set-up and operand vectors, expecting the fold's bytes.
struct Plan {
  CallSetup setup;
  std::vector<Vector> vectors;
};

Plan plan(const FoldRow& row) {
  const int n = Ctype::make(row.kind)->sizeInBytes();
  const uint32_t seed = 9100 + row.op * 8 + n;
  Plan p;
  if (isShift(row.op)) {
    const ShiftRow* shift = findRow(shiftRows(), row.routine);
    p.setup = shiftSetup(*shift);
    for (auto [a, count] : shiftCases(n)) {
      p.vectors.push_back(shiftVector(*shift, a, count));
      p.vectors.back().stack = folded(row, a, count);
    }
    return p;
  }
  if (isComparison(row.op)) {
    std::vector<CompareCase> cases = compareCases();
    const CompareCase* c = nullptr;
    for (const CompareCase& candidate : cases)
      if (candidate.name() == row.routine) c = &candidate;
    p.setup = compareSetup(*c);
    for (auto [a, b] : operandPairs(n, 40, seed)) {
      p.vectors.push_back(compareVector(*c, a, b));
      p.vectors.back().stack = folded(row, a, b);
    }
    return p;
  }
  if (const BinaryRow* binary = findRow(binaryRows(), row.routine)) {
    p.setup = binarySetup(*binary);
    for (auto [a, b] : operandPairs(n, 40, seed)) {
      p.vectors.push_back(binaryVector(*binary, a, b));
      p.vectors.back().stack = folded(row, a, b);
    }
    return p;
  }
  // The one-byte product exists only in place: the target at P, the factor in W.
  p.setup.routine = row.routine;
  p.setup.memIn = p.setup.memOutCount = 1;
  p.setup.pAtMem = true;
  p.setup.wIn = true;
  for (auto [a, b] : operandPairs(n, 40, seed)) {
    Vector v;
    append(v.inputs, itemsOf(a, 1));
    append(v.inputs, itemsOf(b, 1));
    v.mem = folded(row, a, b);
    v.label = "target=" + std::to_string(a) + " W=" + std::to_string(b);
    p.vectors.push_back(v);
  }
  return p;
}

class FoldAgreement : public ::testing::TestWithParam<FoldRow> {};

TEST_P(FoldAgreement, FoldGivesTheRoutinesBytes) {
  if (!toolsAvailable()) GTEST_SKIP() << "gpasm or gpsim missing";
  const Plan p = plan(GetParam());
  ASSERT_FALSE(p.vectors.empty());
  BenchResult result = runBench(p.setup, p.vectors);
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(result.failures, 0u) << nameOf(GetParam()) << ": " << result.report();
}

INSTANTIATE_TEST_SUITE_P(Rtl, FoldAgreement, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace vorn::rtltest
