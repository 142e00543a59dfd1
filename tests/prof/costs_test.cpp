// The cost table: each class of mnemonic, taken and untaken branches, skips over one-
// and two-word instructions, and the cycles gpsim's counter gives table reads and writes.
#include <gtest/gtest.h>

#include "tools/prof/costs.h"

namespace vorn::prof {
namespace {

struct CostCase {
  const char* mnemonic;
  unsigned words;
  unsigned next;        // the address executed after the instruction at 0x100
  unsigned wordsAfter;  // the size of the instruction at 0x100 + 2 * words
  unsigned cycles;
};

TEST(ProfCosts, EachClassByWhatFollows) {
  const CostCase cases[] = {
      {"movlw", 1, 0x102, 1, 1},   {"addwf", 1, 0x102, 2, 1},   {"movwf", 1, 0x040, 1, 2},  // movwf PCL
      {"movff", 2, 0x104, 1, 2},   {"lfsr", 2, 0x104, 1, 2},    {"MOVFF", 2, 0x104, 1, 2},
      {"call", 2, 0x200, 1, 2},    {"rcall", 1, 0x200, 1, 2},   {"goto", 2, 0x200, 1, 2},
      {"bra", 1, 0x0f0, 1, 2},     {"return", 1, 0x050, 1, 2},  {"retlw", 1, 0x050, 1, 2},
      {"retfie", 1, 0x050, 1, 2},  {"tblrd*+", 1, 0x102, 1, 2}, {"tblwt*", 1, 0x102, 1, 2},
      {"bz", 1, 0x102, 1, 1},      {"bz", 1, 0x120, 1, 2},      {"bnc", 1, 0x0f0, 1, 2},
      {"bnz", 1, 0x102, 2, 1},     {"btfsc", 1, 0x102, 1, 1},   {"btfss", 1, 0x104, 1, 2},
      {"decfsz", 1, 0x106, 2, 3},  {"tstfsz", 1, 0x102, 2, 1},  {"incfsz", 1, 0x106, 2, 3},
      {"cpfseq", 1, 0x104, 1, 2},  {"dcfsnz", 1, 0x104, 1, 2},
  };
  for (const CostCase& c : cases) {
    EXPECT_EQ(instructionCycles(c.mnemonic, 0x100, c.words, c.next, c.wordsAfter), c.cycles)
        << c.mnemonic << " to 0x" << std::hex << c.next;
  }
}

TEST(ProfCosts, CallsReturnsAndTheCounterOfGpsim) {
  const struct {
    const char* mnemonic;
    bool call, giveBack;
    unsigned gpsimOfTwo;  // what gpsim counts for an instruction of 2 datasheet cycles
  } cases[] = {
      {"call", true, false, 2},   {"rcall", true, false, 2},   {"RCALL", true, false, 2},
      {"return", false, true, 2}, {"retfie", false, true, 2},  {"retlw", false, true, 2},
      {"goto", false, false, 2},  {"movff", false, false, 2},  {"tblrd*+", false, false, 1},
      {"tblrd*", false, false, 1}, {"tblwt*+", false, false, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isCall(c.mnemonic), c.call) << c.mnemonic;
    EXPECT_EQ(isReturn(c.mnemonic), c.giveBack) << c.mnemonic;
    EXPECT_EQ(gpsimCycles(c.mnemonic, 2), c.gpsimOfTwo) << c.mnemonic;
  }
  EXPECT_EQ(costClass("tblrd*+"), CostClass::Table);
  EXPECT_EQ(costClass("btfsc"), CostClass::Skip);
  EXPECT_EQ(costClass("bov"), CostClass::Branch);
  EXPECT_EQ(costClass("nop"), CostClass::Single);
}

}  // namespace
}  // namespace vorn::prof
