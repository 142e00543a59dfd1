// vorn-test end to end: test files compiled with the generated main, linked, assembled
// with gpsim run them, in the dialect and in C's integer model; the printed lines, the
// summary, the exit status and the JUnit file.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

// The cycle count is split off because its exact value is not fixed by the tests, while the other
// lines are compared word for word.
struct Result {
  int status = -1;
  std::string lines;   // standard output without its last line, the cycles used
  std::string cycles;  // that last line
  std::string err;
};

Result vornTest(const std::vector<std::string>& args, const std::string& dir) {
  std::vector<std::string> argv = {testing::installPath("bin/vorn-test")};
  argv.insert(argv.end(), args.begin(), args.end());
  const testing::Run run = testing::runCommand(argv, dir);
  Result result{run.status, run.out, "", run.err};
  // The search starts at the last character but one, to step over the final newline and find the
  // one before the last line. For "OK\n812 cycles\n", 14 characters, it starts at 12 and finds 2,
  // giving "OK\n" and "812 cycles\n". Output shorter than two characters starts at 0, as the
  // subtraction would wrap. With no earlier newline, `lines` keeps everything and `cycles` stays
  // empty.
  const size_t last = run.out.rfind('\n', run.out.size() >= 2 ? run.out.size() - 2 : 0);
  if (last != std::string::npos) {
    result.lines = run.out.substr(0, last + 1);
    result.cycles = run.out.substr(last + 1);
  }
  return result;
}

// The parameter is the compiler option that picks the integer model, or "" for the dialect, so
// each TEST_P below runs once per model and has to hold in both.
class VornTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // A skip in SetUp also leaves out the test's body, so no test goes on to use the empty `dir`.
    if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
    dir = testing::makeScratchDir("vorn-test");
  }
  // The file written in the scratch folder, run with the model's option first.
  Result run(const std::string& name, const std::string& text, std::vector<std::string> args = {}) {
    testing::writeFile(dir + "/" + name, text);
    // The dialect's empty parameter must add nothing, since an empty string would still reach the
    // command as an argument of its own.
    if (*GetParam()) args.insert(args.begin(), GetParam());
    // The file comes after the options and after other files in `args`, so a caller that passes
    // "good.c" has it handled as an earlier argument than the file written here.
    args.push_back(name);
    return vornTest(args, dir);
  }
  std::string dir;
};

const std::regex kCyclesLine("[0-9]+ cycles\n");

TEST_P(VornTest, FailingAndPassingTestsGiveTheirLinesStatusAndJunit) {
  const Result result = run("t.c",
                            "#include <vorn/test.h>\n"
                            "void test_passes(void) {\n"
                            "  TEST_ASSERT_EQUAL(3, 1 + 2);\n"
                            "}\n"
                            "void test_fails(void) {\n"
                            "  int x = 4;\n"
                            "  TEST_ASSERT_EQUAL(3, x);\n"
                            "}\n",
                            {"--junit", "out.xml"});
  // The exit status tells the results apart: 0 when the tests pass, 1 when one fails or times out,
  // 2 when a file does not build.
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.lines,
            "t.c:2:test_passes:PASS\n"
            "t.c:7:test_fails:FAIL: Expected 3 Was 4\n"
            "\n-----------------------\n2 Tests 1 Failures 0 Ignored\nFAIL\n");
  EXPECT_TRUE(std::regex_match(result.cycles, kCyclesLine)) << result.cycles;
  const std::string xml = testing::readFile(dir + "/out.xml");
  EXPECT_NE(xml.find("<testsuite name=\"t.c\" tests=\"2\" failures=\"1\" errors=\"0\" skipped=\"0\""),
            std::string::npos) << xml;
  EXPECT_NE(xml.find("<testcase classname=\"t.c\" name=\"test_passes\" time=\"0\"/>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<testcase classname=\"t.c\" name=\"test_fails\" time=\"0\">\n"
                     "      <failure message=\"Expected 3 Was 4\">t.c:7:test_fails:FAIL: Expected 3 Was 4</failure>"),
            std::string::npos) << xml;
  // The opening bracket keeps the `failures` attributes out of the count. One element in all means
  // that the passing test has none.
  size_t failures = 0;
  for (size_t at = xml.find("<failure"); at != std::string::npos; at = xml.find("<failure", at + 1)) ++failures;
  EXPECT_EQ(failures, 1u) << xml;
}

