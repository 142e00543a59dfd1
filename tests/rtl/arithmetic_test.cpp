// The two-operand routines on the top of the stack (left operand on top, right one in
// R), run in gpsim over edge and random operand pairs and compared with the host;
// the multiplications and unsigned divisions also within their cycle budgets. mul16x16
// runs with each of its four sign settings, mul32x8 with every byte of W.
#include <gtest/gtest.h>

#include "tests/rtl/routine_tables.h"

namespace vorn::rtltest {
namespace {

class BinaryRoutine : public ::testing::TestWithParam<BinaryRow> {};

TEST_P(BinaryRoutine, MatchesTheHostOverEdgeAndRandomPairs) {
  if (!toolsAvailable()) GTEST_SKIP() << "gpasm or gpsim missing";
  const BinaryRow& row = GetParam();
  CallSetup setup = binarySetup(row);
  std::vector<Vector> vectors;
  for (auto [a, b] : operandPairs(row.bytes, 300, 7000 + row.bytes))
    vectors.push_back(binaryVector(row, a, b));
  BenchResult result = runBench(setup, vectors);
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(result.failures, 0u) << row.routine << ": " << result.report();
  if (row.budget) {
    EXPECT_LE(result.cycles, uint64_t(row.budget))
        << row.routine << " took " << result.cycles << " cycles for "
        << vectors[result.slowest].label;
  }
}

INSTANTIATE_TEST_SUITE_P(Rtl, BinaryRoutine, ::testing::ValuesIn(binaryRows()),
                         [](const auto& info) { return std::string(info.param.routine); });

class WideningRoutine : public ::testing::TestWithParam<WideningRow> {};

TEST_P(WideningRoutine, MatchesTheHostOverEdgeAndRandomPairs) {
  if (!toolsAvailable()) GTEST_SKIP() << "gpasm or gpsim missing";
  const WideningRow& row = GetParam();
  std::vector<Vector> vectors;
  for (auto [a, b] : operandPairs(2, 300, 7100 + row.signs)) vectors.push_back(wideningVector(row, a, b));
  BenchResult result = runBench(wideningSetup(), vectors);
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(result.failures, 0u) << row.name << ": " << result.report();
  EXPECT_LE(result.cycles, uint64_t(row.budget))
      << row.name << " took " << result.cycles << " cycles for " << vectors[result.slowest].label;
}

INSTANTIATE_TEST_SUITE_P(Rtl, WideningRoutine, ::testing::ValuesIn(wideningRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// mul32x8: a 4-byte top times the byte in W, the low 32 bits.
TEST(RtlArithmetic, Mul32x8MatchesTheHost) {
  if (!toolsAvailable()) GTEST_SKIP() << "gpasm or gpsim missing";
  std::vector<Vector> vectors;
  for (auto [a, c] : byteMultiplierCases()) vectors.push_back(byteMultiplierVector(a, c));
  BenchResult result = runBench(byteMultiplierSetup(), vectors);
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(result.failures, 0u) << result.report();
  EXPECT_LE(result.cycles, 45u) << "for " << vectors[result.slowest].label;
}

// The signed divisions call the unsigned core through ICALL; assembled by the jump
// optimiser those calls become rcall.
TEST(RtlArithmetic, DivisionsWorkAfterJumpOptimisation) {
  if (!toolsAvailable()) GTEST_SKIP() << "gpasm or gpsim missing";
  for (const BinaryRow& row : binaryRows()) {
    std::string name = row.routine;
    if (name != "div16" && name != "mod32" && name != "mod8") continue;
    CallSetup setup = binarySetup(row);
    setup.optimizeJumps = true;
    std::vector<Vector> vectors;
    for (auto [a, b] : operandPairs(row.bytes, 100, 8000 + row.bytes))
      vectors.push_back(binaryVector(row, a, b));
    BenchResult result = runBench(setup, vectors);
    ASSERT_TRUE(result.error.empty()) << result.error;
    EXPECT_EQ(result.failures, 0u) << name << ": " << result.report();
  }
}

}  // namespace
}  // namespace vorn::rtltest
