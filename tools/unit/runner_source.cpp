/*
 * Writes the C text of the main that runs a file's tests, one block per test in the order of
 * file.tests. The macros come before the include of vorn/test.h so that they are defined when it
 * is read.
 */
#include "tools/unit/runner_source.h"

#include "driver/helpers.h"

namespace vorn::unit {

std::string runnerSource(const std::string& includeName, const TestFile& file) {
  std::string text = "/* Written by vorn-test: runs the tests of " + includeName + " one after the other. */\n";
  text += "#define VORN_TEST_RUNNER\n";
  text += "#define VORN_TEST_COUNT " + std::to_string(file.tests.size()) + "\n";
  text += "#include <vorn/test.h>\n";
  text += "#include " + quoted(includeName) + "\n\n";
  text += "void main(void) {\n";
  for (size_t k = 0; k < file.tests.size(); ++k) {
    // The number passed is the test's index in file.tests, from 0 up to VORN_TEST_COUNT - 1.
    text += "  vorn_test_begin(" + std::to_string(k) + ");\n";
    if (file.hasSetUp) text += "  setUp();\n";
    text += "  " + file.tests[k].name + "();\n";
    if (file.hasTearDown) text += "  tearDown();\n";
    text += "  vorn_test_end();\n";
  }
  text += "}\n";
  return text;
}

}  // namespace vorn::unit
