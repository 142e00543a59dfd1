// The listing read into addresses, sizes, functions and C lines, on a small listing of
// start-up code, a C function with two statements and a runtime routine (small.lst).
#include <gtest/gtest.h>

#include "tests/support/testing.h"
#include "tools/prof/listing.h"

namespace vorn::prof {
namespace {

Listing smallListing() {
  return readListing(testing::readFile(VORN_SOURCE_DIR "/tests/prof/small.lst"), {"cstart", "add16"});
}

TEST(ProfListing, EachInstructionHasItsOwnerAndLine) {
  Listing listing = smallListing();
  const struct {
    unsigned address;
    const char* mnemonic;
    unsigned words;
    const char* owner;
    bool runtime;
    const char* line;  // "" outside the functions
  } cases[] = {
      {0x00, "goto", 2, kStartup, false, ""},
      {0x04, "lfsr", 2, "cstart", true, ""},
      {0x08, "rcall", 1, "cstart", true, ""},           // a jump macro's expansion
      {0x0A, "bra", 1, "cstart", true, ""},             // __halt is no module of its own
      {0x0C, "movlw", 1, "main", false, "total = add(3);"},
      {0x0E, "rcall", 1, "main", false, "total = add(3);"},
      {0x10, "movff", 2, "main", false, "total = add(3);"},
      {0x14, "btfsc", 1, "main", false, "if (total)"},
      {0x16, "goto", 2, "main", false, "if (total)"},
      {0x1A, "return", 1, "main", false, "}"},           // past a local label, same function
      {0x1C, "addwf", 1, "add16", true, ""},
      {0x1E, "bnz", 1, "add16", true, ""},               // past the routine's own label
  };
  for (const auto& c : cases) {
    const Instruction* instruction = listing.at(c.address);
    ASSERT_NE(instruction, nullptr) << std::hex << c.address;
    EXPECT_EQ(instruction->mnemonic, c.mnemonic) << std::hex << c.address;
    EXPECT_EQ(instruction->words, c.words) << std::hex << c.address;
    EXPECT_EQ(instruction->owner, c.owner) << std::hex << c.address;
    EXPECT_EQ(instruction->runtime, c.runtime) << std::hex << c.address;
    std::string line = instruction->line < 0 ? "" : listing.lines[static_cast<size_t>(instruction->line)].text;
    EXPECT_EQ(line, c.line) << std::hex << c.address;
  }
  EXPECT_EQ(listing.at(0x02), nullptr);  // the second word of the goto
  EXPECT_EQ(listing.code.size(), 13u);
  EXPECT_EQ(listing.wordsAt(0x16), 2u);
  EXPECT_EQ(listing.entries, (std::map<unsigned, std::string>{{0x0C, "main"}}));
  EXPECT_EQ(listing.symbols.at("__halt"), 0x0Au);
}

TEST(ProfListing, CommentLinesAreTheFunctionsCLinesWithTheirAsmLine) {
  Listing listing = smallListing();
  ASSERT_EQ(listing.lines.size(), 4u);
  const struct {
    const char* text;
    unsigned asmLine;
  } expected[] = {{kEntry, 9}, {"total = add(3);", 10}, {"if (total)", 14}, {"}", 18}};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(listing.lines[k].function, "main");
    EXPECT_EQ(listing.lines[k].text, expected[k].text);
    EXPECT_EQ(listing.lines[k].asmLine, expected[k].asmLine);
  }
}

TEST(ProfListing, LibraryModulesAreTheNamesOfItsModuleLines) {
  std::string library =
      ";<+add16> top = top + R (16 bits)\nadd16\n\treturn 0\n;<->\n"
      ";<?rtl_div16u>\n;<+C18___udata_clear> clears\n;<+mod16u|x> remainder\n";
  EXPECT_EQ(libraryModules(library), (std::set<std::string>{"add16", "C18___udata_clear", "mod16u"}));
}

}  // namespace
}  // namespace vorn::prof
