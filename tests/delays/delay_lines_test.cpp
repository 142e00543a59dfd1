// DelayCycles as the code generator writes it: golden lines for counts at the edges of
// each loop level, and, on a model that runs the lines and counts their cycles as the
// PIC18 does, every count up to 2000, the counts around each level's rounds and random
// ones (the largest count is a golden row).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codegen/delays.h"
#include "tests/codegen/harness.h"

namespace vorn {
namespace {

using testing::Golden;
using testing::Harness;
using testing::U;

AbstractInstr delay(uint32_t cycles) {
  return AbstractInstr::makeText(op::DelayCycles, "", static_cast<int32_t>(cycles));
}

TEST(DelayLines, Golden) {
  Harness h;
  h.checkAll({
      {"no cycle", delay(0), {}, 0, 7, 7},
      {"one: a nop, W kept", delay(1), {"nop"}, 0, 7, 7},
      {"two: one word", delay(2), {"bra $+2"}, 0, U, U},
      {"a round of W", delay(3), {"movlw 1", "decfsz WREG,F,0", "bra $-2"}, 0, U, 0},
      {"the W cache does not shorten it", delay(5), {"movlw 1", "decfsz WREG,F,0", "bra $-2", "bra $+2"}, 0, 1, 0},
      {"256 rounds of W", delay(768), {"movlw 0", "decfsz WREG,F,0", "bra $-2"}, 0, U, 0},
      {"and padding", delay(770), {"movlw 0", "decfsz WREG,F,0", "bra $-2", "bra $+2"}, 0, U, 0},
      {"one round of R0+0", delay(772),
       {"movlw 1", "movwf R0+0,0", "movlw 0", "decfsz WREG,F,0", "bra $-2", "decfsz R0+0,F,0", "bra $-8"}, 0, U, 0},
      {"a round of each of the lower levels", delay(197380 + 1 + 771 + 1 + 3 + 1),
       {"movlw 1", "movwf R0+1,0", "movlw 0", "movwf R0+0,0", "movlw 0", "decfsz WREG,F,0", "bra $-2",
        "decfsz R0+0,F,0", "bra $-8", "decfsz R0+1,F,0", "bra $-16",
        "movlw 1", "movwf R0+0,0", "movlw 0", "decfsz WREG,F,0", "bra $-2", "decfsz R0+0,F,0", "bra $-8",
        "movlw 1", "decfsz WREG,F,0", "bra $-2", "nop"}, 0, U, 0},
      {"the largest", delay(4294967295u),
       {"movlw 84", "movwf R0+2,0",
        "movlw 0", "movwf R0+1,0", "movlw 0", "movwf R0+0,0", "movlw 0", "decfsz WREG,F,0", "bra $-2",
        "decfsz R0+0,F,0", "bra $-8", "decfsz R0+1,F,0", "bra $-16", "decfsz R0+2,F,0", "bra $-24",
        "movlw 255", "movwf R0+1,0", "movlw 0", "movwf R0+0,0", "movlw 0", "decfsz WREG,F,0", "bra $-2",
        "decfsz R0+0,F,0", "bra $-8", "decfsz R0+1,F,0", "bra $-16",
        "movlw 227", "movwf R0+0,0", "movlw 0", "decfsz WREG,F,0", "bra $-2", "decfsz R0+0,F,0", "bra $-8",
        "movlw 173", "decfsz WREG,F,0", "bra $-2"}, 0, U, 0},
  });
}

// The cycles the lines take on the PIC18: movlw, movwf and nop 1, bra 2, decfsz 1, or 2
// when it skips (a one-word instruction). Registers start as 0xa5; -1 when a line is
// none of those or the run does not end.
int64_t modelCycles(const std::vector<std::string>& lines) {
  enum Kind { nop, movlw, movwf, decfsz, bra };
  struct Step {
    Kind kind;
    int value;  // the literal, the register (0 W, 1 + k R0+k) or the jump in words
  };
  std::vector<Step> program;
  for (const std::string& line : lines) {
    const size_t blank = line.find(' ');
    const std::string mnemonic = line.substr(0, blank);
    const std::string operand = blank == std::string::npos ? "" : line.substr(blank + 1);
    const std::string name = operand.substr(0, operand.find(','));
    const int reg = name == "WREG" ? 0 : name.compare(0, 3, "R0+") == 0 ? 1 + std::stoi(name.substr(3)) : -1;
    if (mnemonic == "nop") program.push_back({nop, 0});
    else if (mnemonic == "movlw") program.push_back({movlw, std::stoi(operand) & 0xFF});
    else if (mnemonic == "movwf" && reg >= 0) program.push_back({movwf, reg});
    else if (mnemonic == "decfsz" && reg >= 0) program.push_back({decfsz, reg});
    else if (mnemonic == "bra" && operand.compare(0, 1, "$") == 0) program.push_back({bra, std::stoi(operand.substr(1)) / 2});
    else return -1;
  }
  int bytes[8] = {0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5, 0xa5};  // W, R0+0, ...
  int64_t cycles = 0;
  for (long pc = 0; pc < static_cast<long>(program.size());) {
    if (pc < 0 || cycles > (int64_t{1} << 33)) return -1;
    const Step& step = program[pc];
    switch (step.kind) {
      case nop: cycles += 1, pc += 1; break;
      case movlw: bytes[0] = step.value, cycles += 1, pc += 1; break;
      case movwf: bytes[step.value] = bytes[0], cycles += 1, pc += 1; break;
      case decfsz: {
        int& r = bytes[step.value];
        r = (r + 255) & 0xFF;
        cycles += r == 0 ? 2 : 1;
        pc += r == 0 ? 2 : 1;
        break;
      }
      case bra: cycles += 2, pc += step.value; break;
    }
  }
  return cycles;
}

TEST(DelayLines, TakeExactlyTheirCyclesOnTheModel) {
  std::vector<uint32_t> counts;
  for (uint32_t n = 0; n <= 2000; ++n) counts.push_back(n);
  // Around one and two rounds of each level, and around the most a level below covers.
  for (uint32_t edge : {771u, 1542u, 197380u, 394760u, 50529284u, 101058568u, 197377u, 50529281u})
    for (uint32_t n = edge - 2; n <= edge + 2; ++n) counts.push_back(n);
  std::mt19937 random(1234);
  for (int k = 0; k < 20; ++k) counts.push_back(random() % 2000000u);
  for (uint32_t n : counts) {
    const std::vector<std::string> lines = delayLines(n);
    ASSERT_EQ(modelCycles(lines), n);
    ASSERT_LE(lines.size(), 37u) << n;
  }
}

}  // namespace
}  // namespace vorn
