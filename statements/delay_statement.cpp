// The delay statements: a constant count of instruction cycles (a time at a constant
// oscillator frequency, for the forms of <xc.h>), generated as one DelayCycles that the
// code generator spends in counted loops (codegen/delays.cpp).
#include <cstdint>
#include <string>

#include "amc/abstract_instr.h"
#include "driver/compiler_driver.h"
#include "semantic/constant_folding.h"
#include "semantic/expression_check.h"
#include "statements/instruction.h"

namespace vorn {

//                                     keyword            shown as      unit                  per second
const DelayBuiltin kDelayBuiltins[3] = {{"__delay",          "__delay",    "instruction cycles", 0},
                                        {"__vorn_delay_us",  "__delay_us", "microseconds",       1000000},
                                        {"__vorn_delay_ms",  "__delay_ms", "milliseconds",       1000}};

namespace {

constexpr uint64_t kMostCycles = 0xFFFFFFFF;
constexpr uint64_t kClocksPerCycle = 4;

// The value of a constant integer expression as written (an unsigned constant is never
// negative); false when the expression is none, or `message` when it cannot be typed.
bool constantArgument(Expr& e, int64_t& value, Message& message) {
  if ((message = computeTypes(e))) return false;
  int32_t folded = 0;
  Ctype t;
  if (!foldedConstant(e, folded, t)) return false;
  value = writtenValue(folded, t);
  return true;
}

}  // namespace

Message DelayInstr::check() {
  const std::string name = builtin.shownAs;
  if (frequencyUndefined)
    return name + " needs _XTAL_FREQ, the oscillator frequency in Hz: define it before the call "
                  "(#define _XTAL_FREQ 20000000).";
  Message message;
  int64_t n = 0;
  if (!constantArgument(*count, n, message)) {
    if (message) return message;
    return name + " takes a constant number of " + builtin.unit + ".";
  }
  if (n < 0)
    return name + " takes a count from 0 up, not " + std::to_string(n) +
           " (a constant above 2147483647 needs its suffix: 3000000000UL).";
  if (builtin.perSecond == 0) {
    cycles = static_cast<uint32_t>(n);
    return std::nullopt;
  }
  int64_t hertz = 0;
  if (!constantArgument(*frequency, hertz, message) || hertz <= 0) {
    if (message) return message;
    return "_XTAL_FREQ of " + name + " is not a constant number of Hz above 0.";
  }
  // Both are below 2^32: the product of clocks does not overflow 64 bits.
  const uint64_t clocks = static_cast<uint64_t>(hertz) * static_cast<uint64_t>(n);
  const uint64_t perCycle = kClocksPerCycle * static_cast<uint64_t>(builtin.perSecond);
  const uint64_t needed = (clocks + perCycle - 1) / perCycle;
  if (needed > kMostCycles)
    return name + "(" + std::to_string(n) + ") at _XTAL_FREQ " + std::to_string(hertz) + " is " +
           std::to_string(needed) + " cycles, more than the 4294967295 of one delay.";
  cycles = static_cast<uint32_t>(needed);
  return std::nullopt;
}

void DelayInstr::generate() {
  driver().codeList->append(AbstractInstr::makeText(op::DelayCycles, "", static_cast<int32_t>(cycles)));
}

}  // namespace vorn
