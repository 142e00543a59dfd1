// The assertions of <vorn/test.h> compiled into small programs without vorn-test: each
// case is a test function called between vorn_test_begin() and vorn_test_end(); gpsim's
// RAM gives its outcome, kind, values and line, in the dialect and in C's integer model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

struct MacroCase {
  const char* body;
  unsigned outcome;  // 1 passed, 2 failed
  unsigned kind;     // of a failure
  uint32_t expected;
  uint32_t actual;
  unsigned byte = 0;  // of a memory mismatch
};

const std::vector<MacroCase> kCases = {
    {"char c = 3; TEST_ASSERT_EQUAL(3, c);", 1, 0, 0, 0},
    {"signed char c = -5; TEST_ASSERT_EQUAL(-5, c);", 1, 0, 0, 0},
    {"signed char c = -5; TEST_ASSERT_EQUAL(-4, c);", 2, 4, 0xFFFFFFFCu, 0xFFFFFFFBu},
    {"uint8_t c = 200; TEST_ASSERT_EQUAL(201, c);", 2, 4, 201, 200},
    {"uint16_t v = 40000; TEST_ASSERT_EQUAL(40000, v);", 1, 0, 0, 0},
    {"int16_t v = -300; TEST_ASSERT_EQUAL(-301, v);", 2, 4, 0xFFFFFED3u, 0xFFFFFED4u},
    {"int32_t v = 100000; TEST_ASSERT_EQUAL(100001, v);", 2, 4, 100001, 100000},
    {"uint8_t i = 0; TEST_ASSERT_EQUAL(1, ++i); TEST_ASSERT_EQUAL(1, i);", 1, 0, 0, 0},
    {"TEST_ASSERT_EQUAL(1, 2); TEST_ASSERT_EQUAL(5, 6);", 2, 4, 1, 2},
    {"TEST_ASSERT_EQUAL_HEX8(0x1203, 0x4503);", 1, 0, 0, 0},
    {"uint16_t v = 0x1204; TEST_ASSERT_EQUAL_HEX8(3, v);", 2, 5, 3, 4},
    {"TEST_ASSERT_EQUAL_HEX16(0x11234, 0x21234);", 1, 0, 0, 0},
    {"uint32_t v = 0x51243; TEST_ASSERT_EQUAL_HEX16(0x1234, v);", 2, 6, 0x1234, 0x1243},
    {"TEST_ASSERT(1 == 1); TEST_ASSERT_TRUE(7); TEST_ASSERT_FALSE(0);", 1, 0, 0, 0},
    {"uint8_t z = 2; TEST_ASSERT(z == 3);", 2, 1, 0, 0},
    {"TEST_ASSERT_TRUE(0);", 2, 2, 1, 0},
    {"TEST_ASSERT_FALSE(5);", 2, 3, 0, 1},
    {"uint8_t a[3] = {1, 2, 3}; uint8_t b[3] = {1, 2, 3}; TEST_ASSERT_EQUAL_MEMORY(a, b, 3);", 1, 0, 0, 0},
    {"uint8_t a[3] = {1, 2, 3}; uint8_t b[3] = {1, 7, 9}; TEST_ASSERT_EQUAL_MEMORY(a, b, 3);", 2, 7, 2, 7, 1},
    {"uint16_t a = 0x1234, b = 0x1235; TEST_ASSERT_EQUAL_MEMORY(&a, &b, 2);", 2, 7, 0x34, 0x35, 0},
    // An assertion is one statement: it stands between if and else without braces.
    {"uint8_t z = 1; if (z) TEST_ASSERT_EQUAL(2, z); else after = 9;", 2, 4, 2, 1},
    // A failing assertion ends the test: `after` counts only the passing one's step.
    {"TEST_ASSERT_EQUAL(1, 1); after++;", 1, 0, 0, 0},
    {"TEST_ASSERT_FALSE(1); after++;", 2, 3, 0, 1},
};

constexpr unsigned kFirstLine = 300;  // lines beyond 8 bits

// The program: case k is test_k on line kFirstLine + k.
std::string program() {
  std::string text = "#define VORN_TEST_RUNNER\n#define VORN_TEST_COUNT " + std::to_string(kCases.size()) +
                     "\n#include <stdint.h>\n#include <vorn/test.h>\nuint8_t after;\n#line " +
                     std::to_string(kFirstLine) + "\n";
  for (size_t k = 0; k < kCases.size(); ++k)
    text += "void test_" + std::to_string(k) + "(void) { " + kCases[k].body + " }\n";
  text += "void main(void) {\n";
  for (size_t k = 0; k < kCases.size(); ++k)
    text += "  vorn_test_begin(" + std::to_string(k) + "); test_" + std::to_string(k) + "(); vorn_test_end();\n";
  return text + "}\n";
}

class Macros : public ::testing::TestWithParam<const char*> {};

TEST_P(Macros, RecordOutcomeKindValuesAndLine) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  testing::ProgramSettings settings;
  if (*GetParam()) settings.compileOptions = {GetParam()};
  const std::string dir = testing::makeScratchDir("test-macros");
  testing::writeFile(dir + "/prog.c", program());
  const testing::ProgramRun program = testing::runProgram(dir, settings);
  ASSERT_TRUE(program.run.ok()) << program.run.error;
  EXPECT_EQ(program.compileMessages, "");
  const sim::Run& run = program.run;
  for (size_t k = 0; k < kCases.size(); ++k) {
    const MacroCase& c = kCases[k];
    SCOPED_TRACE(c.body);
    const std::string at1 = "+" + std::to_string(k), at2 = "+" + std::to_string(2 * k),
                      at4 = "+" + std::to_string(4 * k);
    ASSERT_EQ(run.value("C18_vorn_test_outcome" + at1), c.outcome);
    if (c.outcome != 2) continue;
    EXPECT_EQ(run.value("C18_vorn_test_kind" + at1), c.kind);
    EXPECT_EQ(run.value("C18_vorn_test_expected" + at4, 4), c.expected);
    EXPECT_EQ(run.value("C18_vorn_test_actual" + at4, 4), c.actual);
    EXPECT_EQ(run.value("C18_vorn_test_line" + at2, 2), kFirstLine + k);
    if (c.kind == 7) {
      EXPECT_EQ(run.value("C18_vorn_test_byte" + at2, 2), c.byte);
    }
  }
  EXPECT_EQ(run.value("C18_after"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Models, Macros, ::testing::Values("", "-std=c99"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(*info.param ? "C99" : "Dialect");
                         });

}  // namespace
}  // namespace vorn
