// The assemble run end to end: a hand-written library linked with the runtime, assembled
// by vorn with the real gpasm and run in gpsim against the plain assembly of the same file.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn {
namespace {

using testing::readFile;
using testing::runVorn;
using testing::writeFile;

std::string nops(int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += "\tnop\n";
  return text;
}

// Branches of every kind to targets under 128 words, between 128 and 1024 words and
// beyond 1024 words away, forwards and backwards. Each one taken or not taken as the
// comment says; a wrong path sets a bit of C18_err. Expected: C18_res = 5 1 1 1 1.
std::string branchesLibrary() {
  return ";<+C18_main> branches near, middle and far\n"
         "C18_main\n"
         "\tmovlw 0\n"
         "\tiorlw 0\n"
         "\tIBZ e2e_near_fwd\n"           // near forward, taken
         "\tbsf C18_err,0,0\n"
         "e2e_near_fwd\n"
         "\tmovlw 5\n"
         "\tmovwf C18_cnt,0\n"
         "e2e_loop\n"
         "\tincf C18_res,F,0\n"
         "\tdecf C18_cnt,F,0\n"
         "\tIBNZ e2e_loop\n"              // near backward, five rounds
         "\tbsf STATUS,C,0\n"
         "\tIBC e2e_mid_fwd\n"            // 400 words forward, taken
         "\tbsf C18_err,1,0\n" +
         nops(400) +
         "e2e_mid_fwd\n"
         "\tmovlw 1\n"
         "\tiorlw 0\n"
         "\tIBZ e2e_far_wrong\n"          // 1300 words forward, not taken
         "\tincf C18_res+1,F,0\n"
         "\tbcf STATUS,C,0\n"
         "\tIBNC e2e_far_fwd\n"           // 1300 words forward, taken
         "\tbsf C18_err,2,0\n" +
         nops(1300) +
         "e2e_far_wrong\n"
         "\tbsf C18_err,3,0\n"
         "e2e_far_fwd\n"
         "\tICALL C18_far_sub\n"          // beyond the end of main
         "\tICALL e2e_near_sub\n"
         "\tIBRA e2e_after_sub\n"
         "e2e_near_sub\n"
         "\tincf C18_res+2,F,0\n"
         "\treturn 0\n"
         "e2e_after_sub\n"
         "\tIBRA e2e_mid_bra\n"           // 400 words forward: a bra reaches
         "\tbsf C18_err,4,0\n"
         "e2e_back_mid\n"
         "\tincf C18_res+3,F,0\n"
         "\tIBRA e2e_done\n"              // 1700 words forward
         "\tbsf C18_err,5,0\n" +
         nops(400) +
         "e2e_mid_bra\n"
         "\tmovlw 1\n"
         "\tiorlw 0\n"
         "\tIBNZ e2e_back_mid\n"          // 400 words backward, taken
         "\tbsf C18_err,6,0\n" +
         nops(1300) +
         "e2e_done\n"
         "\treturn 0\n"
         ";<?C18_far_sub>\n;<?C18_res>\n;<?C18_err>\n;<?C18_cnt>\n"
         ";<->\n"
         ";<+C18_far_sub> reached by a call from far away\n"
         "C18_far_sub\n"
         "\tincf C18_res+4,F,0\n"
         "\treturn 0\n"
         ";<?C18_res>\n"
         ";<->\n"
         ";<+C18_res|UDATA>\n\tCBLOCK\n\tC18_res:5\n\tENDC\n;<->\n"
         ";<+C18_err|UDATA>\n\tCBLOCK\n\tC18_err:1\n\tENDC\n;<->\n"
         ";<+C18_cnt|UDATA>\n\tCBLOCK\n\tC18_cnt:1\n\tENDC\n;<->\n";
}

// The form each of the program's own jumps must end at, by its target.
struct ExpectedJump {
  const char* target;
  const char* form;
};
constexpr ExpectedJump expectedJumps[] = {
    {"e2e_near_fwd", "IBZ_NEAR"},    {"e2e_loop", "IBNZ_NEAR"},
    {"e2e_mid_fwd", "IBC_MID"},      {"e2e_far_wrong", "IBZ_FAR"},
    {"e2e_far_fwd", "IBNC_FAR"},     {"C18_far_sub", "ICALL_FAR"},
    {"e2e_near_sub", "ICALL_NEAR"},  {"e2e_after_sub", "IBRA_NEAR"},
    {"e2e_mid_bra", "IBRA_NEAR"},    {"e2e_done", "IBRA_FAR"},
    {"e2e_back_mid", "IBNZ_MID"},
};

// Data bytes of an Intel-hex image in program memory (below the ID locations).
long programBytes(const std::string& hexText) {
  std::istringstream lines(hexText);
  std::string line;
  unsigned long base = 0;
  long bytes = 0;
  while (std::getline(lines, line)) {
    if (line.size() < 11 || line[0] != ':') continue;
    unsigned long count = std::stoul(line.substr(1, 2), nullptr, 16);
    unsigned long type = std::stoul(line.substr(7, 2), nullptr, 16);
    if (type == 4) base = std::stoul(line.substr(9, 4), nullptr, 16) << 16;
    if (type == 0 && base + std::stoul(line.substr(3, 4), nullptr, 16) < 0x200000)
      bytes += static_cast<long>(count);
  }
  return bytes;
}

// The work file's lines that hold a jump, in order.
std::vector<std::string> jumpLines(const std::string& workText) {
  std::vector<std::string> result;
  std::istringstream lines(workText);
  std::string line;
  while (std::getline(lines, line))
    if (line.find(";JUMP_ID ") != std::string::npos) result.push_back(line);
  return result;
}

// The jump line made one step shorter: _FAR -> _MID for conditional branches (3 -> 2
// words), _FAR -> _NEAR for IBRA and ICALL (their _MID is as long), _MID -> _NEAR.
std::string shorterForm(const std::string& line) {
  const bool conditional = line.find("IBRA_") == std::string::npos &&
                           line.find("ICALL_") == std::string::npos;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"_FAR ", conditional ? "_MID " : "_NEAR "},
                                 {"_MID ", "_NEAR "}}) {
    size_t at = line.find(from);
    if (at != std::string::npos) return line.substr(0, at) + to + line.substr(at + from.size());
  }
  return "";
}