TEST_P(VornTest, SetUpAndTearDownRunAroundEachTest) {
  // The counters start at zero as globals and keep their values from test to test within the
  // program. test_second sees ups 2 and downs 1 only if setUp ran before both tests and tearDown
  // once between them; swapped or missing calls would change the numbers.
  const Result result = run("t.c",
                            "#include <vorn/test.h>\n"
                            "unsigned char ups, downs;\n"
                            "void setUp(void) { ups++; }\n"
                            "void tearDown(void) { downs++; }\n"
                            "void test_first(void) { TEST_ASSERT_EQUAL(1, ups); TEST_ASSERT_EQUAL(0, downs); }\n"
                            "void test_second(void) { TEST_ASSERT_EQUAL(2, ups); TEST_ASSERT_EQUAL(1, downs); }\n"
                            "void test_third(void) { TEST_ASSERT_EQUAL(3, ups); TEST_ASSERT_EQUAL(2, downs); }\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.lines,
            "t.c:5:test_first:PASS\nt.c:6:test_second:PASS\nt.c:7:test_third:PASS\n"
            "\n-----------------------\n3 Tests 0 Failures 0 Ignored\nOK\n");
}

TEST_P(VornTest, AHangingTestTimesOutAndTheRestAreNotRun) {
  // The hanging test stands in the middle to show both sides: the result before it is kept, and
  // the test after it is reported as ignored instead of being lost or counted as a failure.
  const Result result = run("hang.c",
                            "#include <vorn/test.h>\n"
                            "void test_before(void) { TEST_ASSERT(1); }\n"
                            "void test_hangs(void) { while (1) ; }\n"
                            "void test_after(void) { TEST_ASSERT(1); }\n",
                            {"--cycles", "20000", "--junit", "hang.xml"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.lines,
            "hang.c:2:test_before:PASS\n"
            "hang.c:3:test_hangs:FAIL: Timed out after 20000 cycles\n"
            "hang.c:4:test_after:IGNORE: Not run: test_hangs timed out\n"
            "\n-----------------------\n3 Tests 1 Failures 1 Ignored\nFAIL\n");
  // stoul reads the leading digits and stops at " cycles". The count must reach the limit of 20000
  // and may pass it by less than 1000, which leaves room for a run that does not stop on the exact
  // cycle.
  const unsigned long cycles = std::stoul(result.cycles);
  EXPECT_GE(cycles, 20000u);
  EXPECT_LT(cycles, 21000u);
  const std::string xml = testing::readFile(dir + "/hang.xml");
  EXPECT_NE(xml.find("<skipped message=\"Not run: test_hangs timed out\"/>"), std::string::npos) << xml;
}

TEST_P(VornTest, EachAssertionFailsWithItsMessage) {
  struct Case {
    const char* body;
    const char* message;
  };
  // Each body has to stay on one source line, because the expected line numbers are worked out
  // from the case's index.
  const std::vector<Case> cases = {
      {"TEST_ASSERT(2 + 2 == 5);", "Expression Evaluated To FALSE"},
      {"TEST_ASSERT_TRUE(0);", "Expected TRUE Was FALSE"},
      {"TEST_ASSERT_FALSE(1);", "Expected FALSE Was TRUE"},
      {"long v = -1000; TEST_ASSERT_EQUAL(-999, v);", "Expected -999 Was -1000"},
      {"unsigned char c = 0xA5; TEST_ASSERT_EQUAL_HEX8(0x5A, c);", "Expected 0x5A Was 0xA5"},
      {"TEST_ASSERT_EQUAL_HEX16(0x0003, 0xBEEF);", "Expected 0x0003 Was 0xBEEF"},
      {"static const unsigned char a[4] = {1, 2, 3, 4}; unsigned char b[4] = {1, 2, 3, 5};"
       " TEST_ASSERT_EQUAL_MEMORY(a, b, 4);",
       "Memory Mismatch. Byte 3 Expected 0x04 Was 0x05"},
  };
  std::string text = "#include <vorn/test.h>\n", expected;
  for (size_t k = 0; k < cases.size(); ++k) {
    const std::string name = "test_" + std::to_string(k);
    text += "void " + name + "(void) { " + cases[k].body + " }\n";
    expected += "m.c:" + std::to_string(k + 2) + ":" + name + ":FAIL: " + cases[k].message + "\n";
  }
  // All cases share one program, which also shows that a failed assertion ends its own test but
  // not the run: the later tests still report.
  const Result result = run("m.c", text);
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.lines, expected + "\n-----------------------\n" + std::to_string(cases.size()) + " Tests " +
                              std::to_string(cases.size()) + " Failures 0 Ignored\nFAIL\n");
}

