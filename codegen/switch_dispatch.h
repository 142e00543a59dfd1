// The search for the case values of a switch that can share one jump table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vorn {

// Indexed by the low byte of a case value: the case value whose low byte it is, or
// nothing when no case has it.
using CaseTable = std::array<std::optional<int32_t>, 256>;

struct DenseRange {
  int count = 0;  // entries from the first to the last present entry; 0: none found
  int start = 0;  // index of the first entry
};

// The longest run of entries (circularly, modulo 256) that begins and ends with a
// present entry and holds no eight consecutive absent entries; the first found wins
// among equal runs.
DenseRange findDenseRange(const CaseTable& present);

}  // namespace vorn
