// One fidelity case: a few instruction lines run from a known machine state both in gpsim
// and in the chip model, and the differences between the two final states.
//
// The known state: RAM 0x000..0x1AF holds a pattern of distinct neighbouring bytes
// (address * 7 + 3), FSR0 = 0x100, FSR1 = 0x108, FSR2 = 0x110, W = 3 and STATUS = C.
// The lines may use "r" for a scratch RAM byte (0x20) and "b" for a bit number (3).
// After the lines comes `setf 0x5F,0`, so that a skip shows in RAM.
#pragma once

#include <string>
#include <vector>

#include "tests/support/pic18_model.h"

namespace vorn::testing {

struct CaseOutcome {
  std::string error;                 // the program did not assemble or run
  std::vector<std::string> differs;  // "0x107: gpsim 0x27, chip 0x16", one per differing byte
  bool same() const { return error.empty() && differs.empty(); }
};

// Replaces the placeholders "r" and "b" of a normalised line by their test values.
std::string instantiate(const std::string& line);

// The chip model after the lines, from the known state.
Pic18Model modelAfter(const std::vector<std::string>& lines);

// Runs the lines in a program of its own in folder dir.
CaseOutcome runCase(const std::vector<std::string>& lines, const std::string& dir);

// Runs many cases at once, one folder each below dir, on every core.
std::vector<CaseOutcome> runCases(const std::vector<std::vector<std::string>>& cases, const std::string& dir);

}  // namespace vorn::testing