TEST_P(VornTest, TheExamplePasses) {
  const Result result = run("test_checksum.c",
                            testing::readFile(std::string(VORN_SOURCE_DIR) + "/examples/test_checksum.c"));
  EXPECT_EQ(result.status, 0) << result.lines << result.err;
  // The number of tests is left out of the pattern, so the example can gain tests without a change
  // here.
  EXPECT_NE(result.lines.find(" Tests 0 Failures 0 Ignored\nOK\n"), std::string::npos) << result.lines;
  EXPECT_EQ(result.lines.find(":FAIL"), std::string::npos) << result.lines;
}

TEST_P(VornTest, ABuildErrorShowsTheCompilersMessageAndEndsWithStatus2) {
  // `run` writes only the file it is given, so the second one has to be in the folder beforehand.
  testing::writeFile(dir + "/good.c", "#include <vorn/test.h>\nvoid test_ok(void) { TEST_ASSERT(1); }\n");
  const Result result = run("bad.c", "#include <vorn/test.h>\nvoid test_x(void) { int y = ; }\n", {"good.c"});
  // The build error decides the status even though good.c passes. That file still runs and has its
  // own summary, which does not count bad.c; the error goes to standard error.
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("bad.c:2: error:"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("vorn-test: compiling bad.c failed"), std::string::npos) << result.err;
  EXPECT_EQ(result.lines, "good.c:2:test_ok:PASS\n\n-----------------------\n1 Tests 0 Failures 0 Ignored\nOK\n");
}

TEST_P(VornTest, TheCodeUnderTestComesFromALibraryAndAnIncludeFolder) {
  std::filesystem::create_directories(dir + "/inc");
  std::filesystem::create_directories(dir + "/lib");
  testing::writeFile(dir + "/inc/twice.h", "unsigned char twice(unsigned char x);\n");
  testing::writeFile(dir + "/lib/twice.c", "#include \"twice.h\"\nunsigned char twice(unsigned char x) { return x + x; }\n");
  // The library is built with the same model option as the test file that links it. The command
  // runs in `dir`, where lib/twice.c is found, and the later run expects twice.slb in that lib
  // folder.
  std::vector<std::string> compile = {"-p", "p18f452", "-I", dir + "/inc", "lib/twice.c"};
  if (*GetParam()) compile.insert(compile.begin(), GetParam());
  const testing::Run compiled = testing::runVorn(compile, dir);
  // An ASSERT, since the steps after it mean nothing without the library.
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  // twice(0x80) is 0x100, of which an unsigned char keeps the low byte, 0x00; twice(4) is 8 and
  // stays in range.
  const Result result = run("t.c",
                            "#include <vorn/test.h>\n#include <twice.h>\n"
                            "void test_twice(void) { TEST_ASSERT_EQUAL(8, twice(4)); }\n"
                            "void test_wraps(void) { TEST_ASSERT_EQUAL_HEX8(0x00, twice(0x80)); }\n",
                            {"-I", "inc", "-L", "lib", "twice.slb"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.lines, "t.c:3:test_twice:PASS\nt.c:4:test_wraps:PASS\n"
                          "\n-----------------------\n2 Tests 0 Failures 0 Ignored\nOK\n");
}

INSTANTIATE_TEST_SUITE_P(Models, VornTest, ::testing::Values("", "-std=c99"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // A test name may hold only letters, digits and underscores and may not
                           // be empty, so neither parameter can serve as its own name.
                           return std::string(*info.param ? "C99" : "Dialect");
                         });

}  // namespace
}  // namespace vorn
