// The comparison routines: two operands (left on top, right in R), the result byte
// replacing the left operand, and the tests of R against zero, which push it.
#include <gtest/gtest.h>

#include <functional>

#include "tests/rtl/routine_tables.h"

namespace vorn::rtltest {
namespace {

// Both parameterised tests follow one path: a row becomes a CallSetup and a list of vectors,
// runBench runs them, and the test asserts that the bench itself ran before it looks at the count
// of failed vectors. The two-operand half takes its rows, setup and expected bytes from the shared
// routine tables, while the zero half builds its own from kZeroTests. Seeds depend only on the
// operand width, so a failing pair comes back on the next run.
class TwoOperandCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(TwoOperandCompare, LeavesOneResultByteInPlaceOfTheLeftOperand) {
  if (!toolsAvailable()) GTEST_SKIP() << "gpasm or gpsim missing";
  const CompareCase& c = GetParam();
  CallSetup setup = compareSetup(c);
  std::vector<Vector> vectors;
  auto pairs = operandPairs(c.bytes, 250, 900 + c.bytes);
  // Pairs each edge value with itself, so the point where < and <= or == and != part is reached
  // whatever operandPairs draws.
  for (uint32_t a : edgeValues(c.bytes)) pairs.push_back({a, a});  // equal operands
  for (auto [a, b] : pairs) vectors.push_back(compareVector(c, a, b));
  BenchResult result = runBench(setup, vectors);
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(result.failures, 0u) << setup.routine << ": " << result.report();
}

INSTANTIATE_TEST_SUITE_P(Rtl, TwoOperandCompare, ::testing::ValuesIn(compareCases()),
                         [](const auto& info) { return info.param.name(); });

struct ZeroRow {
  const char* routine;
  int bytes;
  std::function<bool(int64_t v)> holds;  // of the signed value
};

const ZeroRow kZeroTests[] = {
    {"LE8ZERO",  1, [](int64_t v) { return v <= 0; }},
    {"GT8ZERO",  1, [](int64_t v) { return v > 0; }},
    {"EQ16ZERO", 2, [](int64_t v) { return v == 0; }},
    {"NE16ZERO", 2, [](int64_t v) { return v != 0; }},
    {"LE16ZERO", 2, [](int64_t v) { return v <= 0; }},
    {"GT16ZERO", 2, [](int64_t v) { return v > 0; }},
    {"EQ32ZERO", 4, [](int64_t v) { return v == 0; }},
    {"NE32ZERO", 4, [](int64_t v) { return v != 0; }},
    {"LE32ZERO", 4, [](int64_t v) { return v <= 0; }},
    {"GT32ZERO", 4, [](int64_t v) { return v > 0; }},
};

void PrintTo(const ZeroRow& row, std::ostream* out) { *out << row.routine; }

class ZeroCompare : public ::testing::TestWithParam<ZeroRow> {};

TEST_P(ZeroCompare, PushesTheResultOfTestingR) {
  if (!toolsAvailable()) GTEST_SKIP() << "gpasm or gpsim missing";
  const ZeroRow& row = GetParam();
  CallSetup setup;
  setup.routine = row.routine;
  setup.stackOut = 1;
  setup.stackChange = 1;
  // A one-byte operand goes in through W, a wider one through R0 with its byte count.
  if (row.bytes == 1) setup.wIn = true; else setup.r0In = row.bytes;
  std::vector<Vector> vectors;
  for (uint32_t a : operandValues(row.bytes, 200, 77 + row.bytes)) {
    Vector v;
    v.inputs = itemsOf(a, row.bytes);
    // The extension gives the predicate a signed value: for one byte, a = 0x80 becomes -128, so
    // LE8ZERO must push 1 and GT8ZERO 0. Left as 128, the two expectations would be swapped.
    v.stack = {static_cast<uint8_t>(row.holds(signExtend(a, row.bytes)))};
    v.label = "R=" + std::to_string(a);
    vectors.push_back(v);
  }
  BenchResult result = runBench(setup, vectors);
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(result.failures, 0u) << row.routine << ": " << result.report();
}

INSTANTIATE_TEST_SUITE_P(Rtl, ZeroCompare, ::testing::ValuesIn(kZeroTests),
                         [](const auto& info) { return std::string(info.param.routine); });

}  // namespace
}  // namespace vorn::rtltest
