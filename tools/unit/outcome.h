// What became of each test of a file, as read back from RAM after the run, and the
// lines vorn-test prints for it in the convention of Unity's output:
//
//   file.c:LINE:test_name:PASS                      LINE: the test function's
//   file.c:LINE:test_name:FAIL: Expected 3 Was 4    LINE: the failing assertion's
//   file.c:LINE:test_name:IGNORE: Not run ...       a test after one that timed out
//
//   -----------------------
//   4 Tests 1 Failures 0 Ignored
//   FAIL
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::unit {

// The kinds of failure as <vorn/test.h> numbers them (VORN_TEST_KIND_...).
enum Kind : unsigned { kAssert = 1, kTrue, kFalse, kEqual, kHex8, kHex16, kMemory };

enum class State { Passed, Failed, TimedOut, NotRun };

struct Outcome {
  std::string name;
  unsigned line = 0;  // of the test function
  State state = State::NotRun;
  // A failure: the assertion's line and kind, the 32-bit values it compared and, for a
  // memory mismatch, the differing byte's offset.
  unsigned failLine = 0;
  unsigned kind = 0;
  uint32_t expected = 0;
  uint32_t actual = 0;
  unsigned byte = 0;
};

struct FileReport {
  std::string file;              // as named on the command line
  std::vector<Outcome> outcomes;
  uint64_t cycles = 0;           // simulated cycles of the file's run
  uint64_t cycleLimit = 0;
  std::string buildError;        // the file could not be built or run: no outcomes
  unsigned failures() const;
  unsigned ignored() const;
};

// The text after "FAIL: " or "IGNORE: " of a test of the report.
std::string failureMessage(const FileReport& report, const Outcome& outcome);

// The test's line: "file.c:12:test_b:FAIL: Expected 3 Was 4".
std::string resultLine(const FileReport& report, const Outcome& outcome);

// The dashes, "N Tests F Failures I Ignored", then OK or FAIL.
std::string summary(const FileReport& report);

}  // namespace vorn::unit
