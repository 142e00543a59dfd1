// The cycles gpsim counts for the sequences of the single-bit operations, as the table
// of docs/bit-operations.md gives them: each sequence runs between two points of a
// program, and the cycles of the same program without it are taken off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn::testing {
namespace {

// 0x20 holds 0x08 (bit 3 set, bit 2 clear), FSR0 and FSR1 point at it, W is 0.
uint64_t cyclesOf(const std::vector<std::string>& lines, const std::string& file) {
  std::string text = "\tlist p=18f452\n\tinclude \"p18f452.inc\"\n\torg 0\n\tnop\n\tlfsr 0,0x20\n\tlfsr 1,0x20\n"
                     "\tmovlw 0x08\n\tmovwf 0x20,0\n\tmovlw 0\n";
  for (const std::string& line : lines) text += (line.back() == ':' ? "" : "\t") + line + "\n";
  text += "T:\ndone:\n\tbra done\n\tend\n";
  writeFile(file, text);
  sim::Options options;
  options.until = "done";
  options.cycleLimit = 200;
  const sim::Run run = sim::simulate(file, options);
  EXPECT_TRUE(run.ok()) << run.error;
  return run.cycles;
}

TEST(BitOperationCycles, AsTheTableGivesThem) {
  if (!onPath("gpasm") || !onPath("gpsim")) GTEST_SKIP() << "needs gpasm and gpsim";
  struct Row {
    const char* what;
    std::vector<std::string> lines;
    uint64_t cycles;
  };
  // A jump that is not taken falls into "nop" before T; its cycle is taken off.
  const Row rows[] = {
      {"set, access bank",            {"bsf 0x20,1,0"},                              1},
      {"set, banked",                 {"movlb 1", "bsf 0x120,1,1"},                  2},
      {"set, frame byte",             {"movlw 0", "bsf PLUSW0,1,0"},                 2},
      {"set, at P, W holding 0",      {"bsf PLUSW1,1,0"},                            1},
      {"jump taken, bra",             {"btfsc 0x20,3,0", "bra T", "nop"},            3},
      {"jump not taken, bra",         {"btfsc 0x20,2,0", "bra T", "nop"},            3},  // 2 + the nop
      {"jump taken, goto",            {"btfsc 0x20,3,0", "goto T", "nop"},           3},
      {"jump not taken, goto",        {"btfsc 0x20,2,0", "goto T", "nop"},           4},  // 3 + the nop
      {"jump taken, banked",          {"movlb 0", "btfss 0x20,2,1", "bra T", "nop"}, 4},
      {"jump taken, frame byte",      {"movlw 0", "btfsc PLUSW0,3,0", "bra T", "nop"}, 4},
      {"masked test replaced, taken", {"movf INDF0,W,0", "andlw 4", "bz T", "nop"},  4},
      {"masked test replaced, not taken", {"movf INDF0,W,0", "andlw 8", "bz T", "nop"}, 4},  // 3 + the nop
  };
  const std::string dir = makeScratchDir("bit-cycles");
  const uint64_t base = cyclesOf({}, dir + "/base.asm");
  int n = 0;
  for (const Row& row : rows) {
    const uint64_t cycles = cyclesOf(row.lines, dir + "/case" + std::to_string(n++) + ".asm");
    EXPECT_EQ(cycles - base, row.cycles) << row.what;
  }
}

}  // namespace
}  // namespace vorn::testing
