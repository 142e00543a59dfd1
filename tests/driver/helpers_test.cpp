// The shared text, path and linker-script helpers.
#include <gtest/gtest.h>

#include "driver/helpers.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

TEST(Helpers, SplitList) {
  // A leading or doubled separator yields an empty piece, but a trailing one does not: ",a" gives
  // two pieces, "a," gives one, "," gives a single empty piece and empty text gives none.
  struct Row {
    const char* text;
    std::vector<std::string> pieces;
  } rows[] = {
      {"a,,b", {"a", "", "b"}}, {"a,", {"a"}}, {",a", {"", "a"}}, {"", {}},
      {",", {""}},              {"abc", {"abc"}}, {"a,b,c", {"a", "b", "c"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(splitList(row.text, ','), row.pieces);
  }
}

TEST(Helpers, NamesAndNumbers) {
  EXPECT_EQ(extensionOf("dir.x/prog.c"), "c");
  EXPECT_EQ(extensionOf("prog"), "");
  // A dot with nothing after it counts the same as no extension.
  EXPECT_EQ(extensionOf("prog."), "");
  EXPECT_TRUE(isCSource("a.C"));
  EXPECT_FALSE(isCSource("a.cc"));
  EXPECT_EQ(quoted("a b"), "\"a b\"");
  EXPECT_EQ(stripSymbolPrefix("C18_main"), "main");
  EXPECT_EQ(stripSymbolPrefix("cstart"), "cstart");
  EXPECT_EQ(symbolBase("C18_x+3"), "C18_x");
  EXPECT_EQ(symbolBase("C18_x-3"), "C18_x");
  // Only one offset is removed: the cut falls at the +, so the -1 stays part of the base.
  EXPECT_EQ(symbolBase("C18_x-1+2"), "C18_x-1");
  EXPECT_EQ(symbolBase("C18_x"), "C18_x");
  // Two digits are a minimum width, not a limit: 5 is padded to 05, while 0x123 keeps all three
  // digits.
  EXPECT_EQ(hexByteText(5), "05");
  EXPECT_EQ(hexByteText(0x2d), "2d");
  EXPECT_EQ(hexByteText(0x123), "123");
  EXPECT_EQ(decimalText(-12), "-12");

  // Leading blanks are skipped and a 0x prefix selects hexadecimal. A bare 0x still counts as a
  // number with value 0, whereas text without a leading number fails.
  struct Row {
    const char* text;
    bool ok;
    long value;
  } rows[] = {{"0x1F", true, 31}, {"0xf60", true, 0xf60}, {"42", true, 42},
              {"-7", true, -7},   {"  9", true, 9},       {"abc", false, 0},
              {"", false, 0},     {"0x", true, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    NumberRead n = readNumber(row.text);
    EXPECT_EQ(n.ok, row.ok);
    // The value is checked only after a successful read, so the 0 in the failing rows promises
    // nothing.
    if (row.ok) {
      EXPECT_EQ(n.value, row.value);
    }
  }
}

TEST(Helpers, FindFileLooksInDirectoriesInOrder) {
  std::string dir = testing::makeScratchDir("findfile");
  ASSERT_EQ(0, testing::runCommand({"mkdir", "-p", dir + "/a", dir + "/b"}).status);
  testing::writeFile(dir + "/b/lib.slb", "x");
  testing::writeFile(dir + "/a/other.slb", "x");

  // One folder ends in a slash and the other does not; either way a single slash must stand
  // between folder and name.
  EXPECT_EQ(findFile("lib.slb", {dir + "/a", dir + "/b/"}), dir + "/b/lib.slb");
  EXPECT_EQ(findFile("other.slb", {dir + "/b", dir + "/a"}), dir + "/a/other.slb");
  EXPECT_EQ(findFile("missing.slb", {dir + "/a", dir + "/b"}), "");
  // The name already carries its path, so it is found even with no folders to search.
  EXPECT_EQ(findFile(dir + "/a/other.slb", {}), dir + "/a/other.slb");
  EXPECT_EQ(findFile("lib.slb", {}), "");  // a relative name is looked for only in the folders
}

TEST(Helpers, InstallRootIsTwoLevelsAboveTheProgram) {
  EXPECT_EQ(installRoot(), VORN_ROOT);
  EXPECT_EQ(libDirectory(), std::string(VORN_ROOT) + "/lib");
  EXPECT_EQ(lkrDirectory(), std::string(VORN_ROOT) + "/lkr");
  EXPECT_EQ(includeDirectory(), std::string(VORN_ROOT) + "/include");
}

TEST(Helpers, FindRegionReadsTheCodepageLine) {
  std::string dir = testing::makeScratchDir("lkr");
  std::string script = dir + "/t.lkr";
  testing::writeFile(script,
                     "// comment\n"
                     "CODEPAGE   NAME=vectors  START=0x0   END=0x29  PROTECTED\n"
                     "CODEPAGE\tNAME=tabbed START=0x0\tEND=0x10\n"
                     "CODEPAGE NAME=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa START=0x0 END=0x1\n"
                     "CODEPAGE NAME=page START=0x2A END=0x7FFF\n"
                     "CODEPAGE NAME=page START=0x0 END=0xFFFF\n");
  // Two lines name page and the first one wins: 0x2A to 0x7FFF is 0x7FD6 bytes, where the second
  // line would give 0x10000.
  Region page = findRegionInFile(script, "page");
  EXPECT_TRUE(page.found);
  // END is the last address inside the region, hence the + 1.
  EXPECT_EQ(page.end - page.start + 1, 0x7FFFu - 0x2Au + 1);
  EXPECT_FALSE(findRegionInFile(script, "tabbed").found);  // a tab before START does not match
  // An overlong name is not matched, although its line is otherwise well formed.
  EXPECT_FALSE(findRegionInFile(script, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa").found);
  EXPECT_TRUE(findRegionInFile(script, "vectors").found);
  EXPECT_FALSE(findRegionInFile(script, "absent").found);
  // A script that does not exist gives the same answer as a region that is absent from one.
  EXPECT_FALSE(findRegionInFile(dir + "/none.lkr", "page").found);

  Region real = findRegion("p18f452", "page");
  // Stop here if the region is missing, since its bounds would then mean nothing.
  ASSERT_TRUE(real.found);
  EXPECT_EQ(real.end - real.start + 1, 32768u);
}

}  // namespace
}  // namespace vorn
