// Finding a test file's tests in its text: definitions only, in source order, with the
// line of the name, past comments and strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/unit/test_scan.h"

namespace vorn::unit {
namespace {

// `tests` pairs each expected name with the 1-based line the name stands on, in the order of the
// text; `what` only labels a failure.
struct ScanCase {
  const char* what;
  const char* text;
  std::vector<std::pair<std::string, unsigned>> tests;
  bool setUp;
  bool tearDown;
};

TEST(TestScan, FindsDefinitionsInSourceOrder) {
  const std::vector<ScanCase> cases = {
      {"two tests", "void test_a(void) {}\n\nvoid test_b(void) { }\n", {{"test_a", 1}, {"test_b", 3}}, false, false},
      {"brace on the next line", "\nvoid test_x(void)\n{\n}\n", {{"test_x", 2}}, false, false},
      {"name on the line after void", "static void\ntest_s( void )\n{}\n", {{"test_s", 2}}, false, false},
      {"empty parameter list", "void test_e() {}\n", {{"test_e", 1}}, false, false},
      {"a declaration is not a test", "void test_d(void);\nvoid test_d(void) {}\n", {{"test_d", 2}}, false, false},
      {"other names are not tests", "void tester(void) {}\nvoid my_test_x(void) {}\nint test_i(void) { return 0; }\n",
       {}, false, false},
      {"commented out", "/* void test_c(void) {}\n*/ // void test_l(void) {}\nvoid test_k(void) {}\n",
       {{"test_k", 3}}, false, false},
      {"inside a string", "char *s = \"void test_q(void) {\";\nvoid test_r(void) {}\n", {{"test_r", 2}}, false, false},
      {"set-up and tear-down", "void setUp(void) {}\nvoid tearDown(void) {}\nvoid test_t(void) {}\n",
       {{"test_t", 3}}, true, true},
      {"set-up only", "void setUp(void) { }\nvoid test_u(void) {}\n", {{"test_u", 2}}, true, false},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TestFile file = scanTests(c.text);
    // Pairs already have the equality that EXPECT_EQ uses, and comparing whole vectors also checks
    // the order and that nothing extra was found.
    std::vector<std::pair<std::string, unsigned>> found;
    for (const TestFunction& t : file.tests) found.push_back({t.name, t.line});
    EXPECT_EQ(found, c.tests);
    EXPECT_EQ(file.hasSetUp, c.setUp);
    EXPECT_EQ(file.hasTearDown, c.tearDown);
  }
}

TEST(TestScan, BlankingKeepsLinesAndCode) {
  // A blanked character becomes one space while newlines and the quotes themselves stay, so
  // offsets and line numbers still fit the source. An escaped quote does not end its literal: the
  // four characters between the double quotes turn into four spaces.
  EXPECT_EQ(blankCommentsAndLiterals("a /* b\nc */ d // e\n'\\'' \"x\\\"y\" z"),
            "a     \n     d     \n'  ' \"    \" z");
}

}  // namespace
}  // namespace vorn::unit
