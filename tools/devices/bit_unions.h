// The named bits of a special register as C sees them: a union of structures of
// bit-fields (PORTBbits), one structure per group of names the include file lists, and
// the fields of several bits that names like T0PS0, T0PS1, T0PS2 make (T0PS).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tools/devices/device_file.h"

namespace vorn::devices {

struct BitField {
  std::string name;
  unsigned first = 0;  // the lowest bit, 0..7
  unsigned width = 1;
};

// Fields in ascending bit order, none overlapping; the bits between are padding.
using BitStructure = std::vector<BitField>;

struct LeftOutField {
  BitField field;
  std::string reason;  // "a C keyword", "a macro of this header", "already a field"
};

struct BitUnion {
  std::string registerName;
  unsigned address = 0;
  std::vector<BitStructure> structures;
  std::vector<LeftOutField> leftOut;
};

// One union per register of the device with an "X Bits" section and a 1-byte
// declaration, in the include file's order. `macros` are the names the header defines
// as macros: a field of such a name would be replaced by cpp, so it is left out.
std::vector<BitUnion> bitUnions(const Device& device, const std::set<std::string>& macros);

}  // namespace vorn::devices
