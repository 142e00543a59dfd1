// The linked text of a small program, line for line: the prologue, the four sections in
// their order, the data-area labels and the init table of a char initialised to 5.
// tests/linker/golden holds the program, its own prologue and runtime, and the text.
#include <gtest/gtest.h>

#include <sstream>

#include "linker/linker.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

const std::string kGolden = std::string(VORN_SOURCE_DIR) + "/tests/linker/golden";

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

TEST(LinkedText, MatchesTheGoldenFileLineForLine) {
  std::string dir = testing::makeScratchDir("golden");
  Linker linker;
  linker.deviceName = "p18f452";
  linker.inputs = {"prog.slb"};
  linker.libraryDirectories = {kGolden};
  linker.outputName = dir + "/prog.asm";
  ASSERT_EQ(linker.link(kGolden), std::nullopt);

  std::string text = testing::readFile(dir + "/prog.asm");
  std::vector<std::string> got = splitLines(text);
  std::vector<std::string> want = splitLines(testing::readFile(kGolden + "/prog.asm"));
  for (size_t k = 0; k < std::max(got.size(), want.size()); ++k) {
    SCOPED_TRACE("line " + std::to_string(k + 1));
    ASSERT_LT(k, got.size());
    ASSERT_LT(k, want.size());
    EXPECT_EQ(got[k], want[k]);
  }
  EXPECT_EQ(text.back(), '\n');

  // The text is a program the assembler takes as it stands.
  if (!testing::onPath("gpasm")) GTEST_SKIP() << "gpasm is not installed";
  testing::Run run = testing::runCommand({"gpasm", "-o", dir + "/prog.hex", dir + "/prog.asm"}, dir);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

}  // namespace
}  // namespace vorn
