// Finds the tests of a test file in its text: each definition `void test_name(void)`
// in source order, with the line of its name, and whether the file defines setUp() and
// tearDown(). Comments and string literals are passed over.
#pragma once

#include <string>
#include <vector>

namespace vorn::unit {

struct TestFunction {
  std::string name;
  unsigned line = 0;
};

struct TestFile {
  std::vector<TestFunction> tests;
  bool hasSetUp = false;
  bool hasTearDown = false;
};

TestFile scanTests(const std::string& text);

// The text with comments and the insides of string and character literals blanked,
// every line feed kept, so positions keep their line numbers.
std::string blankCommentsAndLiterals(const std::string& text);

}  // namespace vorn::unit
