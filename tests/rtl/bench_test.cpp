// The bench itself: a wrong expectation, a routine that moves P and one that leaves the
// stack pointer elsewhere are all caught and named, so a passing bench means something.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/rtl/routine_tables.h"

namespace vorn::rtltest {
namespace {

class Bench : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!toolsAvailable()) GTEST_SKIP() << "gpasm or gpsim missing";
  }
  // These benches fail on purpose: their kept folders are of no interest.
  BenchResult run(const CallSetup& setup, const std::vector<Vector>& vectors) {
    BenchResult result = runBench(setup, vectors);
    EXPECT_FALSE(result.failureDir.empty());
    std::error_code ignored;
    std::filesystem::remove_all(result.failureDir, ignored);
    return result;
  }
};

const BinaryRow& add16Row() {
  for (const BinaryRow& row : binaryRows())
    if (std::string(row.routine) == "add16") return row;
  throw std::runtime_error("no add16 row");
}

TEST_F(Bench, CountsWrongResultsAndKeepsTheFirstFailingVector) {
  const BinaryRow& row = add16Row();
  std::vector<Vector> vectors;
  for (uint32_t a = 0; a < 20; ++a) vectors.push_back(binaryVector(row, a * 1000, a));
  vectors[7].stack[1] ^= 0x40;   // two expectations the routine cannot meet
  vectors[12].stack[0] ^= 0x01;
  BenchResult result = run(binarySetup(row), vectors);
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(result.failures, 2u);
  EXPECT_EQ(result.firstFailure, 7u);
  ASSERT_EQ(result.observed.size(), result.expected.size());
  // FSR0, guards, then the sum 7000 + 7 = 0x1b5f as the routine left it
  EXPECT_EQ(result.observed[4], 0x5f);
  EXPECT_EQ(result.observed[5], 0x1b);
  EXPECT_EQ(result.expected[5], 0x1b ^ 0x40);
  EXPECT_NE(result.report().find("top=7000 R=7"), std::string::npos) << result.report();
}

TEST_F(Bench, SeesAChangedPAndAWrongStackChange) {
  // getLOCALNEGADDR sets P: described as a routine that keeps P, every vector with a
  // distance other than the sentinel's fails; cast8_16 described as leaving the stack
  // unchanged fails on FSR0 for every vector.
  CallSetup keepsP;
  keepsP.routine = "getLOCALNEGADDR";
  keepsP.wIn = true;
  std::vector<Vector> vectors;
  for (int d = 0; d < 10; ++d) {
    Vector v;
    v.inputs = itemsOf(d, 1);
    vectors.push_back(v);
  }
  EXPECT_EQ(run(keepsP, vectors).failures, 10u);

  CallSetup cast;
  cast.routine = "cast8_16";
  cast.stackIn = 1;
  cast.stackOut = 1;
  BenchResult result = run(cast, vectors);
  EXPECT_EQ(result.failures, 10u);
  EXPECT_EQ(result.observed.at(0), 4u);  // FSR0 - base: guards, operand, sign byte
}

}  // namespace
}  // namespace vorn::rtltest
