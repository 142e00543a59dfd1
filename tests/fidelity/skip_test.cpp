// A bit test skips the jump after it whatever form the jump optimiser gives that jump:
// bra (one word) or goto (two words, skipped whole on the chip). gpsim must agree, or a
// btfsc/btfss before IBRA would fall into the second word of a goto.
#include <gtest/gtest.h>

#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn::testing {
namespace {

TEST(GpsimFidelity, BitTestsSkipJumpsOfOneAndTwoWords) {
  if (!onPath("gpasm") || !onPath("gpsim")) GTEST_SKIP() << "needs gpasm and gpsim";
  struct Row {
    const char* test;  // on 0x20 = 0x08: bit 3 set, bit 2 clear
    const char* jump;
    bool taken;
  };
  const Row rows[] = {
      {"btfsc 0x20,3,0", "bra", true},  {"btfsc 0x20,2,0", "bra", false},
      {"btfss 0x20,3,0", "bra", false}, {"btfss 0x20,2,0", "bra", true},
      {"btfsc 0x20,3,0", "goto", true}, {"btfsc 0x20,2,0", "goto", false},
      {"btfss 0x20,3,0", "goto", false}, {"btfss 0x20,2,0", "goto", true},
  };
  const std::string dir = makeScratchDir("fidelity-skips");
  int number = 0;
  for (const Row& row : rows) {
    const std::string what = std::string(row.test) + " before " + row.jump;
    const std::string file = dir + "/skip" + std::to_string(number++) + ".asm";
    // Falling through sets 0x21 to 1, the jump sets it to 2; a goto entered at its
    // second word would run whatever that word decodes as.
    writeFile(file, std::string("\tlist p=18f452\n\tinclude \"p18f452.inc\"\n\torg 0\n\tnop\n") +
                        "\tmovlw 0x08\n\tmovwf 0x20,0\n\tclrf 0x21,0\n\t" + row.test + "\n\t" + row.jump +
                        " taken\n\tincf 0x21,F,0\n\tbra done\ntaken:\n\tincf 0x21,F,0\n\tincf 0x21,F,0\n"
                        "done:\n\tbra done\n\tend\n");
    sim::Options options;
    options.until = "done";
    options.cycleLimit = 100;
    const sim::Run run = sim::simulate(file, options);
    ASSERT_TRUE(run.ok()) << what << ": " << run.error;
    EXPECT_EQ(run.byte(0x21), row.taken ? 2u : 1u) << what;
  }
}

}  // namespace
}  // namespace vorn::testing
