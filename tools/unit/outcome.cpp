/*
 * Words the outcomes of a file's tests as text. resultLine puts together the line of one test and
 * takes the reason for anything but a pass from failureMessage, which the JUnit writer also uses
 * directly. The counts are worked out from the outcomes on each call, so no stored total can
 * disagree with them.
 */
#include "tools/unit/outcome.h"

#include <cstdio>

namespace vorn::unit {

namespace {

// digits is a minimum width: 10 with 2 digits gives 0x0A, and a larger value is written in full.
// Eight digits, the prefix and the terminator need 11 of the 16 bytes.
std::string hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*lX", digits, static_cast<unsigned long>(value));
  return text;
}

// For example, 0xFFFFFFFF is 4294967295, less 4294967296 gives -1.
std::string decimal(uint32_t value) {
  // The 32 bits as a signed number, as TEST_ASSERT_EQUAL compares integers.
  const int64_t n = value >= 0x80000000u ? static_cast<int64_t>(value) - 0x100000000LL : value;
  return std::to_string(n);
}

std::string timedOutName(const FileReport& report) {
  for (const Outcome& o : report.outcomes)
    if (o.state == State::TimedOut) return o.name;
  return "";
}

}  // namespace

unsigned FileReport::failures() const {
  unsigned n = 0;
  for (const Outcome& o : outcomes) n += o.state == State::Failed || o.state == State::TimedOut;
  return n;
}

unsigned FileReport::ignored() const {
  unsigned n = 0;
  for (const Outcome& o : outcomes) n += o.state == State::NotRun;
  return n;
}

std::string failureMessage(const FileReport& report, const Outcome& outcome) {
  // The state is looked at before the kind, because the kind describes a failed assertion only.
  if (outcome.state == State::TimedOut) return "Timed out after " + std::to_string(report.cycleLimit) + " cycles";
  if (outcome.state == State::NotRun) return "Not run: " + timedOutName(report) + " timed out";
  switch (outcome.kind) {
    case kAssert: return "Expression Evaluated To FALSE";
    case kTrue: return "Expected TRUE Was FALSE";
    case kFalse: return "Expected FALSE Was TRUE";
    case kEqual: return "Expected " + decimal(outcome.expected) + " Was " + decimal(outcome.actual);
    case kHex8: return "Expected " + hex(outcome.expected, 2) + " Was " + hex(outcome.actual, 2);
    case kHex16: return "Expected " + hex(outcome.expected, 4) + " Was " + hex(outcome.actual, 4);
    case kMemory:
      return "Memory Mismatch. Byte " + std::to_string(outcome.byte) + " Expected " + hex(outcome.expected, 2) +
             " Was " + hex(outcome.actual, 2);
  }
  // Reached when the kind read back is none of the enumerators, so the number itself is shown.
  return "Unknown failure kind " + std::to_string(outcome.kind);
}

std::string resultLine(const FileReport& report, const Outcome& outcome) {
  const unsigned line = outcome.state == State::Failed ? outcome.failLine : outcome.line;
  std::string text = report.file + ":" + std::to_string(line) + ":" + outcome.name + ":";
  if (outcome.state == State::Passed) return text + "PASS";
  text += outcome.state == State::NotRun ? "IGNORE: " : "FAIL: ";
  return text + failureMessage(report, outcome);
}

std::string summary(const FileReport& report) {
  // Tests that were not run do not count as failures; the timed-out test before them does, and
  // makes the verdict FAIL.
  const unsigned failures = report.failures();
  return "-----------------------\n" + std::to_string(report.outcomes.size()) + " Tests " + std::to_string(failures) +
         " Failures " + std::to_string(report.ignored()) + " Ignored\n" + (failures == 0 ? "OK" : "FAIL") + "\n";
}

}  // namespace vorn::unit
