// The examples of examples/ build as a user builds them and compute what they promise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

struct Example {
  const char* file;
  std::vector<std::pair<std::string, uint64_t>> expected;  // location, 1 byte unless named ":2"
};

TEST(Examples, ComputeWhatTheyPromise) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const std::vector<Example> examples = {
      {"blink.c", {{"C18_blinks", 4}, {"C18_ticks", 4}, {"LATB", 0}}},  // 80000 cycles of delays
      {"checksum.c", {{"C18_checksum:2", 0x76f9}}},          // Fletcher-16 of the block
      {"machine.c", {{"C18_words", 5}, {"C18_numbers", 2}}},
      {"ticks.c", {{"C18_overflows", 3}}},
      {"toggle.c", {{"C18_edges", 10}, {"TRISB", 0xfe}}},     // TRISB as the header names it
  };
  for (const Example& example : examples) {
    SCOPED_TRACE(example.file);
    const std::string dir = testing::makeScratchDir("example");
    testing::writeFile(dir + "/prog.c", testing::readFile(std::string(VORN_SOURCE_DIR) + "/examples/" + example.file));
    const testing::ProgramRun program = testing::runProgram(dir);
    ASSERT_TRUE(program.run.ok()) << program.run.error;
    EXPECT_EQ(program.compileMessages, "");
    for (const auto& [where, value] : example.expected) {
      const auto colon = where.find(':');
      const unsigned size = colon == std::string::npos ? 1 : std::stoul(where.substr(colon + 1));
      EXPECT_EQ(program.run.value(where.substr(0, colon), size), value) << where;
    }
  }
}

}  // namespace
}  // namespace vorn
