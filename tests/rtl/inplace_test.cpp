// The in-place routines: the target is the N bytes at P, the right operand in R (or W
// for one byte), a shift count in W. P must come back pointing at the target. Each
// routine runs twice: on a target in RAM and on a target in the stack frame below the
// top (the routines' own use of the stack must not reach it), guard bytes around it.
#include <gtest/gtest.h>

#include <functional>

#include "tests/rtl/host_math.h"

namespace vorn::rtltest {
namespace {

using Fn = std::function<uint64_t(uint64_t target, uint64_t operand, int bytes)>;

struct InPlaceRow {
  const char* routine;
  int bytes;
  char operand;  // 'R' R0.., 'W' a byte in W, 'C' a shift count in W, '-' none
  Fn fn;
};

Fn shift(char kind) {
  return [kind](uint64_t t, uint64_t c, int n) { return shifted(t, unsigned(c), n, kind); };
}
Fn fixedShift(char kind, unsigned count) {
  return [kind, count](uint64_t t, uint64_t, int n) { return shifted(t, count, n, kind); };
}
uint64_t mul(uint64_t a, uint64_t b, int) { return a * b; }

const InPlaceRow kRows[] = {
    // routine          bytes operand result
    {"ipmul8",          1, 'W', mul},
    {"ipmul16",         2, 'R', mul},
    {"ipmul32",         4, 'R', mul},
    {"ipdiv8",          1, 'W', divS}, {"ipdiv8u",  1, 'W', divU},
    {"ipmod8",          1, 'W', modS}, {"ipmod8u",  1, 'W', modU},
    {"ipdiv16",         2, 'R', divS}, {"ipdiv16u", 2, 'R', divU},
    {"ipmod16",         2, 'R', modS}, {"ipmod16u", 2, 'R', modU},
    {"ipdiv32",         4, 'R', divS}, {"ipdiv32u", 4, 'R', divU},
    {"ipmod32",         4, 'R', modS}, {"ipmod32u", 4, 'R', modU},
    {"iplshift8u",      1, 'C', shift('l')},
    {"iprshift8u",      1, 'C', shift('r')},
    {"iprshift8",       1, 'C', shift('s')},
    {"iplshift16u",     2, 'C', shift('l')},
    {"iprshift16u",     2, 'C', shift('r')},
    {"iprshift16",      2, 'C', shift('s')},
    {"iplshift32u",     4, 'C', shift('l')},
    {"iprshift32u",     4, 'C', shift('r')},
    {"iprshift32",      4, 'C', shift('s')},
    {"iplshift16ub8",   2, '-', fixedShift('l', 8)},
    {"iprshift16ub8",   2, '-', fixedShift('r', 8)},
    {"iprshift16b8",    2, '-', fixedShift('s', 8)},
    {"iplshift32ub8",   4, '-', fixedShift('l', 8)},
    {"iplshift32ub16",  4, '-', fixedShift('l', 16)},
    {"iplshift32ub24",  4, '-', fixedShift('l', 24)},
    {"iprshift32ub8",   4, '-', fixedShift('r', 8)},
    {"iprshift32ub16",  4, '-', fixedShift('r', 16)},
    {"iprshift32ub24",  4, '-', fixedShift('r', 24)},
    {"ipband32",        4, 'R', [](uint64_t a, uint64_t b, int) { return a & b; }},
    {"ipbor32",         4, 'R', [](uint64_t a, uint64_t b, int) { return a | b; }},
    {"ipbxor32",        4, 'R', [](uint64_t a, uint64_t b, int) { return a ^ b; }},
    {"inc32indirect",   4, '-', [](uint64_t a, uint64_t, int) { return a + 1; }},
    {"dec32indirect",   4, '-', [](uint64_t a, uint64_t, int) { return a - 1; }},
};

struct InPlaceCase {
  InPlaceRow row;
  bool onStack;
  std::string name() const { return std::string(row.routine) + (onStack ? "_onStack" : "_inRam"); }
};

std::vector<InPlaceCase> cases() {
  std::vector<InPlaceCase> out;
  for (const InPlaceRow& row : kRows) {
    out.push_back({row, false});
    out.push_back({row, true});
  }
  return out;
}

void PrintTo(const InPlaceCase& c, std::ostream* out) { *out << c.name(); }

// (target, operand) pairs for the row's kind of operand.
std::vector<std::pair<uint32_t, uint32_t>> operands(const InPlaceRow& row) {
  const int n = row.bytes;
  if (row.operand == 'R' || row.operand == 'W') return operandPairs(n, 150, 500 + n);
  std::vector<std::pair<uint32_t, uint32_t>> out;
  std::vector<uint32_t> values = operandValues(n, 150, 600 + n);
  if (row.operand == '-') {
    for (uint32_t v : values) out.push_back({v, 0});
    return out;
  }
  size_t next = 0;
  for (unsigned c = 0; c <= 8u * n + 1; ++c)
    for (int k = 0; k < 8; ++k) out.push_back({values[next++ % values.size()], c});
  for (unsigned c : {64u, 128u, 255u}) out.push_back({values[next++ % values.size()], c});
  return out;
}

class InPlaceRoutine : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(InPlaceRoutine, UpdatesTheTargetAtPAndKeepsP) {
  if (!toolsAvailable()) GTEST_SKIP() << "gpasm or gpsim missing";
  const InPlaceCase& c = GetParam();
  const InPlaceRow& row = c.row;
  const int n = row.bytes;
  CallSetup setup;
  setup.routine = row.routine;
  // The target with a guard byte below and above it.
  if (c.onStack) {
    setup.stackIn = setup.stackOut = n + 2;
    setup.pAtStack = 4;  // base + 3 is the lower guard
  } else {
    setup.memIn = setup.memOutCount = n + 2;
    setup.pAtMem = true;
    setup.pMemOffset = 1;
  }
  if (row.operand == 'R') setup.r0In = n;
  if (row.operand == 'W' || row.operand == 'C') setup.wIn = true;
  std::vector<Vector> vectors;
  int k = 0;
  for (auto [t, b] : operands(row)) {
    uint8_t low = static_cast<uint8_t>(k * 29 + 3), high = static_cast<uint8_t>(k * 53 + 11);
    ++k;
    std::vector<uint8_t> before = {low};
    for (uint8_t x : bytesOf(t, n)) before.push_back(x);
    before.push_back(high);
    std::vector<uint8_t> after = {low};
    for (uint8_t x : bytesOf(row.fn(t, b, n), n)) after.push_back(x);
    after.push_back(high);
    Vector v;  // inputs in the bench's order: stack, R0, memory, W
    std::vector<std::string> target, r;
    for (uint8_t x : before) append(target, itemsOf(x, 1));
    if (row.operand == 'R') r = itemsOf(b, n);
    append(v.inputs, c.onStack ? target : r);
    append(v.inputs, c.onStack ? r : target);
    if (row.operand == 'W' || row.operand == 'C') append(v.inputs, itemsOf(b, 1));
    (c.onStack ? v.stack : v.mem) = after;
    v.label = "target=" + std::to_string(t) + " operand=" + std::to_string(b);
    vectors.push_back(v);
  }
  BenchResult result = runBench(setup, vectors);
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(result.failures, 0u) << c.name() << ": " << result.report();
}

INSTANTIATE_TEST_SUITE_P(Rtl, InPlaceRoutine, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name(); });

}  // namespace
}  // namespace vorn::rtltest
