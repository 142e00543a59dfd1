// The profile as text: the functions by cycles (share of the total, calls), then with
// `lines` the C lines by cycles, then the runtime routines' own cycles (already counted
// in their callers), and the total, as the datasheet and as gpsim count it, beside gpsim's counter.
#pragma once

#include <string>

#include "tools/prof/listing.h"
#include "tools/prof/profile.h"

namespace vorn::prof {

// `counted`: gpsim's cycle counter between the two points.
std::string reportText(const Listing& listing, const Profile& profile, uint64_t counted, bool lines);

// The same figures as one JSON object: cycles, gpsimCycles, counter, instructions, and
// the arrays functions (name, cycles, calls), lines (function, asmLine, text, cycles)
// and routines (name, cycles), each by cycles, most first.
std::string reportJson(const Listing& listing, const Profile& profile, uint64_t counted);

}  // namespace vorn::prof
