// The code of bit-fields as vorn writes it: a constant stored into a field of one bit is
// one bsf or bcf of its byte, with the optimiser and without it (a port pin changes
// with no read-modify-write an interrupt could split); a wider field is read once and
// written once. And the warnings of constants too wide for their fields.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/testing.h"

namespace vorn {
namespace {

constexpr char kSource[] =
    "struct pins { unsigned char a:1, b:1, c:6; unsigned long w:12, x:1; };\n"
    "struct pins g;\n"
    "void on(void) { g.b = 1; }\n"
    "void off(void) { g.a = 0; }\n"
    "void high(void) { g.x = 1; }\n"
    "void through(struct pins *p) { p->b = 0; }\n"
    "void wide(void) { g.c = 5; }\n"
    "void flip(struct pins *p) { g.b ^= 1; p->a ^= 3; }\n";

// The lines of function `name` in the library, from its label to its return.
std::string functionText(const std::string& library, const std::string& name) {
  const std::size_t start = library.find("\nC18_" + name + "\n");
  const std::size_t end = library.find("return 0\n", start);
  if (start == std::string::npos || end == std::string::npos) return "";
  return library.substr(start + 1, end + 9 - start - 1);
}

TEST(BitFieldCode, AConstantIntoAOneBitFieldIsOneBitInstruction) {
  struct Row {
    const char* function;
    const char* text;
  };
  const Row rows[] = {
      {"on", "C18_on\n\tmovlb HIGH ( C18_g+0 ) \n\tbsf C18_g+0,1,1\nL18_on_0\n\treturn 0\n"},
      {"off", "C18_off\n\tmovlb HIGH ( C18_g+0 ) \n\tbcf C18_g+0,0,1\nL18_off_1\n\treturn 0\n"},
      // bit 12 of the 16-bit unit at byte 1: bit 4 of its second byte
      {"high", "C18_high\n\tmovlb HIGH ( C18_g+1+1 ) \n\tbsf C18_g+1+1,4,1\nL18_high_2\n\treturn 0\n"},
      {"wide",
       "C18_wide\n\tmovlw 20\n\tmovwf PREINC0,0\n\tmovff C18_g+0,PREINC0\n\tmovlw 0x3\n\tandwf INDF0,F,0\n"
       "\tmovf POSTDEC0,W,0\n\tiorwf INDF0,F,0\n\tmovff POSTDEC0,C18_g+0\nL18_wide_4\n\treturn 0\n"},
  };
  for (const bool optimized : {true, false}) {
    SCOPED_TRACE(optimized ? "optimized" : "without the optimiser");
    const std::string dir = testing::makeScratchDir("bitcode");
    testing::writeFile(dir + "/prog.c", kSource);
    const testing::Run run = testing::runCommand(
        {"env", optimized ? "-uVORN_NO_OPTIMIZE" : "VORN_NO_OPTIMIZE=1", testing::vornPath(), "-p", "p18f452",
         "prog.c"},
        dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string library = testing::readFile(dir + "/prog.slb");
    for (const Row& row : rows) EXPECT_EQ(functionText(library, row.function), row.text) << row.function;
    const std::string through = functionText(library, "through");
    EXPECT_NE(through.find("\tbcf PLUSW1,1,0\n"), std::string::npos) << through;
    EXPECT_EQ(through.find("INDF1"), std::string::npos) << "the byte is not read: " << through;
    const std::string flip = functionText(library, "flip");
    EXPECT_NE(flip.find("\tmovlb HIGH ( C18_g+0 ) \n\tbtg C18_g+0,1,1\n"), std::string::npos) << flip;
    EXPECT_NE(flip.find("\tbtg PLUSW1,0,0\n"), std::string::npos) << flip;
  }
}

TEST(BitFieldCode, AConstantTooWideForItsFieldIsWarnedOfAndTruncated) {
  const std::string dir = testing::makeScratchDir("bitwarn");
  testing::writeFile(dir + "/prog.c",
                     "struct f { unsigned char a:2, b:6; signed char s:3; unsigned long w:9; };\n"
                     "struct f x = {5, 1, -4, 512L};\n"
                     "void set(void) {\n"
                     "  x.b = 64;\n"
                     "  x.s = 3;\n"
                     "  x.s = 7;\n"
                     "  x.w = 511L;\n"
                     "}\n");
  const testing::Run run = testing::runVorn({"-p", "p18f452", "prog.c"}, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  // -4 fits three signed bits, 7 three unsigned ones: only values beyond both lose bits
  EXPECT_EQ(run.err,
            "prog.c:2: warning: \tOverflow in conversion from 'int' to 'unsigned char:2' changes value from 5 to 1.\n"
            "prog.c:2: warning: \tOverflow in conversion from 'long' to 'unsigned long:9' changes value from 512 to 0.\n"
            "prog.c:4: warning: \tOverflow in conversion from 'int' to 'unsigned char:6' changes value from 64 to 0.\n");
  EXPECT_NE(testing::readFile(dir + "/prog.slb").find(";<= 0x05 0x04 0x00 0x00 >"), std::string::npos)
      << "a: 5 truncated to 1, beside b = 1; s: -4 in three bits; w: 512 truncated to 0";
}

}  // namespace
}  // namespace vorn
