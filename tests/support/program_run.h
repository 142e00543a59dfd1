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
  std::vector<std::string> compileOptions;  // before the source, for example "-std=c99"
  uint64_t cycleLimit = 5000000;
  std::string device = "p18f452";
  std::string until = "__halt";  // the label the run stops at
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

// Whether the built vorn compiles in C's integer model with -std=c99 (defining
// __VORN_INT16__ for the headers).
bool c99ModelPresent();

// The host's side of a test program: gcc builds `source` in `dir` with the sizes of
// vorn_test.h (HOST defined, main renamed, signed overflow wrapping as on the target)
// and host_main.c, which runs it and then its report(): one line "name size bytes" per
// result, the bytes in address order. A name is a global or "global+offset".
struct HostResult {
  std::string name;
  std::vector<uint8_t> bytes;
};
struct HostReport {
  std::string error;  // the build or the run failed, or nothing was reported
  std::vector<HostResult> results;
};
HostReport hostReport(const std::string& source, const std::string& dir);

// Where a run holds a result: a C global's symbol (C18_x, C18_x+3) or a "0x.." address.
std::string resultLocation(const std::string& name);

// One line for each result whose bytes in the run are not the given ones.
std::vector<std::string> differences(const sim::Run& run, const std::vector<HostResult>& results);

std::string hexText(const std::vector<uint8_t>& bytes);

}  // namespace vorn::testing
