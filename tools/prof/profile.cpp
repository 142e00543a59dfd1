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
    unsigned cycles = instructionCycles(instruction->mnemonic, pc, instruction->words, next,
                                        listing.wordsAt(pc + 2 * instruction->words));
    if (instruction->runtime) {
      profile.routines[instruction->owner] += cycles;
    } else {
      current.function = instruction->owner;
      current.line = instruction->line;
    }
    profile.functions[current.function].cycles += cycles;
    if (current.line >= 0) profile.lineCycles[static_cast<size_t>(current.line)] += cycles;
    profile.cycles += cycles;
    profile.gpsimCycles += gpsimCycles(instruction->mnemonic, cycles);
    ++profile.instructions;
    if (isCall(instruction->mnemonic)) {
      callers.push_back(current);
      auto called = listing.entries.find(next);
      if (called != listing.entries.end()) ++profile.functions[called->second].calls;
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