bool assemblesOptimizing(const std::string& dir, const std::string& source) {
  testing::Run run = testing::runCommand(
      {"gpasm", "-w2", "-L", "-D", "JUMP_OPTIMIZING", "-o", "trial.hex", source}, dir);
  return run.status == 0;
}

class AssembleEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::onPath("gpasm") || !testing::onPath("gpsim")) GTEST_SKIP() << "needs gpasm and gpsim";
  }
  std::string dir = testing::makeScratchDir("e2e-asmdriver");

  void link(const std::string& device, const std::string& library) {
    writeFile(dir + "/prog.slb", library);
    testing::Run linked = runVorn({"-p", device, "-o", "prog.asm", "prog.slb"}, dir);
    ASSERT_EQ(linked.status, 0) << linked.err;
  }
};

TEST_F(AssembleEndToEnd, EveryJumpGetsTheShortestFormThatAssembles) {
  ASSERT_NO_FATAL_FAILURE(link("p18f452", branchesLibrary()));
  testing::Run run = runVorn({"-a", "-p", "p18f452", "-d2", "prog.asm"}, dir);
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_EQ(run.err.find("Warning"), std::string::npos) << run.err;

  // Converged within four optimising runs, no plain run.
  std::istringstream out(run.out);
  std::string line;
  int optimisingRuns = 0;
  std::smatch used;
  std::string memoryLine;
  while (std::getline(out, line)) {
    if (line.rfind("gpasm ", 0) == 0) {
      EXPECT_NE(line.find(" -D JUMP_OPTIMIZING -o prog.hex prog.asm.asm"), std::string::npos) << line;
      ++optimisingRuns;
    }
    if (line.rfind("Program memory used: ", 0) == 0) memoryLine = line;
  }
  EXPECT_GE(optimisingRuns, 2);
  EXPECT_LE(optimisingRuns, 4);
  ASSERT_TRUE(std::regex_match(memoryLine, used, std::regex("Program memory used: (\\d+) words")))
      << run.out;
  const long words = std::stol(used[1]);

  // The program's own jumps end where their distances say.
  const std::string work = readFile(dir + "/prog.asm.asm");
  const std::vector<std::string> jumps = jumpLines(work);
  for (const ExpectedJump& expected : expectedJumps) {
    SCOPED_TRACE(expected.target);
    int found = 0;
    for (const std::string& jumpLine : jumps) {
      if (jumpLine.find(std::string(" ") + expected.target + " ;JUMP_ID") == std::string::npos) continue;
      ++found;
      EXPECT_NE(jumpLine.find(std::string("\t") + expected.form + " "), std::string::npos) << jumpLine;
    }
    EXPECT_EQ(found, 1);
  }

  // No jump could be shorter: each lengthened one, made a step shorter, fails to assemble.
  int lengthened = 0;
  for (const std::string& jumpLine : jumps) {
    std::string shorter = shorterForm(jumpLine);
    if (shorter.empty()) continue;
    SCOPED_TRACE(jumpLine);
    ++lengthened;
    std::string trial = work;
    trial.replace(trial.find(jumpLine), jumpLine.size(), shorter);
    writeFile(dir + "/trial.asm", trial);
    EXPECT_FALSE(assemblesOptimizing(dir, "trial.asm"));
  }
  EXPECT_GE(lengthened, 6);

  // The same results as the plain assembly of the same file, from a smaller image.
  sim::Options options;
  options.until = "__halt";
  options.fills.push_back({0x00, 0x200, 0xa5});
  sim::Options plainOptions = options;
  plainOptions.workDir = testing::makeScratchDir("e2e-asmdriver-plain");
  sim::Run plain = sim::simulate(dir + "/prog.asm", plainOptions);
  ASSERT_TRUE(plain.ok()) << plain.error;
  options.processor = "p18f452";
  sim::Run optimised = sim::simulate(dir + "/prog.hex", options);
  ASSERT_TRUE(optimised.ok()) << optimised.error;
  const std::vector<uint8_t> expected = {5, 1, 1, 1, 1};
  EXPECT_EQ(plain.bytes("C18_res", 5), expected);
  EXPECT_EQ(optimised.bytes("C18_res", 5), expected);
  EXPECT_EQ(plain.value("C18_err"), 0u);
  EXPECT_EQ(optimised.value("C18_err"), 0u);

  const long optimisedBytes = programBytes(readFile(dir + "/prog.hex"));
  const long plainBytes = programBytes(readFile(plainOptions.workDir + "/prog.hex"));
  EXPECT_LT(optimisedBytes, plainBytes);
  // gpasm 1.4.0 counts bytes, configuration bytes included; vorn reports words.
  EXPECT_GE(words * 2, optimisedBytes);
  EXPECT_LE(words * 2, optimisedBytes + 16);
}

TEST_F(AssembleEndToEnd, ProgramLargerThanTheDevice) {
  ASSERT_NO_FATAL_FAILURE(link("p18f1220",
                               ";<+C18_main> too long for 4096 bytes\nC18_main\n" + nops(2100) +
                                   "\treturn 0\n;<->\n"));
  testing::Run run = runVorn({"-a", "-p", "p18f1220", "prog.asm"}, dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  std::smatch figures;
  ASSERT_TRUE(std::regex_match(run.err, figures,
                               std::regex("Error: No space left on device\\. (\\d+) words are used "
                                          "but only 2048 words are available\\.\n")))
      << run.err;
  const long words = std::stol(figures[1]);
  EXPECT_GT(words, 2100);
  EXPECT_LT(words, 2200);
  EXPECT_GT(programBytes(readFile(dir + "/prog.hex")), 4096);  // the image is written all the same
}

}  // namespace
}  // namespace vorn
