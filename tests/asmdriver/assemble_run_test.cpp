// The assemble run against a stand-in assembler: the commands, how the assembler's
// output and listing are judged, the optimisation loop and the memory check.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "asmdriver/jump_optimizer.h"
#include "driver/compiler_driver.h"
#include "tests/asmdriver/stand_in_assembler.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

using testing::listingUsingBytes;
using testing::readFile;
using testing::runVorn;
using testing::StandInAssembler;
using testing::writeFile;

const std::string twoJumps = "\tlist p=18f452\n\tIBZ L18_main_1\n\tnop\n\tIBRA L18_main_1\n\tend\n";
const std::string words3 = "Program Memory Words Used:     3\n";

// Builds the line that follows a failed jump in the scripted listings. The printed range stays at
// -128 to 127 even after an IBRA_NEAR or IBZ_MID line, so only the offset tells how far the jump
// has to grow.
std::string rangeErrorLine(int offset) {
  return "Error[126]  : Argument out of range (" + std::to_string(offset) +
         " not between -128 and 127).\n";
}

class AssembleRun : public ::testing::Test {
 protected:
  StandInAssembler gpasm{"stand-in-gpasm"};
  std::string work = testing::makeScratchDir("assemble-run");

  // Rewrites prog.asm on every call and runs inside the scratch directory, which is why the
  // expected commands and messages hold bare file names. The caller's arguments go before
  // prog.asm, so an option with a value, such as -o, must come with that value.
  testing::Run vorn(std::vector<std::string> args, const std::string& source = twoJumps) {
    writeFile(work + "/prog.asm", source);
    std::vector<std::string> all = {"-a", "-A", gpasm.program()};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("prog.asm");
    return runVorn(all, work);
  }
};

