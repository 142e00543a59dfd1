// The two-operand routines on the top of the stack (left operand on top, right one in
// R), run in gpsim over edge and random operand pairs and compared with the host.
#include <gtest/gtest.h>

#include <functional>

#include "tests/rtl/host_math.h"

namespace vorn::rtltest {
namespace {

using Fn = std::function<uint64_t(uint64_t a, uint64_t b, int bytes)>;

struct BinaryRow {
  const char* routine;
  int bytes;  // of both operands and of the result
  Fn fn;
};

const BinaryRow kRows[] = {
    // routine        bytes  result
    {"add16",         2, [](uint64_t a, uint64_t b, int) { return a + b; }},
    {"add32",         4, [](uint64_t a, uint64_t b, int) { return a + b; }},
    {"sub16",         2, [](uint64_t a, uint64_t b, int) { return a - b; }},
    {"sub32",         4, [](uint64_t a, uint64_t b, int) { return a - b; }},
    {"add16x2",       2, [](uint64_t a, uint64_t b, int) { return a + 2 * b; }},
    {"add16x4",       2, [](uint64_t a, uint64_t b, int) { return a + 4 * b; }},
    {"sub16x2",       2, [](uint64_t a, uint64_t b, int) { return a - 2 * b; }},
    {"subptrscale2",  2, [](uint64_t a, uint64_t b, int) {
       return uint64_t(signExtend(a - b, 2) / 2); }},  // an odd difference towards zero
    {"mul16",         2, [](uint64_t a, uint64_t b, int) { return a * b; }},
    {"mul32",         4, [](uint64_t a, uint64_t b, int) { return a * b; }},
    {"div8u",         1, divU},
    {"div16u",        2, divU},
    {"div32u",        4, divU},
    {"mod8u",         1, modU},
    {"mod16u",        2, modU},
    {"mod32u",        4, modU},
    {"div8",          1, divS},
    {"div16",         2, divS},
    {"div32",         4, divS},
    {"mod8",          1, modS},
    {"mod16",         2, modS},
    {"mod32",         4, modS},
    {"band32",        4, [](uint64_t a, uint64_t b, int) { return a & b; }},
    {"bor32",         4, [](uint64_t a, uint64_t b, int) { return a | b; }},
    {"bxor32",        4, [](uint64_t a, uint64_t b, int) { return a ^ b; }},
};

void PrintTo(const BinaryRow& row, std::ostream* out) { *out << row.routine; }

class BinaryRoutine : public ::testing::TestWithParam<BinaryRow> {};

TEST_P(BinaryRoutine, MatchesTheHostOverEdgeAndRandomPairs) {
  if (!toolsAvailable()) GTEST_SKIP() << "gpasm or gpsim missing";
  const BinaryRow& row = GetParam();
  const int n = row.bytes;
  CallSpec spec;
  spec.routine = row.routine;
  spec.stackIn = n;
  spec.stackOut = n;
  if (n == 1) spec.wIn = true; else spec.r0In = n;
  std::vector<Vector> vectors;
  for (auto [a, b] : operandPairs(n, 300, 7000 + n)) {
    Vector v;
    append(v.inputs, itemsOf(a, n));
    append(v.inputs, itemsOf(b, n));
    v.stack = bytesOf(row.fn(a, b, n), n);
    v.label = "top=" + std::to_string(a) + " R=" + std::to_string(b);
    vectors.push_back(v);
  }
  BenchResult result = runBench(spec, vectors);
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(result.failures, 0u) << row.routine << ": " << result.report();
}

INSTANTIATE_TEST_SUITE_P(Rtl, BinaryRoutine, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.routine); });

}  // namespace
}  // namespace vorn::rtltest
