// The generated main of a test file: a C file that includes <vorn/test.h> with its
// runner's side, then the test file itself (one translation unit, so the tests may be
// static), and calls each test in turn between vorn_test_begin() and vorn_test_end(),
// with setUp() before and tearDown() after it when the file defines them.
#pragma once

#include <string>

#include "tools/unit/test_scan.h"

namespace vorn::unit {

// `includeName` is what the #include of the test file names (an absolute path).
std::string runnerSource(const std::string& includeName, const TestFile& file);

}  // namespace vorn::unit
