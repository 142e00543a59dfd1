// The translation of DelayCycles K: straight-line code that spends exactly K instruction
// cycles (K from 0 to 4294967295), in counted loops of W and of R0+0 .. R0+2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

struct AbstractInstr;
class CodeGen;

// The instruction lines (without their tab) that take exactly `cycles` cycles.
std::vector<std::string> delayLines(uint32_t cycles);

// Writes DelayCycles; false for any other operation. W is 0 afterwards when a loop ran.
bool translateDelay(CodeGen& g, const AbstractInstr& instr);

}  // namespace vorn
