// Charges every instruction of a trace to its function and C line. Runtime routines have
// no line of their own: a call pushes the line that made it and a return pops it, and
// the instructions in between outside the compiled functions go to that line and its
// function. The cost of each instruction comes from tools/prof/costs.h; the sum as gpsim
// counts it is what gpsim's cycle counter must show between the two points.
//
// An interrupt is seen as a step to a vector (0x08, 0x18) that does not follow the
// instruction before: gpsim had fetched that instruction and executes it after the
// retfie. The entry costs 1 cycle (as gpsim counts it) and, with the vector's jump, is
// charged to kInterrupts; the handler is charged as a function called from there, and
// its retfie gives the interrupted line back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/prof/listing.h"
#include "tools/prof/trace.h"

namespace vorn::prof {

struct FunctionCost {
  uint64_t cycles = 0;  // its own code and the runtime routines it called
  uint64_t calls = 0;   // entries through a call or an interrupt (or the start of the profile)
};

struct Profile {
  std::string error;           // no start, no end, or an instruction not in the listing
  uint64_t cycles = 0;         // the sum of the instruction costs
  uint64_t gpsimCycles = 0;    // the same costs as gpsim counts them (see gpsimCycles())
  uint64_t instructions = 0;
  std::map<std::string, FunctionCost> functions;
  std::vector<uint64_t> lineCycles;               // by Listing::lines index
  std::map<std::string, uint64_t> routines;       // runtime routines' own cycles
};

// The profile from the first step at `from` to the first later step at `to` (not
// counted); `to` == kNoEnd runs to the end of the trace.
constexpr unsigned kNoEnd = ~0u;
Profile profileTrace(const Listing& listing, const std::vector<unsigned>& steps, unsigned from, unsigned to);

}  // namespace vorn::prof
