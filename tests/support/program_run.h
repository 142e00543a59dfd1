// Runs prog.c of a folder the way a user does: vorn compiles it for a device (the
// p18f452 unless told), links it with the runtime and assembles it with gpasm; gpsim
// runs the result from reset until main returns (RAM the program does not clear starts
// as 0xa5).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sim/simulator.h"

namespace vorn::testing {

struct ProgramSettings {
  std::vector<std::string> environment;  // for the compile, for example "VORN_NO_OPTIMIZE=1"
  uint64_t cycleLimit = 5000000;
  std::string device = "p18f452";
};

// A failure of any step is the run's error; what the compile wrote on stderr (its
// warnings) is kept in `compileMessages`.
struct ProgramRun {
  sim::Run run;
  std::string compileMessages;
};

ProgramRun runProgram(const std::string& dir, const ProgramSettings& settings = ProgramSettings());

// The folder of the C test programs (for -I and for reading them).
std::string programSource();

bool programToolsPresent();  // cpp, gpasm and gpsim

}  // namespace vorn::testing
