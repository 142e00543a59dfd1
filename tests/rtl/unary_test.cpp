// One-operand routines on the top of the stack (conversions, negation, logical not,
// fixed shifts, clearing) and the shifts by a count in W, against the host.
#include <gtest/gtest.h>

#include <functional>

#include "tests/rtl/host_math.h"
#include "tests/rtl/routine_tables.h"

namespace vorn::rtltest {
namespace {

// One routine that replaces the top of the stack. The difference out - in is also the change
// expected in FSR0.
struct UnaryRow {
  const char* routine;
  int in, out;     // bytes on top before and after
  // When false, W is still loaded with a varying value but not compared afterwards.
  bool keepsW;     // W must come back unchanged
  // The operand arrives zero-extended, so signed routines must call signExtend themselves. Bits
  // above the out bytes may be left set, since bytesOf cuts the result.
  std::function<uint64_t(uint64_t a)> fn;
};

// For rshift16b8, 0x8000 becomes -32768 >> 8 = -128, stored as 80 ff. The shift by 15 in
// rshift16b16 leaves nothing but copies of the sign: 0x4000 gives 0 and 0x8000 gives 0xffff. The
// lnot rows expect 0 or 1 across the full operand width, so lnot16 of 0 is 01 00.
const UnaryRow kUnary[] = {
    // routine       in out keepsW  result
    {"cast8_16",      1, 2, false, [](uint64_t a) { return uint64_t(signExtend(a, 1)); }},
    {"cast8_32",      1, 4, false, [](uint64_t a) { return uint64_t(signExtend(a, 1)); }},
    {"cast16_32",     2, 4, false, [](uint64_t a) { return uint64_t(signExtend(a, 2)); }},
    {"clr16",         2, 2, true,  [](uint64_t) { return uint64_t(0); }},
    {"clr32",         4, 4, true,  [](uint64_t) { return uint64_t(0); }},
    {"rshift16b8",    2, 2, true,  [](uint64_t a) { return uint64_t(signExtend(a, 2) >> 8); }},
    {"rshift16b16",   2, 2, false, [](uint64_t a) { return uint64_t(signExtend(a, 2) >> 15); }},
    {"neg8",          1, 1, false, [](uint64_t a) { return -a; }},
    {"neg16",         2, 2, false, [](uint64_t a) { return -a; }},
    {"neg32",         4, 4, false, [](uint64_t a) { return -a; }},
    {"lnot8",         1, 1, false, [](uint64_t a) { return uint64_t(a == 0); }},
    {"lnot16",        2, 2, false, [](uint64_t a) { return uint64_t(a == 0); }},
    {"lnot32",        4, 4, false, [](uint64_t a) { return uint64_t(a == 0); }},
    {"lshift32ub8",   4, 4, false, [](uint64_t a) { return a << 8; }},
    {"lshift32ub16",  4, 4, false, [](uint64_t a) { return a << 16; }},
    {"lshift32ub24",  4, 4, false, [](uint64_t a) { return a << 24; }},
    {"rshift32ub8",   4, 4, false, [](uint64_t a) { return a >> 8; }},
    {"rshift32ub16",  4, 4, false, [](uint64_t a) { return a >> 16; }},
    {"rshift32ub24",  4, 4, false, [](uint64_t a) { return a >> 24; }},
};

// Found by googletest through argument-dependent lookup, so it must stay in the namespace of
// UnaryRow.
void PrintTo(const UnaryRow& row, std::ostream* out) { *out << row.routine; }

class UnaryRoutine : public ::testing::TestWithParam<UnaryRow> {};

TEST_P(UnaryRoutine, MatchesTheHostOverEdgeAndRandomValues) {
  if (!toolsAvailable()) GTEST_SKIP() << "gpasm or gpsim missing";
  const UnaryRow& row = GetParam();
  CallSetup setup;
  setup.routine = row.routine;
  setup.stackIn = row.in;
  setup.stackOut = row.out;
  setup.stackChange = row.out - row.in;
  setup.wIn = true;          // a different W for every vector
  setup.wOut = row.keepsW;   // observed where the caller relies on it
  int k = 0;
  std::vector<Vector> vectors;
  // The seed depends only on the operand size, so routines of equal input width see the same
  // operands.
  for (uint32_t a : operandValues(row.in, 300, 100 + row.in)) {
    Vector v;
    append(v.inputs, itemsOf(a, row.in));
    // 37 is odd, so W runs through all 256 values before one repeats: 5, 42, 79, and at k = 7, 264
    // wraps to 8. W must be appended after the stack bytes, because the bench reads it last.
    uint8_t w = static_cast<uint8_t>(k++ * 37 + 5);
    append(v.inputs, itemsOf(w, 1));
    v.stack = bytesOf(row.fn(a), row.out);
    v.w = w;
    v.label = "top=" + std::to_string(a) + " W=" + std::to_string(w);
    vectors.push_back(v);
  }
  BenchResult result = runBench(setup, vectors);
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(result.failures, 0u) << row.routine << ": " << result.report();
}

// The routine name becomes part of the test name, so rows need distinct names made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rtl, UnaryRoutine, ::testing::ValuesIn(kUnary),
                         [](const auto& info) { return std::string(info.param.routine); });

// Nothing is pushed or popped here, so the bench also expects FSR0 just above the guards and P
// unchanged.
TEST(RtlUnary, R0x4ScalesR0InPlace) {
  if (!toolsAvailable()) GTEST_SKIP() << "gpasm or gpsim missing";
  CallSetup setup;
  setup.routine = "R0x4";
  setup.r0In = 2;
  setup.r0Out = 2;
  std::vector<Vector> vectors;
  for (uint32_t a : operandValues(2, 200, 44)) {
    Vector v;
    v.inputs = itemsOf(a, 2);
    // The product wraps at 16 bits: 0x4001 * 4 = 0x10004 is expected as 04 00.
    v.r0 = bytesOf(a * 4, 2);
    v.label = "R=" + std::to_string(a);
    vectors.push_back(v);
  }
  BenchResult result = runBench(setup, vectors);
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(result.failures, 0u) << result.report();
}

class ShiftRoutine : public ::testing::TestWithParam<ShiftRow> {};

TEST_P(ShiftRoutine, ShiftsTheTopByTheCountInW) {
  if (!toolsAvailable()) GTEST_SKIP() << "gpasm or gpsim missing";
  const ShiftRow& row = GetParam();
  CallSetup setup = shiftSetup(row);
  std::vector<Vector> vectors;
  // The cases include counts beyond the operand width, so shiftVector has to define the expected
  // result there without relying on a C++ shift of that size.
  for (auto [a, c] : shiftCases(row.bytes)) vectors.push_back(shiftVector(row, a, c));
  BenchResult result = runBench(setup, vectors);
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(result.failures, 0u) << row.routine << ": " << result.report();
}

INSTANTIATE_TEST_SUITE_P(Rtl, ShiftRoutine, ::testing::ValuesIn(shiftRows()),
                         [](const auto& info) { return std::string(info.param.routine); });

}  // namespace
}  // namespace vorn::rtltest
