// Every instruction gpsim executes, read by stepping the simulation one instruction at a
// time: after each "step" gpsim prints the instruction it executed as
// "0x<cycle> <processor> 0x<pc> 0x<opcode> <disassembly>". Only the addresses are kept:
// gpsim's cycle stamps are wrong for movff and for skipped instructions. About 20000
// steps a second, so long runs take a while; the run is first measured with
// breakpoints (fast) to know how many steps to ask for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::prof {

// Reads the step lines of a gpsim transcript piece by piece (lines may come in parts).
class StepReader {
 public:
  void feed(const std::string& piece);
  std::vector<unsigned> steps;  // the byte address of each instruction executed

 private:
  std::string pending;
  void line(const std::string& text);
};

struct Trace {
  std::string error;
  std::vector<unsigned> steps;
};

// Loads the .cod, runs to `fromAddress` when it is not reset (0), then steps `count`
// instructions.
Trace traceRun(const std::string& codFile, unsigned fromAddress, uint64_t count, const std::string& workDir);

}  // namespace vorn::prof
