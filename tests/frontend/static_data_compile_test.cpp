// Initialized file-level data compiled by the built vorn through GNU cpp: the data
// modules of the .slb with their image lines and the symbols they refer to, string
// literals written once as modules of their own, and the initializer messages with the
// declarations that fail and the ones that still reach the output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/testing.h"

namespace vorn {
namespace {

// The module of a relocatable variable: each text of `lines` is one image line, then
// one reference line per symbol. Without lines it is an uninitialized variable.
std::string module(const std::string& name, int size, const std::vector<std::string>& lines = {},
                   const std::vector<std::string>& symbols = {}) {
  std::string text = ";\n;<+C18_" + name + (lines.empty() ? "|UDATA" : "|IDATA") + ">\n\tCBLOCK\n\tC18_" + name + ":" +
                     std::to_string(size) + "\n\tENDC\n";
  for (const std::string& line : lines) text += ";<= " + line + " >\n";
  for (const std::string& symbol : symbols) text += ";<?" + symbol + ">\n";
  return text + ";<->\n";
}

class StaticDataCompile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::onPath("cpp")) GTEST_SKIP() << "cpp is not installed";
    dir = testing::makeScratchDir("static_data");
  }
  testing::Run compile(const std::string& source) {
    testing::writeFile(dir + "/prog.c", source);
    return testing::runVorn({"-p", "p18f452", "prog.c"}, dir);
  }
  std::string dir;
};

TEST_F(StaticDataCompile, ImagesOfInitializedData) {
  testing::Run run = compile(
      "long x = 0x1234;\n"
      "char s[] = \"abc\";\n"
      "char s6[6] = \"abc\";\n"
      "char text[10] = \"wrapped\";\n"
      "int a[4] = {1, 2};\n"
      "int b[] = {1, 2, 3};\n"
      "struct {char c; long l;} v = {1};\n"
      "char *p = \"hi\";\n"
      "union {char c; long l;} u = {5};\n"
      "long32 w = (long32)&x;\n"
      "long l = (unsigned char)-1;\n"
      "char *table[] = {\"abc\", \"hi\", (char *)&x, 0};\n"
      "int *refs[3] = {&a[1], b};\n"
      "struct pt {char x; long y;} pts[2] = {{1, 2}, {3}};\n"
      "struct {char m[2][3]; int k;} nest = {{{1, 2}, {4}}, 9};\n"
      "static char hidden[] = {'a', 'b'};\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string abc = "C18_#prog_0", hi = "C18_#prog_2";  // #prog_1 is "wrapped"
  EXPECT_EQ(testing::readFile(dir + "/prog.slb"),
            module("x", 2, {"0x34 0x12"}) +
            module("#prog_0", 4, {"0x61 0x62 0x63 0x00"}) +
            module("s", 4, {"0x61 0x62 0x63 0x00"}) +
            module("s6", 6, {"0x61 0x62 0x63 0x00 0x00 0x00"}) +
            module("#prog_1", 8, {"0x77 0x72 0x61 0x70 0x70 0x65 0x64 0x00"}) +
            module("text", 10, {"0x77 0x72 0x61 0x70 0x70 0x65 0x64 0x00", "0x00 0x00"}) +
            module("a", 4, {"0x01 0x02 0x00 0x00"}) +
            module("b", 3, {"0x01 0x02 0x03"}) +
            module("v", 3, {"0x01 0x00 0x00"}) +
            module("#prog_2", 3, {"0x68 0x69 0x00"}) +
            module("p", 2, {"LOW(" + hi + ") HIGH(" + hi + ")"}, {hi}) +
            module("u", 2, {"0x05 0x00"}) +
            module("w", 4, {"LOW(C18_x) HIGH(C18_x) 0 0"}, {"C18_x"}) +
            module("l", 2, {"0xFF 0x00"}) +
            module("table", 8, {"LOW(" + abc + ") HIGH(" + abc + ") LOW(" + hi + ") HIGH(" + hi +
                                ") LOW(C18_x) HIGH(C18_x) 0x00 0x00"},
                   {abc, hi, "C18_x"}) +
            module("refs", 6, {"LOW((C18_a+1)) HIGH((C18_a+1)) LOW(C18_b) HIGH(C18_b) 0x00 0x00"},
                   {"C18_a", "C18_b"}) +
            module("pts", 6, {"0x01 0x02 0x00 0x03 0x00 0x00"}) +
            module("nest", 7, {"0x01 0x02 0x00 0x04 0x00 0x00 0x09"}) +
            module("hidden", 2, {"0x61 0x62"}) +
            "\tEND\n\n");
}

// A failed fit drops its declaration (the literal it made stays), a failed scalar value
// leaves the variable without an image, and the lines after a broken one still compile.
TEST_F(StaticDataCompile, MessagesAndRecovery) {
  testing::Run run = compile(
      "char s2[2] = \"abc\";\n"
      "int y;\n"
      "int n = y;\n"
      "int e[2] = {};\n"
      "int f[2] = {1, 2;\n"
      "char *q = 5;\n"
      "struct {int a;} st = {1, 2};\n"
      "int after = 7;\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "prog.c:1: error: Excess elements in array initializer\n"
            "prog.c:1: error: Parse error before \";\".\n"
            "prog.c:3: error: Initializers for global or static entities must be constant expressions GRR\n"
            "prog.c:4: error: ISO C forbids empty initializer braces.\n"
            "prog.c:5: error: Missing } in initializer.\n"
            "prog.c:6: error: Initialization makes pointer from integer without a proper cast.\n"
            "prog.c:7: error: Excess elements in struct initializer\n"
            "prog.c:7: error: Parse error before \";\".\n"
            "8 errors.\n");
  EXPECT_EQ(testing::readFile(dir + "/prog.slb"),
            module("#prog_0", 4, {"0x61 0x62 0x63 0x00"}) + module("y", 1) + module("n", 1) + module("q", 2) +
                module("after", 1, {"0x07"}) + "\tEND\n\n");
}

}  // namespace
}  // namespace vorn
