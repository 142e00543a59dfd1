// The lines vorn-test prints for each outcome and the summary of a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/unit/junit.h"
#include "tools/unit/outcome.h"

namespace vorn::unit {
namespace {

Outcome failed(unsigned kind, uint32_t expected, uint32_t actual, unsigned byte = 0) {
  Outcome o{"test_x", 10, State::Failed};
  o.failLine = 14;
  o.kind = kind;
  o.expected = expected;
  o.actual = actual;
  o.byte = byte;
  return o;
}

TEST(Outcome, MessagesOfEachKindOfFailure) {
  struct Case {
    Outcome outcome;
    const char* message;
  };
  // Values travel as raw 32-bit patterns and the kind decides how they read. Kind 4 is signed
  // decimal, so 0xFFFFFFFF prints as -1; kind 5 pads to two hex digits and kind 6 to four, so 0x12
  // becomes 0x0012.
  const std::vector<Case> cases = {
      {failed(1, 0, 0), "Expression Evaluated To FALSE"},
      {failed(2, 1, 0), "Expected TRUE Was FALSE"},
      {failed(3, 0, 1), "Expected FALSE Was TRUE"},
      {failed(4, 3, 4), "Expected 3 Was 4"},
      {failed(4, 0xFFFFFFFFu, 0x80000000u), "Expected -1 Was -2147483648"},
      {failed(4, 40000, 0x7FFFFFFF), "Expected 40000 Was 2147483647"},
      {failed(5, 3, 0xAB), "Expected 0x03 Was 0xAB"},
      {failed(6, 0x1234, 0x12), "Expected 0x1234 Was 0x0012"},
      {failed(7, 3, 9, 2), "Memory Mismatch. Byte 2 Expected 0x03 Was 0x09"},
  };
  FileReport report;
  report.file = "t.c";
  for (const Case& c : cases) {
    report.outcomes = {c.outcome};
    EXPECT_EQ(resultLine(report, c.outcome), std::string("t.c:14:test_x:FAIL: ") + c.message);
  }
}

TEST(Outcome, LinesAndSummaryOfAFile) {
  FileReport report;
  report.file = "dir/t.c";
  report.cycleLimit = 5000;
  // A timed-out test counts as a failure and one not run as ignored: test_x and test_hang make the
  // 2 failures, test_later the 1 ignored, and all four are in the test count.
  report.outcomes = {{"test_a", 3, State::Passed}, failed(4, 1, 2), {"test_hang", 20, State::TimedOut},
                     {"test_later", 25, State::NotRun}};
  std::vector<std::string> lines;
  // A line can need more than its own outcome: the timeout prints cycleLimit, and test_later names
  // the test that hung before it.
  for (const Outcome& o : report.outcomes) lines.push_back(resultLine(report, o));
  EXPECT_EQ(lines, (std::vector<std::string>{"dir/t.c:3:test_a:PASS", "dir/t.c:14:test_x:FAIL: Expected 1 Was 2",
                                             "dir/t.c:20:test_hang:FAIL: Timed out after 5000 cycles",
                                             "dir/t.c:25:test_later:IGNORE: Not run: test_hang timed out"}));
  EXPECT_EQ(summary(report), "-----------------------\n4 Tests 2 Failures 1 Ignored\nFAIL\n");
  report.outcomes = {{"test_a", 3, State::Passed}};
  EXPECT_EQ(summary(report), "-----------------------\n1 Tests 0 Failures 0 Ignored\nOK\n");
}

TEST(Junit, EscapesAndReportsABuildError) {
  EXPECT_EQ(xmlEscaped("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&apos;");
  // No outcomes are set, yet the build error counts as one test and one error, under the name
  // `build`.
  FileReport broken;
  broken.file = "bad&.c";
  broken.buildError = "compiling <bad>";
  const std::string xml = junitXml({broken});
  EXPECT_NE(xml.find("<testsuites tests=\"1\" failures=\"0\" errors=\"1\" skipped=\"0\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("<testcase classname=\"bad&amp;.c\" name=\"build\""), std::string::npos) << xml;
  EXPECT_NE(xml.find(">compiling &lt;bad&gt;</error>"), std::string::npos) << xml;
}

}  // namespace
}  // namespace vorn::unit
