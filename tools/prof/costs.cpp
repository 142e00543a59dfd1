/*
 * Turns a mnemonic and the address executed next into a cycle count, keeping no state between
 * calls. A table sorts mnemonics into cost classes, and instructionCycles combines the class with
 * whether execution fell through to the following instruction. gpsimCycles goes through the same
 * lookup to convert such a count to the simulator's own scale.
 */
#include "tools/prof/costs.h"

#include <cctype>

namespace vorn::prof {

namespace {

// Every mnemonic whose cost is not a single cycle; anything else takes one cycle.
constexpr struct {
  const char* mnemonic;
  CostClass cost;
} kCostTable[] = {
    // two cycles whatever follows (table reads and writes: see CostClass::Table)
    {"movff", CostClass::Double},   {"lfsr", CostClass::Double},    {"movsf", CostClass::Double},
    {"movss", CostClass::Double},   {"call", CostClass::Double},    {"rcall", CostClass::Double},
    {"callw", CostClass::Double},   {"goto", CostClass::Double},    {"bra", CostClass::Double},
    {"return", CostClass::Double},  {"retfie", CostClass::Double},  {"retlw", CostClass::Double},
    {"addulnk", CostClass::Double}, {"subulnk", CostClass::Double},
    {"tblrd*", CostClass::Table},  {"tblrd*+", CostClass::Table}, {"tblrd*-", CostClass::Table},
    {"tblrd+*", CostClass::Table}, {"tblwt*", CostClass::Table},  {"tblwt*+", CostClass::Table},
    {"tblwt*-", CostClass::Table}, {"tblwt+*", CostClass::Table},
    // conditional branches: one more cycle when taken
    {"bc", CostClass::Branch},      {"bnc", CostClass::Branch},     {"bn", CostClass::Branch},
    {"bnn", CostClass::Branch},     {"bov", CostClass::Branch},     {"bnov", CostClass::Branch},
    {"bz", CostClass::Branch},      {"bnz", CostClass::Branch},
    // skips: one more cycle per word skipped
    {"btfsc", CostClass::Skip},     {"btfss", CostClass::Skip},     {"cpfseq", CostClass::Skip},
    {"cpfsgt", CostClass::Skip},    {"cpfslt", CostClass::Skip},    {"tstfsz", CostClass::Skip},
    {"decfsz", CostClass::Skip},    {"dcfsnz", CostClass::Skip},    {"incfsz", CostClass::Skip},
    {"infsnz", CostClass::Skip},
};

// The cast to unsigned char matters: std::tolower is undefined for negative char values.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Matches the whole name, so "tblrd*+" must arrive with its suffix and without operands. Unlisted
// names, even misspelt ones, fall through to Single.
CostClass costClass(const std::string& mnemonic) {
  std::string name = lower(mnemonic);
  for (const auto& entry : kCostTable) {
    if (name == entry.mnemonic) return entry.cost;
  }
  return CostClass::Single;
}

// The cost class cannot answer this, since goto and bra are Double too.
bool isCall(const std::string& mnemonic) {
  std::string name = lower(mnemonic);
  return name == "call" || name == "rcall" || name == "callw";
}

bool isReturn(const std::string& mnemonic) {
  std::string name = lower(mnemonic);
  return name == "return" || name == "retfie" || name == "retlw";
}

// `cycles` must be at least 1 for a table access, or the unsigned subtraction wraps.
unsigned gpsimCycles(const std::string& mnemonic, unsigned cycles) {
  return costClass(mnemonic) == CostClass::Table ? cycles - 1 : cycles;
}

unsigned instructionCycles(const std::string& mnemonic, unsigned address, unsigned words, unsigned next,
                           unsigned wordsAfter) {
  // Addresses count bytes and a word is two: a one-word instruction at 0x100 is sequential when
  // `next` is 0x102.
  bool sequential = next == address + 2 * words;
  switch (costClass(mnemonic)) {
    case CostClass::Double:
    case CostClass::Table:
      return 2;
    case CostClass::Branch:
      return sequential ? 1 : 2;
    case CostClass::Skip:
      if (sequential) return 1;
      // The skipped size comes from `wordsAfter` alone; the distance to `next` is not measured.
      return wordsAfter == 2 ? 3 : 2;
    case CostClass::Single:
      break;
  }
  // A Single instruction that lands elsewhere has changed the program counter, which costs the
  // second cycle.
  return sequential ? 1 : 2;
}

}  // namespace vorn::prof
