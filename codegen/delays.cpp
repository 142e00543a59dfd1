// DelayCycles K: K instruction cycles spent in place, exactly, by counted loops nested up
// to four deep, run one after the other, and at most one padding instruction.
//
//   loop     counter  lines (c = 1 .. 256, written c & 255)        cycles
//   level 0  W        movlw c ; decfsz WREG,F,0 ; bra $-2          3c
//   level 1  R0+0     movlw c ; movwf R0+0,0 ; <level 0, c = 256>   771c + 1
//                     decfsz R0+0,F,0 ; bra <back to the body>
//   level 2  R0+1     the same around a level 1 of 256              197380c + 1
//   level 3  R0+2     the same around a level 2 of 256              50529284c + 1
//   padding           nop (1 cycle) or bra $+2 (2)
//
// From the deepest loop down, each one runs as many rounds as fit into what is left
// (none when not even one does), and what the last leaves, 0 to 2 cycles, is padding:
// every count from 0 to 4294967295 comes out exact, in at most 37 words. What a loop
// leaves is at most one round of the loop above it, which the loop below covers in at
// most 256 rounds, but for one count: 771 is 256 rounds of W and then one more. The
// jumps are relative ($), so the code needs no label and can stand anywhere. It changes
// W, the counters it uses and nothing else (no flag: decfsz, movlw, movwf, bra and nop
// leave STATUS alone); an interrupt handler that delays saves the R0 bytes its text
// names, as for any other code. After a loop W is 0.
#include "codegen/delays.h"

#include <algorithm>

#include "amc/abstract_instr.h"
#include "codegen/code_gen.h"
#include "driver/helpers.h"

namespace vorn {

namespace {

// The counter of each loop level, innermost first.
constexpr const char* kCounters[] = {"WREG", "R0+0", "R0+1", "R0+2"};
constexpr int kLevels = sizeof kCounters / sizeof kCounters[0];

// The cycles of one round of a loop level, and what a loop of it costs beyond its rounds.
uint64_t roundCycles(int level);
uint64_t loopExtra(int level) { return level == 0 ? 0 : 1; }
uint64_t loopCycles(int level, uint64_t rounds) { return rounds * roundCycles(level) + loopExtra(level); }

uint64_t roundCycles(int level) {
  // decfsz and bra of the counter, around a whole loop of the level below.
  return level == 0 ? 3 : loopCycles(level - 1, 256) + 3;
}

void appendLoop(std::vector<std::string>& lines, int level, uint64_t rounds) {
  const std::string counter = kCounters[level];
  lines.push_back("movlw " + decimalText(static_cast<long>(rounds & 0xFF)));
  std::vector<std::string> body;
  if (level > 0) {
    lines.push_back("movwf " + counter + ",0");
    appendLoop(body, level - 1, 256);
  }
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back("decfsz " + counter + ",F,0");
  // Back over the body and the decfsz: every line is a one-word instruction.
  lines.push_back("bra $-" + decimalText(static_cast<long>(2 * (body.size() + 1))));
}

}  // namespace

std::vector<std::string> delayLines(uint32_t cycles) {
  std::vector<std::string> lines;
  uint64_t rest = cycles;
  for (int level = kLevels - 1; level >= 0; --level) {
    while (rest >= loopCycles(level, 1)) {
      const uint64_t rounds = std::min<uint64_t>(256, (rest - loopExtra(level)) / roundCycles(level));
      appendLoop(lines, level, rounds);
      rest -= loopCycles(level, rounds);
    }
  }
  if (rest == 2) lines.push_back("bra $+2");
  if (rest == 1) lines.push_back("nop");
  return lines;
}

bool translateDelay(CodeGen& g, const AbstractInstr& instr) {
  if (!instr.is(op::DelayCycles)) return false;
  const std::vector<std::string> lines = delayLines(static_cast<uint32_t>(instr.value));
  for (const std::string& line : lines) g.emitInstruction(line);
  // The W cache never shortens a delay: the loads above are written as they are.
  if (lines.size() > 1) {
    g.wKnown = true;
    g.wValue = 0;
  }
  return true;
}

}  // namespace vorn
