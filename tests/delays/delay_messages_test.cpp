// The compile's messages for delays it cannot generate, <xc.h> and <pic18fregs.h> taking
// the header of the device of -p (a register only one of two devices has), and the
// #error of a device without a header.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/testing.h"

namespace vorn {
namespace {

// Exit status and complete error output of one compile.
struct Compiled {
  int status;
  std::string err;
};

// Compiles the source as prog.c inside a scratch directory and names it without a path, so
// messages begin with "prog.c:" wherever that directory lies.
Compiled compile(const std::string& source, const std::string& device = "p18f452") {
  const std::string dir = testing::makeScratchDir("delay_messages");
  testing::writeFile(dir + "/prog.c", source);
  const testing::Run run = testing::runVorn({"-p", device, "prog.c"}, dir);
  return {run.status, run.err};
}

// The whole error output is compared, including the closing count of errors, so a follow-up parse
// error counts as part of the expected result.
TEST(DelayMessages, Golden) {
  if (!testing::onPath("cpp")) GTEST_SKIP() << "needs cpp";
  struct Row {
    const char* what;
    const char* source;
    const char* err;
  };
  // Two rows rest on arithmetic. 3000000000 without a suffix wraps to 3000000000 - 4294967296 =
  // -1294967296, the number in its message. At 64 MHz a millisecond is 16000 cycles, so 300000 of
  // them make 4800000000, above the 32-bit limit of 4294967295.
  const Row rows[] = {
      {"no _XTAL_FREQ", "#include <xc.h>\nvoid main(void) { __delay_ms(10); }\n",
       "prog.c:2: error: __delay_ms needs _XTAL_FREQ, the oscillator frequency in Hz: define it before the "
       "call (#define _XTAL_FREQ 20000000).\n1 error.\n"},
      {"a count that is no constant", "unsigned char n;\nvoid main(void) { __delay(n); }\n",
       "prog.c:2: error: __delay takes a constant number of instruction cycles.\n1 error.\n"},
      {"microseconds that are no constant",
       "#define _XTAL_FREQ 4000000\n#include <xc.h>\nunsigned char n;\nvoid main(void) {\n  __delay_us(n);\n}\n",
       "prog.c:5: error: __delay_us takes a constant number of microseconds.\n1 error.\n"},
      {"a negative count", "void main(void) { __delay(-5); }\n",
       "prog.c:1: error: __delay takes a count from 0 up, not -5 (a constant above 2147483647 needs its "
       "suffix: 3000000000UL).\n1 error.\n"},
      {"a large count without its suffix", "void main(void) { __delay(3000000000); }\n",
       "prog.c:1: error: __delay takes a count from 0 up, not -1294967296 (a constant above 2147483647 needs "
       "its suffix: 3000000000UL).\n1 error.\n"},
      {"more cycles than a delay has",
       "#define _XTAL_FREQ 64000000UL\n#include <xc.h>\nvoid main(void) { __delay_ms(300000UL); }\n",
       "prog.c:3: error: __delay_ms(300000) at _XTAL_FREQ 64000000 is 4800000000 cycles, more than the "
       "4294967295 of one delay.\n1 error.\n"},
      {"a frequency that is no constant", "unsigned long f;\nvoid main(void) { __vorn_delay_us(f, 3); }\n",
       "prog.c:2: error: _XTAL_FREQ of __delay_us is not a constant number of Hz above 0.\n1 error.\n"},
      {"no count", "void main(void) { __delay(); }\n",
       "prog.c:1: error: __delay needs a count of instruction cycles.\nprog.c:1: error: Missing } \n2 errors.\n"},
      {"no parenthesis", "void main(void) {\n  __delay 5;\n}\n",
       "prog.c:2: error: Missing '(' after __delay.\nprog.c:2: error: Missing } \n"
       "prog.c:3: error: Parse error before \"}\".\n3 errors.\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Compiled c = compile(row.source);
    // Each row must fail the compile, not merely print a message.
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.err, row.err);
  }
}

// The same source is compiled for different devices, so a change in the result can only come from
// the register header that -p selects.
TEST(DeviceSelection, XcAndPic18fregsIncludeTheHeaderOfTheDevice) {
  if (!testing::onPath("cpp")) GTEST_SKIP() << "needs cpp";
  // UCON, the USB control register, is on the p18f4550 and the p18f2550, not the p18f452.
  const std::string usb = "void main(void) { UCON = 0; TRISB = 0; PORTB = 1; }\n";
  for (const char* header : {"xc.h", "pic18fregs.h"}) {
    SCOPED_TRACE(header);
    const std::string source = std::string("#include <") + header + ">\n" + usb;
    const Compiled on4550 = compile(source, "p18f4550");
    EXPECT_EQ(on4550.status, 0) << on4550.err;
    EXPECT_EQ(on4550.err, "");
    EXPECT_EQ(compile(source, "p18f2550").status, 0);
    const Compiled on452 = compile(source, "p18f452");
    EXPECT_EQ(on452.status, 1);
    // The undefined symbol also upsets the parser, which adds a second error, hence the count of
    // 2.
    EXPECT_EQ(on452.err, "prog.c:2: error: Undefined symbol 'UCON'.\nprog.c:2: error: Missing } \n2 errors.\n");
    // The counterpart on the p18f452: TRISB alone compiles without a message, so the failure above
    // comes from UCON and not from the header.
    EXPECT_EQ(compile(std::string("#include <") + header + ">\nvoid main(void) { TRISB = 0; }\n").err, "");
  }
}

// The error comes from the preprocessor, through the #error in the device header, and must still
// end the compile with status 1.
TEST(DeviceSelection, AnUnknownDeviceIsAnError) {
  if (!testing::onPath("cpp")) GTEST_SKIP() << "needs cpp";
  const Compiled c = compile("#include <xc.h>\nvoid main(void) { }\n", "p18f999");
  EXPECT_EQ(c.status, 1);
  // Only the end of the output is compared exactly. What precedes it holds the header's full path,
  // which depends on where the source tree lies and is searched for separately.
  const std::string line =
      "error: #error \"no device header for the device of -p: vorn's include folder has a p18*.h for each "
      "device it knows\"\nPreprocessing error - return code 1\n";
  EXPECT_NE(c.err.find(VORN_ROOT "/include/_vorn_device.h:"), std::string::npos) << c.err;
  // Has to stop the test when the output is too short: the unsigned subtraction in the next line
  // would wrap around and substr would throw.
  ASSERT_GE(c.err.size(), line.size());
  EXPECT_EQ(c.err.substr(c.err.size() - line.size()), line);
}

}  // namespace
}  // namespace vorn
