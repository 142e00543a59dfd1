// The cycles a PIC18 instruction takes, from its mnemonic and where execution went next.
// gpsim's own cycle stamps are wrong for movff and for skipped instructions, so the
// profile takes each instruction's cost from here (PIC18 datasheet instruction timing).
#pragma once

#include <string>

namespace vorn::prof {

// How an instruction's cost depends on what follows it.
enum class CostClass {
  Single,    // 1 cycle (2 when it writes the program counter, as movwf PCL)
  Double,    // always 2: movff, lfsr, calls, returns, goto, bra
  Table,     // table reads and writes: 2 (gpsim counts them as 1)
  Branch,    // conditional branch: 1, 2 when taken
  Skip,      // skip: 1, 2 when it skips a 1-word instruction, 3 over a 2-word one
};

CostClass costClass(const std::string& mnemonic);  // mnemonic in any case
bool isCall(const std::string& mnemonic);           // call, rcall, callw: pushes a return address
bool isReturn(const std::string& mnemonic);         // return, retfie, retlw: pops it

// The cycles gpsim's counter advances by on an instruction the datasheet gives
// `cycles` for: one less for a table read or write.
unsigned gpsimCycles(const std::string& mnemonic, unsigned cycles);

// The cycles of the instruction of `words` words at byte address `address` when the next
// one executed is at `next`; `wordsAfter` is the size of the instruction that follows it
// in program memory (what a skip skips).
unsigned instructionCycles(const std::string& mnemonic, unsigned address, unsigned words, unsigned next,
                           unsigned wordsAfter);

}  // namespace vorn::prof
