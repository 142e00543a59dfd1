/*
 * Turns the finished reports of a run into one JUnit XML string. junitXml walks the reports once,
 * appending each suite to a buffer while it adds up the totals, because the root element that
 * carries those totals is written ahead of the suites. Report text is escaped at the point where
 * it enters an attribute or an element body.
 */
#include "tools/unit/junit.h"

namespace vorn::unit {

std::string xmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

// Takes the value unescaped: escaping it beforehand would escape the ampersand of each entity a
// second time. The name is written as it is.
std::string attribute(const std::string& name, const std::string& value) {
  return " " + name + "=\"" + xmlEscaped(value) + "\"";
}

std::string testcase(const FileReport& report, const Outcome& o) {
  std::string text = "    <testcase" + attribute("classname", report.file) + attribute("name", o.name) + " time=\"0\"";
  if (o.state == State::Passed) return text + "/>\n";
  const std::string message = failureMessage(report, o);
  // A timed-out test takes the other branch together with a failed one, which matches how
  // FileReport::failures() counts.
  if (o.state == State::NotRun)
    text += ">\n      <skipped" + attribute("message", message) + "/>\n";
  else
    text += ">\n      <failure" + attribute("message", message) + ">" + xmlEscaped(resultLine(report, o)) + "</failure>\n";
  return text + "    </testcase>\n";
}

}  // namespace

std::string junitXml(const std::vector<FileReport>& reports) {
  unsigned tests = 0, failures = 0, skipped = 0, errors = 0;
  std::string suites;
  for (const FileReport& r : reports) {
    const bool broken = !r.buildError.empty();
    // A broken file has no outcomes but gets one made-up case named build, so it counts as one
    // test. A file with 4 tests and 1 failure plus a broken file give tests 5, failures 1, errors
    // 1.
    const unsigned count = broken ? 1 : static_cast<unsigned>(r.outcomes.size());
    tests += count;
    failures += r.failures();
    skipped += r.ignored();
    errors += broken;
    suites += "  <testsuite" + attribute("name", r.file) + attribute("tests", std::to_string(count)) +
              attribute("failures", std::to_string(r.failures())) + attribute("errors", broken ? "1" : "0") +
              attribute("skipped", std::to_string(r.ignored())) + " time=\"0\">\n";
    suites += "    <properties><property name=\"cycles\"" + attribute("value", std::to_string(r.cycles)) +
              "/></properties>\n";
    if (broken)
      suites += "    <testcase" + attribute("classname", r.file) + " name=\"build\" time=\"0\">\n      <error" +
                attribute("message", "the test file could not be built and run") + ">" + xmlEscaped(r.buildError) +
                "</error>\n    </testcase>\n";
    for (const Outcome& o : r.outcomes) suites += testcase(r, o);
    suites += "  </testsuite>\n";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" + attribute("tests", std::to_string(tests)) +
         attribute("failures", std::to_string(failures)) + attribute("errors", std::to_string(errors)) +
         attribute("skipped", std::to_string(skipped)) + " time=\"0\">\n" + suites + "</testsuites>\n";
}

}  // namespace vorn::unit
