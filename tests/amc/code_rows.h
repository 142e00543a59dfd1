// Building blocks of the tests that run optimiser passes over hand-built code lists:
// instructions written short, and a list printed one dumped instruction a line
// (TouchStack included).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "amc/code_list.h"

namespace vorn::testing {

using Code = std::vector<AbstractInstr>;

// A data operation: size, opcode, first operand and value.
inline AbstractInstr I(int32_t opcode, int32_t n = 0, const Centity& e1 = Centity(), int32_t k = 0) {
  return AbstractInstr::makeSized(n, opcode, e1, k);
}
// A label, a jump or a comment.
inline AbstractInstr L(int32_t opcode, const std::string& text, int32_t k = 0) {
  return AbstractInstr::makeText(opcode, text, k);
}

inline std::string text(const CodeList& list) {
  std::ostringstream out;
  for (const AbstractInstr& in : list) {
    in.dump(out);
    out << '\n';
  }
  return out.str();
}

}  // namespace vorn::testing
