// The C programs of this folder, compiled, linked and assembled by vorn and run in
// gpsim from reset until main returns. A program that the host's C compiler can build
// (with the sizes of vorn_test.h) runs on the host too, and every global it reports
// must hold the same bytes in gpsim; a program using what only vorn has (interrupts,
// fixed addresses, __asm__) lists its expected values here.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn {
namespace {

struct Expected {
  std::string name;  // the C name of a global
  unsigned size;
  uint64_t value;
};

struct Program {
  const char* file;
  std::vector<Expected> expected;  // empty: the host computes them
  uint64_t cycleLimit = 5000000;
};

const std::string kSource = std::string(VORN_SOURCE_DIR) + "/tests/programs";

std::string hexBytes(uint64_t value, unsigned size) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned k = 0; k < size; ++k, value >>= 8) {
    text += digits[(value >> 4) & 0xF];
    text += digits[value & 0xF];
  }
  return text;
}

// The host build's report: one line "name size bytes" per result.
std::vector<Expected> hostResults(const std::string& file, const std::string& dir) {
  const std::string exe = dir + "/host";
  testing::Run built = testing::runCommand({"gcc", "-std=c99", "-w", "-DHOST", "-Dmain=prog_main", "-I", kSource, "-o",
                                            exe, kSource + "/" + file, kSource + "/host_main.c"});
  EXPECT_EQ(built.status, 0) << "the host cannot build " << file << ":\n" << built.err;
  testing::Run ran = testing::runCommand({exe});
  EXPECT_EQ(ran.status, 0) << ran.err;
  std::vector<Expected> results;
  std::istringstream lines(ran.out);
  std::string name, bytes;
  unsigned size = 0;
  while (lines >> name >> size >> bytes) {
    uint64_t value = 0;
    for (unsigned k = size; k-- > 0;) value = value << 8 | std::stoull(bytes.substr(2 * k, 2), nullptr, 16);
    results.push_back({name, size, value});
  }
  EXPECT_FALSE(results.empty()) << file << " reports nothing";
  return results;
}

class Programs : public ::testing::TestWithParam<Program> {};

TEST_P(Programs, ComputeInGpsimWhatTheyComputeOnTheHost) {
  if (!testing::onPath("gpasm") || !testing::onPath("gpsim") || !testing::onPath("cpp"))
    GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const Program& program = GetParam();
  const std::string dir = testing::makeScratchDir("program");
  testing::writeFile(dir + "/prog.c", testing::readFile(kSource + "/" + program.file));

  testing::Run compiled = testing::runVorn({"-I", kSource, "-p", "p18f452", "prog.c"}, dir);
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  testing::Run linked = testing::runVorn({"-p", "p18f452", "-o", "prog.asm", "prog.slb"}, dir);
  ASSERT_EQ(linked.status, 0) << linked.err;
  testing::Run assembled = testing::runVorn({"-a", "-p", "p18f452", "prog.asm"}, dir);
  ASSERT_EQ(assembled.status, 0) << assembled.err << assembled.out;

  sim::Options options;
  options.until = "__halt";
  options.cycleLimit = program.cycleLimit;
  options.fills.push_back({0x000, 0x600, 0xa5});
  sim::Run run = sim::simulate(dir + "/prog.cod", options);
  ASSERT_TRUE(run.ok()) << run.error;

  const std::vector<Expected> expected = program.expected.empty() ? hostResults(program.file, dir) : program.expected;
  for (const Expected& e : expected) {
    ASSERT_TRUE(run.hasSymbol("C18_" + e.name)) << e.name << " is not in the program";
    EXPECT_EQ(hexBytes(run.value("C18_" + e.name, e.size), e.size), hexBytes(e.value, e.size)) << e.name;
  }
}

std::string programName(const ::testing::TestParamInfo<Program>& info) {
  std::string name = info.param.file;
  return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Suite, Programs,
                         ::testing::Values(Program{"statements.c", {}}),
                         programName);

}  // namespace
}  // namespace vorn
