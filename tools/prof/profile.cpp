#include "tools/prof/profile.h"

#include <sstream>

#include "tools/prof/costs.h"

namespace vorn::prof {

namespace {

std::string hexText(unsigned n) {
  std::ostringstream text;
  text << "0x" << std::hex << n;
  return text.str();
}

// Whom the instructions outside the compiled functions are charged to.
struct Charge {
  std::string function = kStartup;
  int line = -1;
};

bool isInterruptVector(unsigned address) { return address == 0x08 || address == 0x18; }

}  // namespace

Profile profileTrace(const Listing& listing, const std::vector<unsigned>& steps, unsigned from, unsigned to) {
  Profile profile;
  profile.lineCycles.assign(listing.lines.size(), 0);
  size_t start = 0;
  while (start < steps.size() && steps[start] != from) ++start;
  if (start == steps.size()) {
    profile.error = "the run never reached " + hexText(from);
    return profile;
  }
  Charge current;
  std::vector<Charge> callers;
  auto charge = [&](const Charge& to, unsigned cycles, unsigned asGpsimCounts) {
    profile.functions[to.function].cycles += cycles;
    if (to.line >= 0) profile.lineCycles[static_cast<size_t>(to.line)] += cycles;
    profile.cycles += cycles;
    profile.gpsimCycles += asGpsimCounts;
  };
  bool entering = false;  // the last step went to an interrupt vector
  auto entry = listing.entries.find(from);
  if (entry != listing.entries.end()) profile.functions[entry->second].calls = 1;
  size_t k = start;
  for (; k + 1 < steps.size(); ++k) {
    unsigned pc = steps[k];
    if (pc == to && k != start) break;
    const Instruction* instruction = listing.at(pc);
    if (!instruction) {
      profile.error = "the run executed " + hexText(pc) + ", which the listing has no instruction at";
      return profile;
    }
    unsigned next = steps[k + 1];
    if (!instruction->runtime && !entering) current = Charge{instruction->owner, instruction->line};
    // An interrupt: gpsim shows the instruction it fetched, then the vector, and executes
    // that instruction after the retfie (the return address). It costs nothing here. (No
    // jump of the program goes to a vector.)
    bool interrupted = isInterruptVector(next) && next != pc + 2 * instruction->words;
    if (interrupted) {
      // Its entry, the cycle of that instruction, and the vector's jump go to the
      // interrupts, apart from the handler.
      callers.push_back(current);
      current = Charge{kInterrupts, -1};
      charge(current, 1, 1);
      entering = true;
      continue;
    }
    unsigned cycles = instructionCycles(instruction->mnemonic, pc, instruction->words, next,
                                        listing.wordsAt(pc + 2 * instruction->words));
    charge(current, cycles, gpsimCycles(instruction->mnemonic, cycles));
    if (instruction->runtime) profile.routines[instruction->owner] += cycles;
    ++profile.instructions;
    if (isCall(instruction->mnemonic) || entering) {
      if (!entering) callers.push_back(current);
      auto called = listing.entries.find(next);
      if (called != listing.entries.end()) ++profile.functions[called->second].calls;
      entering = false;
    } else if (isReturn(instruction->mnemonic) && !callers.empty()) {
      current = callers.back();
      callers.pop_back();
    }
  }
  if (to != kNoEnd && steps[k] != to) {
    profile.error = "the run did not reach " + hexText(to) + " within the steps traced";
    return profile;
  }
  return profile;
}

}  // namespace vorn::prof