// The first run fails with an error that is not a range error, so both command forms appear: the
// work file prog.asm.asm with JUMP_OPTIMIZING defined, then the untouched prog.asm without it.
// Debug flag 2 prints the commands but no jump statistics.
TEST_F(AssembleRun, CommandTextsWithDebugFlagTwo) {
  gpasm.onRun(1, "prog.asm.asm:3:Error[113]   Symbol not previously defined.\n", words3, 1);
  gpasm.onRun(2, "", words3, 0);
  testing::Run run = vorn({"-d2"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, gpasm.program() + " -w2 -L -D JUMP_OPTIMIZING -o prog.hex prog.asm.asm\n" +
                         gpasm.program() + " -w2 -L -o prog.hex prog.asm\n" +
                         "Program memory used: 3 words\n");
  EXPECT_EQ(gpasm.arguments(1), "-w2\n-L\n-D\nJUMP_OPTIMIZING\n-o\nprog.hex\nprog.asm.asm\n");
  EXPECT_EQ(gpasm.arguments(2), "-w2\n-L\n-o\nprog.hex\nprog.asm\n");
}

// One -I value is split at the comma into two directories. The quotes belong to the printed text
// only; the assembler receives my dir as one argument without them. The work file takes its name
// from the hex file, giving out 1.asm.asm, and after a successful first run no plain run follows.
TEST_F(AssembleRun, IncludeDirectoriesAreQuotedInTheTextAndSingleArguments) {
  gpasm.defaultListing(words3);
  testing::Run run = vorn({"-d2", "-I", "my dir,x", "-o", "out 1.hex"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, gpasm.program() +
                         " -w2 -L -I \"my dir\"  -I \"x\"  -D JUMP_OPTIMIZING -o out 1.hex out 1.asm.asm\n"
                         "Program memory used: 3 words\n");
  EXPECT_EQ(gpasm.arguments(1),
            "-w2\n-L\n-I\nmy dir\n-I\nx\n-D\nJUMP_OPTIMIZING\n-o\nout 1.hex\nout 1.asm.asm\n");
  EXPECT_TRUE(testing::exists(work + "/out 1.hex"));
}

TEST_F(AssembleRun, AssemblerThatCannotBeExecuted) {
  const std::string notExecutable = work + "/gpasm-text";
  writeFile(notExecutable, "#!/bin/sh\nexit 0\n");
  writeFile(work + "/prog.asm", twoJumps);
  // The cases are an existing file, a path that does not exist, and a bare name without a
  // directory. All three must end in the same two messages.
  for (const std::string& program : {notExecutable, work + "/no-such-gpasm", std::string("no-such-gpasm")}) {
    SCOPED_TRACE(program);
    testing::Run run = runVorn({"-a", "-A", program, "prog.asm"}, work);
    EXPECT_EQ(run.status, 1);
    // No listing to learn from: the optimisation gives up and the plain run fails too.
    EXPECT_EQ(run.err,
              "Warning: Could not open lst file.; The jumps cannot be optimized\n"
              "Assembler not available.\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(AssembleRun, ListingFailures) {
  // Nothing is scripted for this call, so there is no listing to read. The message comes without
  // the Warning prefix and the status is 1.
  testing::Run missing = vorn({});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "Could not open lst file.\n");

  // A listing that has only the Free line does not count as a report of used memory.
  gpasm.defaultListing("Errors   :     0\nProgram Memory Words Free: 9\n");
  testing::Run withoutLine = vorn({});
  EXPECT_EQ(withoutLine.status, 1);
  EXPECT_EQ(withoutLine.err, "Could not found 'memory used' in list file\n");
  EXPECT_EQ(withoutLine.out, "");
}

TEST_F(AssembleRun, MemoryCheckAgainstTheDevice) {
  struct Row {
    const char* what;
    std::vector<std::string> args;
    std::string listing;
    int status;
    std::string out, err;
  };
  // The limit is in words, half the device's bytes: 4096 bytes give 2048 words. A listing of 6000
  // bytes means 3000 words and fails, while 4096 bytes means exactly 2048 and fits, so the limit
  // itself is allowed. The line with the memory used is printed only when the program fits.
  const Row rows[] = {
      {"does not fit the default size", {}, "Program Memory Words Used: 40000\n", 1, "",
       "Error: No space left on device. 40000 words are used but only 32768 words are available.\n"},
      {"exactly half the default size", {}, "Program Memory Words Used:  32768\n", 0,
       "Program memory used: 32768 words\n", ""},
      {"bytes on the 4096-byte device", {"-p", "p18f1220"}, listingUsingBytes(6000), 1, "",
       "Error: No space left on device. 3000 words are used but only 2048 words are available.\n"},
      {"bytes that fit", {"-p", "p18f1220"}, listingUsingBytes(4096), 0,
       "Program memory used: 2048 words\n", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    gpasm.defaultListing(row.listing);
    // The rows share one directory, so a hex file left by the previous row would satisfy the
    // existence check below.
    std::remove((work + "/prog.hex").c_str());
    testing::Run run = vorn(row.args);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, row.err);
    EXPECT_TRUE(testing::exists(work + "/prog.hex"));  // written even when it does not fit
  }
}

TEST_F(AssembleRun, LengthensTheFailedJumpsUntilTheyAssemble) {
  // Run 1: jump 2 is 1500 words short of its target, jump 1 200; run 2: jump 1 again.
  gpasm.onRun(1, "prog.asm.asm:4:Error[126]   Argument out of range (1501 not between -1024 and 1023).\n",
              "  IBZ_NEAR L18_main_1 ;JUMP_ID 1\n" + rangeErrorLine(200) +
                  "  IBRA_NEAR L18_main_1 ;JUMP_ID 2\n" + rangeErrorLine(1500) + words3, 1);
  gpasm.onRun(2, "prog.asm.asm:2:Error[126]   Argument out of range (1100 not between -1024 and 1023).\n",
              "  IBZ_MID L18_main_1 ;JUMP_ID 1\n" + rangeErrorLine(1100) + words3, 1);
  gpasm.onRun(3, "Message[302] prog.asm.asm 3 : Register in operand not in bank 0.\n", words3, 0);
  testing::Run run = vorn({"-d3"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string command = gpasm.program() + " -w2 -L -D JUMP_OPTIMIZING -o prog.hex prog.asm.asm\n";
  EXPECT_EQ(run.out, command +
                         "make longer jump #1\n"
                         "make longer jump #2 by 2 levels\n" +
                         command + "make longer jump #1 by 2 levels\n" + command +
                         "Jump optimization: 0 of 2 ( 0% ) jumps has been optimized. 0 words were saved.\n"
                         "Program memory used: 3 words\n");
  // Only the successful run's messages are shown.
  EXPECT_EQ(run.err, "Message[302] prog.asm.asm 3 : Register in operand not in bank 0.\n");
  EXPECT_EQ(gpasm.runs(), 3);
  EXPECT_EQ(gpasm.assembled(1),
            "\tlist p=18f452\n\tIBZ_NEAR L18_main_1 ;JUMP_ID 1\n\tnop\n\tIBRA_NEAR L18_main_1 ;JUMP_ID 2\n\tend\n");
  EXPECT_EQ(gpasm.assembled(2),
            "\tlist p=18f452\n\tIBZ_MID L18_main_1 ;JUMP_ID 1\n\tnop\n\tIBRA_FAR L18_main_1 ;JUMP_ID 2\n\tend\n");
  EXPECT_EQ(gpasm.assembled(3),
            "\tlist p=18f452\n\tIBZ_FAR L18_main_1 ;JUMP_ID 1\n\tnop\n\tIBRA_FAR L18_main_1 ;JUMP_ID 2\n\tend\n");
}

// Both jumps stay NEAR and save 3 words together. The test that gives up after ten runs shows 1
// word for IBRA alone, which leaves 2 for IBZ.
TEST_F(AssembleRun, StatisticsOfAFirstTimeSuccess) {
  gpasm.defaultListing(words3);
  testing::Run run = vorn({"-d1"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Jump optimization: 2 of 2 ( 100% ) jumps has been optimized. 3 words were saved.\n"
            "Program memory used: 3 words\n");
  EXPECT_EQ(gpasm.runs(), 1);
}

// The source has CRLF line ends and no final newline, while the work file gets plain newlines and
// a closing one. With no jumps at all the percentage must come out as 0 instead of dividing by
// zero.
TEST_F(AssembleRun, FileWithoutJumpsTakesOneRun) {
  const std::string source = "\tlist p=18f452\r\n\tnop\r\n\tend";
  gpasm.defaultListing(words3);
  testing::Run run = vorn({"-d1"}, source);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Jump optimization: 0 of 0 ( 0% ) jumps has been optimized. 0 words were saved.\n"
            "Program memory used: 3 words\n");
  EXPECT_EQ(gpasm.runs(), 1);
  EXPECT_EQ(gpasm.assembled(1), "\tlist p=18f452\n\tnop\n\tend\n");
}

// The default listing reports jump 1 as out of range every time, so lengthening it never helps and
// only the run limit ends the loop. Run 11 is the plain one. Jump 2 is never reported, so it still
// counts as optimized, with 1 word saved.
TEST_F(AssembleRun, GivesUpAfterTenRunsWithoutWarning) {
  gpasm.defaultListing("  IBZ_NEAR L18_main_1 ;JUMP_ID 1\n" + rangeErrorLine(-300) + words3);
  // Passing std::nullopt as the listing leaves the default listing in use for these runs. Run 11
  // is not scripted here, so it succeeds.
  for (int n = 1; n <= 10; ++n)
    gpasm.onRun(n, "x:2:Error[126]   Argument out of range\n", std::nullopt, 1);
  testing::Run run = vorn({"-d1"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(gpasm.runs(), 11);
  EXPECT_EQ(gpasm.arguments(11), "-w2\n-L\n-o\nprog.hex\nprog.asm\n");
  EXPECT_EQ(run.err, "");  // no warning; the plain run printed nothing
  EXPECT_EQ(run.out,
            "Jump optimization: 1 of 2 ( 50% ) jumps has been optimized. 1 words were saved.\n"
            "Program memory used: 3 words\n");
}

// An error that lengthening cannot cure ends the optimisation after one run. Its output is
// dropped, so the user sees only the plain run's message, which names prog.asm and not the work
// file.
TEST_F(AssembleRun, OtherErrorsFallBackToThePlainRun) {
  gpasm.onRun(1, "prog.asm.asm:2:Error[113]   Symbol not previously defined (L18_main_1).\n", words3, 1);
  gpasm.onRun(2, "prog.asm:2:Error[113]   Symbol not previously defined (L18_main_1).\n", words3, 1);
  testing::Run run = vorn({});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "Warning: Assembler error - return code 1; The jumps cannot be optimized\n"
            "prog.asm:2:Error[113]   Symbol not previously defined (L18_main_1).\n"
            "Assembler error - return code 1\n");
  EXPECT_EQ(gpasm.runs(), 2);
}

// The optimising invocation alone, in this process.
class WorkFileRun : public ::testing::Test {
 protected:
  StandInAssembler gpasm{"stand-in-gpasm"};
  JumpOptimizer optimizer;

  // The driver's settings are shared by the whole process, so include paths or debug flags left by
  // another test would change the command or its output. The work file must exist before
  // assembleWorkFile is called.
  void SetUp() override {
    driver().includePaths.clear();
    driver().debugFlags = 0;
    optimizer.assembler = gpasm.program();
    optimizer.hexFile = gpasm.folder() + "/prog.hex";
    optimizer.workFile = gpasm.folder() + "/prog.asm.asm";
    writeFile(optimizer.workFile, "\tnop\n");
  }
};

TEST_F(WorkFileRun, JudgesTheAssemblerOutput) {
  struct Row {
    const char* what;
    std::string output;
    int status;
    Message message;
    bool rangeErrors;
  };
  const std::string range = "p.asm:5:Error[126]   Argument out of range (2047 not between -128 and 127).\n";
  const std::string oldRange = "p.asm:5:Error [126] Argument out of range (300)\n";
  const std::string other = "p.asm:9:Error[113]   Symbol not previously defined: \"x\"\n";
  // Range errors alone give no message even with status 1, since longer jumps may cure them. Any
  // other error gives a message even with status 0, and so does a non-zero status without output.
  // The message and the range flag are independent: a mixed output sets both. Both spellings, with
  // and without a blank before the bracket, count as errors.
  const Row rows[] = {
      {"clean", "", 0, std::nullopt, false},
      {"only range errors, status 1", range + oldRange, 1, std::nullopt, true},
      {"range and another error", range + other, 1, "Assembler error - return code 1", true},
      {"another error with status 0", other, 0, "Assembler error - return code 0", false},
      {"status without any message", "", 2, "Assembler error - return code 2", false},
      {"a warning is no error", "p.asm:3:Warning[202] Argument out of range.\n", 0, std::nullopt, false},
      {"range error in the second piece of a long line", std::string(1200, 'x') + range, 1,
       std::nullopt, true},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    gpasm.onRun(++n, row.output, words3, row.status);
    // Starting from the opposite value proves that the call sets the flag both ways.
    bool rangeErrors = !row.rangeErrors;
    EXPECT_EQ(optimizer.assembleWorkFile(rangeErrors), row.message);
    EXPECT_EQ(rangeErrors, row.rangeErrors);
    // One optimizer serves all rows, so this also checks that the messages are replaced and not
    // appended.
    EXPECT_EQ(optimizer.assemblerMessages, row.output);
  }
}

// When the assembler does not start, the flag and the messages keep their earlier values. A caller
// must therefore look at the returned message before using either of them.
TEST_F(WorkFileRun, AssemblerNotStartedKeepsTheLastResults) {
  optimizer.assembler = gpasm.folder() + "/missing";
  optimizer.assemblerMessages = "earlier";
  bool rangeErrors = true;
  EXPECT_EQ(optimizer.assembleWorkFile(rangeErrors), "Assembler not available.");
  EXPECT_TRUE(rangeErrors);
  EXPECT_EQ(optimizer.assemblerMessages, "earlier");
  EXPECT_EQ(optimizer.assemblePlain(), "Assembler not available.");
}

TEST(ReadMemoryUse, ReadsTheNumberAfterTheLabel) {
  struct Row {
    const char* what;
    std::string listing;
    Message message;
    int words;
  };
  // Bytes become words rounded up: 7 bytes give 4 words. Numbers too large are capped at INT_MAX,
  // and for bytes this happens before halving: 2147483647 bytes give 1073741824 words, which is
  // INT_MAX / 2 + 1. A label without a number is passed over and the search goes on to the next
  // line.
  const Row rows[] = {
      {"words with blanks", "x\nProgram Memory Words Used:     1234\nProgram Memory Words Free: 5\n",
       std::nullopt, 1234},
      {"words inside a line", "  Program Memory Words Used: 77 (0x4D)\n", std::nullopt, 77},
      {"bytes", "Program Memory Bytes Used:     6\n", std::nullopt, 3},
      {"an odd byte count", "Program Memory Bytes Used:     7\n", std::nullopt, 4},
      {"a label without a number", "Program Memory Words Used:\nProgram Memory Words Used: 8\n",
       std::nullopt, 8},
      {"words beyond the int range", "Program Memory Words Used: 99999999999999999999\n",
       std::nullopt, INT_MAX},
      {"bytes beyond the int range", "Program Memory Bytes Used: 9223372036854775807\n",
       std::nullopt, INT_MAX / 2 + 1},
      {"no such line", "Program Memory Words Free: 9\n", "Could not found 'memory used' in list file", -1},
  };
  const std::string folder = testing::makeScratchDir("memory-use");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    JumpOptimizer optimizer;
    optimizer.listFile = folder + "/prog.lst";
    writeFile(optimizer.listFile, row.listing);
    // The start value -1 is what the last row expects back, since a failed search leaves the
    // result untouched.
    int words = -1;
    EXPECT_EQ(optimizer.readMemoryUse(words), row.message);
    EXPECT_EQ(words, row.words);
  }
  JumpOptimizer optimizer;
  optimizer.listFile = folder + "/missing.lst";
  int words = -1;
  EXPECT_EQ(optimizer.readMemoryUse(words), "Could not open lst file.");
}

}  // namespace
}  // namespace vorn
