// JUnit XML of a vorn-test run for CI: a <testsuite> per test file, a <testcase> per test
// (classname: the file), a <failure> with the message for a failed or timed-out test, a
// <skipped> for one not run, and an <error> case for a file that could not be built.
// Times are 0: the simulated cycles are given as a property of each suite instead.
#pragma once

#include <string>
#include <vector>

#include "tools/unit/outcome.h"

namespace vorn::unit {

std::string junitXml(const std::vector<FileReport>& reports);

// Text with &, <, >, " and ' written as XML entities.
std::string xmlEscaped(const std::string& text);

}  // namespace vorn::unit
