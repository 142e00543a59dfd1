// The narrowing of C's integer model end to end: c_model_narrowing.c, whose values
// differ between a 16-bit and an 8-bit computation, compiled with -std=c99 and run in
// gpsim with the optimiser (narrowed) and without it (promoted), gives the host's
// results both ways.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

TEST(CModelNarrowing, EdgeCasesAgreeWithTheHostNarrowedAndPromoted) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const std::string source = testing::programSource() + "/c_model_narrowing.c";
  const testing::HostReport host = testing::hostReport(source, testing::makeScratchDir("narrowing-host"));
  ASSERT_EQ(host.error, "");
  ASSERT_EQ(host.results.size(), 54u);
  for (const bool optimized : {true, false}) {
    SCOPED_TRACE(optimized ? "optimised" : "VORN_NO_OPTIMIZE=1");
    const std::string dir = testing::makeScratchDir("narrowing");
    testing::writeFile(dir + "/prog.c", testing::readFile(source));
    testing::ProgramSettings settings;
    settings.compileOptions = {"-std=c99"};
    if (!optimized) settings.environment.push_back("VORN_NO_OPTIMIZE=1");
    const testing::ProgramRun program = testing::runProgram(dir, settings);
    ASSERT_TRUE(program.run.ok()) << program.run.error;
    for (const std::string& difference : testing::differences(program.run, host.results)) ADD_FAILURE() << difference;
  }
}

}  // namespace
}  // namespace vorn
