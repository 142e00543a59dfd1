// Builds one test file with its generated main and runs it in gpsim: vorn compiles the
// main (which includes the test file), links it and assembles it in a scratch folder;
// gpsim runs it from reset until main returns or the cycle limit, and the outcome of
// every test is read back from the globals of <vorn/test.h>.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/unit/outcome.h"

namespace vorn::unit {

struct Settings {
  std::string vorn;                       // the compiler driver
  std::string device = "p18f452";
  std::vector<std::string> includeDirs;   // -I for the compile
  std::vector<std::string> libraryDirs;   // -L for the link
  std::vector<std::string> libraries;     // .slb files linked with every test file
  uint64_t cycleLimit = 10000000;
  bool c99 = false;                       // -std=c99: C's integer model
};

// `file` is the name as given, used in the report; a build failure leaves its text in
// `buildError` (the compiler's own messages have gone to standard error).
FileReport runTestFile(const std::string& file, const Settings& settings);

}  // namespace vorn::unit
