// The cycle table of the arithmetic routines (docs/cycles.md). Disabled in the normal
// run; tools/cycles.sh runs it with VORN_CYCLES_OUT naming the file to write.
//
// Typical: the mean over random operands (full-width and narrower, as operandPairs
// draws them). Worst: the most cycles over the edge values and the random operands,
// with the operands that took them. Both count the call and the return.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "tests/rtl/routine_tables.h"

namespace vorn::rtltest {
namespace {

// One disabled test measures the routines of the shared tables and prints the figures as a
// Markdown table, which also goes to a file when the environment names one. Most sections build
// two vector lists, one of random operands and one for the worst case; measure runs the bench on
// both and reduces them to a Line. The lines are gathered first and formatted last, so the rows
// stand in the order of the sections. Wrong results fail the test, while a budget is only printed
// next to the measured cycles.
struct Line {
  std::string routine, operation;
  double typical = 0;
  uint64_t worst = 0;
  std::string worstOperands;
  // 0 when the routine has no target; its table cell then stays empty.
  int budget = 0;
};

// Runs the bench twice: on the random vectors (typical) and on all of them (worst).
Line measure(const std::string& operation, const CallSetup& setup, const std::vector<Vector>& random,
             const std::vector<Vector>& all, int budget) {
  Line line;
  line.routine = setup.routine;
  line.operation = operation;
  BenchResult typical = runBench(setup, random), worst = runBench(setup, all);
  // EXPECT rather than ASSERT, whose bare return would not compile in a function that returns a
  // Line. After a failed bench the row is therefore still produced and the remaining routines are
  // still measured.
  EXPECT_TRUE(typical.error.empty() && worst.error.empty()) << typical.error << worst.error;
  EXPECT_EQ(typical.failures + worst.failures, 0u) << setup.routine;
  line.typical = typical.meanCycles;
  line.worst = worst.cycles;
  // A worst case less than half a cycle above the mean counts as constant time. With a mean of
  // 20.0 and a worst of 20 no operands are singled out; with 18.3 and 20 the slowest vector's
  // label is shown, provided its index lies within the list.
  if (double(line.worst) - line.typical < 0.5)
    line.worstOperands = "any operands";  // the routine takes the same time for all
  else if (worst.slowest < all.size())
    line.worstOperands = all[worst.slowest].label;
  line.budget = budget;
  return line;
}

// The vectors of operandPairs: all of them, and the random ones after the edge pairs.
void splitPairs(int bytes, uint32_t seed, std::vector<Vector>& random, std::vector<Vector>& all,
                const std::function<Vector(uint32_t, uint32_t)>& make) {
  // Asking for no random pairs yields just the edge pairs, and their number marks where the random
  // ones start in the longer list. If there were 100, pairs 0 to 99 would go into all only and
  // those from 100 on into both lists.
  size_t edges = operandPairs(bytes, 0, seed).size();
  auto pairs = operandPairs(bytes, 300, seed);
  for (size_t k = 0; k < pairs.size(); ++k) {
    all.push_back(make(pairs[k].first, pairs[k].second));
    if (k >= edges) random.push_back(all.back());
  }
}

const char* operationOf(const std::string& routine) {
  // The first matching prefix wins, so a longer name must stand before its own beginning: with
  // "add" first, add16x2 would be described as top + R. The backslash before | keeps Markdown from
  // ending the table cell there.
  static const std::pair<const char*, const char*> names[] = {
      {"add16x2", "top + 2R"}, {"add16x4", "top + 4R"}, {"add", "top + R"},
      {"subptr", "(top - R) / 2"}, {"sub16x2", "top - 2R"}, {"sub", "top - R"},
      {"mul", "top * R"}, {"div", "top / R"}, {"mod", "top % R"}, {"band", "top & R"},
      {"bor", "top \\| R"}, {"bxor", "top ^ R"}, {"lshift", "top << W"}, {"rshift", "top >> W"}};
  for (auto [prefix, text] : names)
    if (routine.rfind(prefix, 0) == 0) return text;
  return "";
}

TEST(RtlCycles, DISABLED_CycleTable) {
  if (!toolsAvailable()) GTEST_SKIP() << "gpasm or gpsim missing";
  std::vector<Line> lines;
  for (const BinaryRow& row : binaryRows()) {
    std::vector<Vector> random, all;
    // The seed and the count of 300 are those of the BinaryRoutine test, so the worst case printed
    // here comes from the same pairs that are held to the budget there.
    splitPairs(row.bytes, 7000 + row.bytes, random, all,
               [&](uint32_t a, uint32_t b) { return binaryVector(row, a, b); });
    lines.push_back(measure(operationOf(row.routine), binarySetup(row), random, all, row.budget));
  }
  for (const WideningRow& row : wideningRows()) {
    std::vector<Vector> random, all;
    splitPairs(2, 7100 + row.signs, random, all,
               [&](uint32_t a, uint32_t b) { return wideningVector(row, a, b); });
    // Indexed by row.signs, which must be 0 to 3: 1 makes the top signed, 2 makes R signed and 3
    // both.
    static const char* const signs[] = {"unsigned", "top signed", "R signed", "signed"};
    CallSetup setup = wideningSetup();
    Line line = measure(std::string("16 x 16 -> 32, ") + signs[row.signs], setup, random, all, row.budget);
    // The widening rows share one setup and so one routine name; the value of W tells them apart
    // in the table.
    line.routine += " (W = " + std::to_string(row.signs) + ")";
    lines.push_back(line);
  }
  {
    std::vector<Vector> all;
    for (auto [a, c] : byteMultiplierCases()) all.push_back(byteMultiplierVector(a, c));
    // One list serves for both figures, so the mean covers the same cases as the worst.
    lines.push_back(measure("top * W, 32 x 8 bits", byteMultiplierSetup(), all, all, 45));
  }
  for (const ShiftRow& row : shiftRows()) {
    std::vector<Vector> random, all;
    for (auto [a, c] : shiftCases(row.bytes)) all.push_back(shiftVector(row, a, c));
    std::vector<uint32_t> values = operandValues(row.bytes, 200, 910 + row.bytes);
    // Walks back from the end of values, which must hold at least 200 entries or the unsigned
    // index wraps. The shift counts cycle below the width: for two bytes, k = 17 gives a shift by
    // 1.
    for (size_t k = 0; k < 200; ++k)
      random.push_back(shiftVector(row, values[values.size() - 1 - k],
                                   unsigned(k % (8 * row.bytes))));
    std::string operation = std::string(operationOf(row.routine)) +
                            (row.kind == 's' ? ", sign in" : row.kind == 'r' ? ", zeros in" : "");
    lines.push_back(measure(operation, shiftSetup(row), random, all, 0));
  }
  for (const CompareCase& c : compareCases()) {
    std::string prefix = c.condition.prefix;
    // The four prefixes kept here must match the keys of texts below, since at() throws for one
    // that is missing.
    if (prefix != "UEQ" && prefix != "ULT" && prefix != "LT" && prefix != "GT") continue;
    std::vector<Vector> random, all;
    splitPairs(c.bytes, 900 + c.bytes, random, all,
               [&](uint32_t a, uint32_t b) { return compareVector(c, a, b); });
    static const std::map<std::string, std::string> texts = {
        {"UEQ", "top == R"}, {"ULT", "top < R, unsigned"}, {"LT", "top < R, signed"},
        {"GT", "top > R, signed"}};
    lines.push_back(measure(texts.at(prefix), compareSetup(c), random, all, 0));
  }
  std::ostringstream doc;
  doc << "# Cycles of the runtime's arithmetic routines\n\n"
      << "Instruction cycles of one call as gpsim counts them on a p18f452, the `call` and\n"
      << "the `return` included (with the jump optimiser a call may be an `rcall`: the same\n"
      << "2 cycles). Typical is the mean over random operands: a few hundred pairs drawn\n"
      << "from a seeded generator, full-width and narrower ones mixed (the division routines\n"
      << "skip the high bytes of a dividend that are 0); shifts use random counts below the\n"
      << "width. Worst is the most cycles over the edge values (0, 1, -1, the minimum and\n"
      << "maximum, powers of two, bit patterns) and the random operands, with the operands\n"
      << "that took them. Regenerate with `tools/cycles.sh`.\n\n"
      << "| Routine | Operation | Typical | Worst | Worst for | Target |\n"
      << "|---|---|---:|---:|---|---:|\n";
  for (const Line& line : lines) {
    char typical[32];
    std::snprintf(typical, sizeof typical, "%.0f", line.typical);
    doc << "| " << line.routine << " | " << line.operation << " | " << typical << " | "
        << line.worst << " | " << line.worstOperands << " | "
        << (line.budget ? "≤ " + std::to_string(line.budget) : "") << " |\n";
  }
  std::cout << doc.str();
  if (const char* out = std::getenv("VORN_CYCLES_OUT")) {
    // Opening replaces what the file held before. A path that cannot be opened leaves the stream
    // in a failed state, which the check below reports.
    std::ofstream file(out);
    file << doc.str();
    EXPECT_TRUE(file.good()) << "cannot write " << out;
  }
}

}  // namespace
}  // namespace vorn::rtltest
