// The line scanner of the jump optimiser: which lines are jumps, how they are rewritten,
// how the listing's range errors lengthen them and what the statistics say.
#include "asmdriver/jump_scanner.h"

#include <gtest/gtest.h>

#include "driver/compiler_driver.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

using testing::readFile;
using testing::writeFile;

// The end is the index just past the name, where a suffix can later be inserted, and 0 means no
// jump. In "lab:\tICALL C18_f" the name takes indexes 5 to 9, so the end is 10.
TEST(FindJumpMacro, RecognisesOnlyUsesOfThePlainNames) {
  struct Row {
    const char* line;
    size_t end;
    int kind;
  };
  const Row rows[] = {
      {"\tIBRA\tL18_main_1", 5, JUMP_IBRA},     // tab before and after
      {" IBRA L", 5, JUMP_IBRA},
      {"\tIBZ L", 4, JUMP_IBZ},
      {"\tIBNZ L", 5, JUMP_IBNZ},
      {"\tIBC L", 4, JUMP_IBC},
      {"\tIBNC L", 5, JUMP_IBNC},
      {"lab:\tICALL C18_f", 10, JUMP_ICALL},
      {"IBRA L", 0, 0},                         // at position 0: a label, not a use
      {"\tIBRA", 0, 0},                         // the end of the line does not do
      {"\tIBRA,L", 0, 0},
      {"\tXIBRA L", 0, 0},
      {"\tIBZ_NEAR L", 0, 0},                   // already suffixed
      {"\tIBZ_NEAR a IBZ b", 0, 0},             // only the first occurrence counts
      {" IBRA macro label", 0, 0},              // defines a macro
      {"\tIBRA L ; macro", 0, 0},               // "macro" after the name
      {"; macro\tIBRA L", 12, JUMP_IBRA},        // "macro" before the name does not matter
      {"#define JMP IBRA L", 0, 0},
      {"\tIBRA L ; #define", 0, 0},
      {"\tIBZ L ; IBRA x", 13, JUMP_IBRA},      // IBRA is searched first
      {"\tbra L", 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    JumpMacroMatch match = JumpScanner::findJumpMacro(row.line);
    EXPECT_EQ(match.end, row.end);
    // Without a match the kind carries no meaning, so it is compared only where an end is
    // expected.
    if (row.end != 0) {
      EXPECT_EQ(match.kind, row.kind);
    }
  }
}

// The number after the word is read like a C integer: leading blanks and a sign are accepted and
// trailing text is ignored. A result of 0 counts as no number and leaves the previous id in force.
TEST(ScanLine, ReadsTheJumpIdAfterTheWordAndOneCharacter) {
  struct Row {
    const char* line;
    int expectedId;  // the previous id is 5
  };
  const Row rows[] = {
      {"\tIBZ_NEAR L ;JUMP_ID 7", 7},
      {"000004 E001  00014         IBZ_NEAR far1 ;JUMP_ID 12", 12},  // a listing line
      {"\tnop ;JUMP_ID\t9", 9},
      {"\tnop ;JUMP_ID   9", 9},
      {"\tnop ;JUMP_IDx9", 9},             // any one character is skipped
      {"\tnop ;JUMP_ID 3rd", 3},
      {"\tnop ;JUMP_ID -4", -4},
      {"\tnop ;JUMP_ID", 5},               // nothing after it reads as 0: no change
      {"\tnop ;JUMP_ID ", 5},
      {"\tnop ;JUMP_ID 0", 5},
      {"\tnop ;JUMP_ID x", 5},
      {"\tnop ; JUMP_ID 8", 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    JumpScanner scanner;
    // A start value other than 0 tells an id that was kept apart from one that was overwritten
    // with 0.
    scanner.currentJumpId = 5;
    scanner.scanLine(row.line);
    EXPECT_EQ(scanner.currentJumpId, row.expectedId);
  }
}

// The text is cut at the first CR or LF, whichever comes first, so "rest" and "next" are both
// dropped. A line without a jump resets the end to 0 and takes no number.
TEST(ScanLine, CutsTheLineEndAndNumbersEachJumpOnce) {
  JumpScanner scanner;
  scanner.scanLine("\tIBZ L1\r\n");
  EXPECT_EQ(scanner.currentLine, "\tIBZ L1");
  EXPECT_EQ(scanner.macroEnd, 4u);
  scanner.scanLine("\tnop\rrest\nnext");
  EXPECT_EQ(scanner.currentLine, "\tnop");
  EXPECT_EQ(scanner.macroEnd, 0u);

  // An entry that exists already keeps its kind and level.
  scanner.jumps[2] = {JUMP_IBNC, 2};
  scanner.scanLine("\tICALL C18_f");
  scanner.scanLine("\tIBRA L2");
  // Three of the five scans so far held a jump: IBZ is 1, ICALL 2 and IBRA 3. Number 2 was entered
  // by hand before its line was scanned, so it still reads as IBNC at level 2 although the line
  // holds ICALL.
  EXPECT_EQ(scanner.jumpCount, 3);
  ASSERT_EQ(scanner.jumps.size(), 3u);
  EXPECT_EQ(scanner.jumps[1].kind, JUMP_IBZ);
  EXPECT_EQ(scanner.jumps[2].kind, JUMP_IBNC);
  EXPECT_EQ(scanner.jumps[2].level, 2);
  EXPECT_EQ(scanner.jumps[3].kind, JUMP_IBRA);
  EXPECT_EQ(scanner.jumps[3].level, 0);
}

// The suffix goes in right after the name and the number goes to the very end, behind a comment
// the line may already have. Levels outside 0 to 2 are held to the nearest form: 4 is written as
// _FAR and -1 as _NEAR. Lines that are no jump come back unchanged.
TEST(RewrittenLine, MarksLengthAndNumber) {
  struct Row {
    const char* line;
    int level;
    const char* expected;  // as the seventh jump
  };
  const Row rows[] = {
      {"\tIBZ L18_main_2", 0, "\tIBZ_NEAR L18_main_2 ;JUMP_ID 7"},
      {"\tIBZ L18_main_2", 1, "\tIBZ_MID L18_main_2 ;JUMP_ID 7"},
      {"\tIBZ L18_main_2", 2, "\tIBZ_FAR L18_main_2 ;JUMP_ID 7"},
      {"\tIBZ L18_main_2", 4, "\tIBZ_FAR L18_main_2 ;JUMP_ID 7"},
      {"\tIBZ L18_main_2", -1, "\tIBZ_NEAR L18_main_2 ;JUMP_ID 7"},
      {"x:\tICALL\tC18_f ; f", 0, "x:\tICALL_NEAR\tC18_f ; f ;JUMP_ID 7"},
      {"\tmovlw 3 ; IBRA", 0, "\tmovlw 3 ; IBRA"},
      {"\tIBRA macro L", 0, "\tIBRA macro L"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    JumpScanner scanner;
    // Scanning a jump counts it first, so a count of 6 makes this one number 7 and picks up the
    // level stored there.
    scanner.jumpCount = 6;
    scanner.jumps[7] = {JUMP_IBZ, row.level};
    scanner.scanLine(row.line);
    EXPECT_EQ(scanner.rewrittenLine(), row.expected);
  }
}

// Each test gets a fresh fixture with its own paths. The folder has to stay the first member,
// because the others are built from it in order of declaration.
class JumpFiles : public ::testing::Test {
 protected:
  std::string folder = testing::makeScratchDir("jump-files");
  std::string source = folder + "/prog.asm";
  std::string work = folder + "/prog.asm.asm";
  std::string listing = folder + "/prog.lst";
};

// The definitions in the first two lines are copied without taking a number, so IBZ is jump 1.
// Line ends come out as LF, also after the last line, which had none in the source.
TEST_F(JumpFiles, WorkFileNumbersJumpsInFileOrder) {
  writeFile(source,
            "IBRA macro label\r\n"
            "#define GO IBRA x\r\n"
            "\tIBZ L18_f_1\r\n"
            "L18_f_1:\tnop\r\n"
            "\tICALL\tC18_g\r\n"
            "\tIBRA L18_f_1");  // the last line has no line end
  // The work file with the second and third jump at these forms.
  auto workText = [](const std::string& call, const std::string& jump) {
    return "IBRA macro label\n"
           "#define GO IBRA x\n"
           "\tIBZ_NEAR L18_f_1 ;JUMP_ID 1\n"
           "L18_f_1:\tnop\n"
           "\t" + call + "\tC18_g ;JUMP_ID 2\n"
           "\t" + jump + " L18_f_1 ;JUMP_ID 3\n";
  };
  JumpScanner scanner;
  ASSERT_EQ(scanner.writeWorkFile(source, work), std::nullopt);
  EXPECT_EQ(readFile(work), workText("ICALL_NEAR", "IBRA_NEAR"));

  // The next iteration gives the same numbers and the levels reached meanwhile.
  scanner.jumps[2].level = 1;
  // Level 3 is past the far form and is still written as _FAR. The second pass has to count from 1
  // again; going on at 4 would miss these levels and leave six entries instead of three.
  scanner.jumps[3].level = 3;
  ASSERT_EQ(scanner.writeWorkFile(source, work), std::nullopt);
  EXPECT_EQ(readFile(work), workText("ICALL_MID", "IBRA_FAR"));
  EXPECT_EQ(scanner.jumps.size(), 3u);
}

// The source already has LF line ends throughout, so the copy can be compared byte for byte; empty
// lines must survive too.
TEST_F(JumpFiles, WorkFileWithoutJumpsIsTheSource) {
  writeFile(source, "\tlist p=18f452\n\n\tnop\n\tend\n");
  JumpScanner scanner;
  ASSERT_EQ(scanner.writeWorkFile(source, work), std::nullopt);
  EXPECT_EQ(readFile(work), readFile(source));
  EXPECT_TRUE(scanner.jumps.empty());
}

// The three messages belong to three stages: opening the source, opening the work file and closing
// it. The second spelling of the source path, with "/./", differs as text but names the same file,
// so comparing the strings would not notice it.
TEST_F(JumpFiles, WorkFileFailures) {
  JumpScanner scanner;
  EXPECT_EQ(scanner.writeWorkFile(folder + "/missing.asm", work), "Could not open asm file.");
  writeFile(source, "\tIBRA L\n");
  EXPECT_EQ(scanner.writeWorkFile(source, folder + "/no/such/dir.asm"), "Could not open work file.");
  // A source that is its own work file is never truncated.
  EXPECT_EQ(scanner.writeWorkFile(source, folder + "/./prog.asm"), "Could not open work file.");
  EXPECT_EQ(readFile(source), "\tIBRA L\n");
  // Writing to /dev/full fails for lack of space although opening it succeeds. Buffered output may
  // report that only when it is flushed, which is why the error appears at closing. Not every
  // system has this device.
  if (testing::exists("/dev/full")) {
    EXPECT_EQ(scanner.writeWorkFile(source, "/dev/full"), "Could not close work file.");
  }
}

// An error line names no jump; it is charged to the last jump id read above it. The offset in
// brackets decides the step: up to 1023 in either direction adds one level, anything larger adds
// two, and a missing offset adds one.
TEST_F(JumpFiles, ListingLengthensTheJumpsThatFailed) {
  const std::string jump1 = "000000 E001   00014         IBZ_NEAR far1 ;JUMP_ID 1\n";
  const std::string jump2 = "000002 D001   00015         IBRA_MID far2 ;JUMP_ID 2\n";
  const std::string expansion = "000000 E001               M         bz far1\n";
  auto rangeError = [](const std::string& offset) {
    return "Error[126]  : Argument out of range (" + offset + " not between -128 and 127).\n";
  };
  struct Row {
    const char* what;
    std::string listing;
    int level1, level2;  // before: IBZ at 0, IBRA at 1
  };
  // Steps add to the level already reached: the IBRA at level 1 fails with 1100, gets two more and
  // ends at 3. The expansion line after an error has no id and no error text, so it changes
  // nothing.
  const Row rows[] = {
      {"-200 needs the middle form", jump1 + rangeError("-200") + expansion + jump2, 1, 1},
      {"1500 needs the far form at once", jump1 + rangeError("1500") + expansion, 2, 1},
      {"1023 is one level", jump1 + rangeError("1023"), 1, 1},
      {"-1023 is one level", jump1 + rangeError("-1023"), 1, 1},
      {"-1024 is two levels", jump1 + rangeError("-1024"), 2, 1},
      {"a middle form failing again becomes far", jump1 + jump2 + rangeError("1100"), 0, 3},
      {"the old spelling", jump1 + "prog.asm:5:Error [126] Argument out of range (300)\n", 1, 1},
      {"no offset", jump1 + "Error[126]  : Argument out of range\n", 1, 1},
      {"an error before any jump id", rangeError("-200") + jump1 + jump2, 0, 1},
      {"another error", jump1 + "Error[113]  : Symbol not previously defined (far1)\n", 0, 1},
      {"an id without number keeps the last", jump1 + "\tnop ;JUMP_ID\n" + rangeError("5"), 1, 1},
      {"CR line ends", "IBZ_NEAR far1 ;JUMP_ID 1\r\n" + rangeError("-300"), 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    writeFile(listing, row.listing);
    JumpScanner scanner;
    scanner.jumps[1] = {JUMP_IBZ, 0};
    scanner.jumps[2] = {JUMP_IBRA, 1};
    // Left-over values from an earlier pass must not count. If the id 9 survived, the row with an
    // error before any jump id would create a jump 9, and the size check below would fail.
    scanner.jumpCount = 9;
    scanner.currentJumpId = 9;
    ASSERT_EQ(scanner.readListing(listing), std::nullopt);
    EXPECT_EQ(scanner.jumps[1].level, row.level1);
    EXPECT_EQ(scanner.jumps[2].level, row.level2);
    EXPECT_EQ(scanner.jumps.size(), 2u);
  }
}

// An id missing from the table gets an entry of kind IBRA starting at level 0; the offset 3000 is
// beyond 1023, so it ends at 2.
TEST_F(JumpFiles, ListingErrorForAnUnknownJumpCreatesIt) {
  writeFile(listing, "\tnop ;JUMP_ID 40\nError[126]  : Argument out of range (3000 not between)\n");
  JumpScanner scanner;
  ASSERT_EQ(scanner.readListing(listing), std::nullopt);
  ASSERT_EQ(scanner.jumps.count(40), 1u);
  EXPECT_EQ(scanner.jumps[40].kind, JUMP_IBRA);
  EXPECT_EQ(scanner.jumps[40].level, 2);
  EXPECT_EQ(scanner.readListing(folder + "/missing.lst"), "Could not open lst file.");
}

// The flags live in the shared driver object, so they are put back to 0 before the checks;
// otherwise later tests would print traces as well. Jump 3 goes from 0 by 1 and then by 2 to level
// 3, and id 0 must not create an entry.
TEST(Lengthen, TracesEveryStepWithDebugFlagTwo) {
  driver().debugFlags = DEBUG_CODE_AFTER;
  JumpScanner scanner;
  scanner.jumps[3] = {JUMP_IBC, 0};
  ::testing::internal::CaptureStdout();
  scanner.lengthen(1);           // id 0: traced, nothing changes
  scanner.currentJumpId = 3;
  scanner.lengthen(1);
  scanner.lengthen(2);
  std::string trace = ::testing::internal::GetCapturedStdout();
  driver().debugFlags = 0;
  EXPECT_EQ(trace, "make longer jump #0\nmake longer jump #3\nmake longer jump #3 by 2 levels\n");
  EXPECT_EQ(scanner.jumps.size(), 1u);
  EXPECT_EQ(scanner.jumps[3].level, 3);

  ::testing::internal::CaptureStdout();
  // With the flag cleared, the same call prints nothing.
  scanner.lengthen(1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// A jump counts as optimized if its form is shorter than its far form, and the difference in words
// is what it saved. The percentage is cut, not rounded, and an empty table gives 0% without a
// division by zero.
TEST(Statistics, CountsTheWordsSavedAgainstTheFarForms) {
  struct Row {
    const char* what;
    std::vector<JumpScanner::Jump> jumps;
    const char* line;
  };
  // IBRA and ICALL take 1 word near and 2 words otherwise, while the conditional jumps take 1, 2
  // and 3. With one of each at level 0 that is 2 * 1 + 4 * 2 = 10 words. In the last row only
  // IBNC, with -1 read as near, saves its 2 words.
  const Row rows[] = {
      {"no jumps", {}, "Jump optimization: 0 of 0 ( 0% ) jumps has been optimized. 0 words were saved.\n"},
      {"one of each at its shortest",
       {{JUMP_IBRA, 0}, {JUMP_IBZ, 0}, {JUMP_IBNZ, 0}, {JUMP_IBC, 0}, {JUMP_IBNC, 0}, {JUMP_ICALL, 0}},
       "Jump optimization: 6 of 6 ( 100% ) jumps has been optimized. 10 words were saved.\n"},
      {"IBRA and ICALL at level 1 save nothing",
       {{JUMP_IBRA, 1}, {JUMP_ICALL, 1}, {JUMP_IBZ, 1}},
       "Jump optimization: 1 of 3 ( 33% ) jumps has been optimized. 1 words were saved.\n"},
      {"beyond far and below near",
       {{JUMP_IBNZ, 2}, {JUMP_IBC, 5}, {JUMP_IBNC, -1}},
       "Jump optimization: 1 of 3 ( 33% ) jumps has been optimized. 2 words were saved.\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    JumpScanner scanner;
    int id = 1;
    for (const JumpScanner::Jump& jump : row.jumps) scanner.jumps[id++] = jump;
    EXPECT_EQ(scanner.statisticsLine(), row.line);
  }
}

// Levels above 2 give the length of the far form. The error number must be closed by its bracket,
// so 1260 is not taken for 126.
TEST(MacroTable, LengthsPerLevel) {
  EXPECT_STREQ(jumpMacroName(JUMP_IBNC), "IBNC");
  EXPECT_EQ(jumpMacroWords(JUMP_IBZ, 2), 3);
  EXPECT_EQ(jumpMacroWords(JUMP_IBRA, 2), 2);
  EXPECT_EQ(jumpMacroWords(JUMP_ICALL, 7), 2);
  EXPECT_TRUE(isRangeError("x.asm:5:Error[126]   Argument out of range"));
  EXPECT_TRUE(isRangeError("Error [126] Argument out of range"));
  EXPECT_FALSE(isRangeError("Error[1260] other"));
}

}  // namespace
}  // namespace vorn
