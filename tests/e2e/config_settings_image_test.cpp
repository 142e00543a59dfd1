// #pragma config settings reach the flashable image: a C file is compiled, linked with
// the runtime and assembled by vorn -a for its device, and the configuration words are
// read back from the .hex. Settings the program does not give keep the device's erased
// value, except the watchdog, which is off unless the program sets it; a wrong setting
// stops the compile with its C line.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "tests/support/hex_image.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

struct ImageCase {
  const char* device;
  const char* source;  // the C file, before "void main(void) {}"
  // The bytes at 0x300000 ... 0x30000D ("--" for none), or the compile's messages.
  const char* expected;
};

// The images are those gpasm writes for the same settings given by hand as CONFIG lines.
const ImageCase kCases[] = {
    {"p18f452", "#pragma config OSC = HS, WDT = OFF, LVP = OFF\n",
     "-- 22 0F 0E -- 01 81 -- 0F C0 0F E0 0F 40"},
    // The watchdog off without being named; a setting repeated with its value in another case.
    {"p18f452", "#pragma config OSC = HS\n#pragma config lvp = off, osc = hs\n",
     "-- 22 0F 0E -- 01 81 -- 0F C0 0F E0 0F 40"},
    {"p18f452", "#pragma config WDTPS = 32, WDT = ON\n", "-- 27 0F 0B -- 01 85 -- 0F C0 0F E0 0F 40"},
    {"p18f4520",
     "#pragma config OSC = INTIO67, MCLRE = OFF, PBADEN = OFF\n"
     "#pragma config XINST = OFF, LVP = OFF, WDTPS = 256\n",
     "-- 08 1F 10 -- 01 81 -- 0F C0 0F E0 0F 40"},
    {"p18f4520", "#pragma config WDT = ON\n", "-- 07 1F 1F -- 83 85 -- 0F C0 0F E0 0F 40"},
    // The watchdog setting is WDTEN on this device.
    {"p18f25k22", "#pragma config FOSC = INTIO67, PLLCFG = ON, MCLRE = INTMCLR\n",
     "-- 38 1F 3C -- 3F 85 -- 0F C0 0F E0 0F 40"},
    {"p18f25k22", "#pragma config WDTEN = SWON, WDTPS = 1\n", "-- 25 1F 02 -- BF 85 -- 0F C0 0F E0 0F 40"},
    {"p18f452",
     "\n#pragma config OSC = HS, WDT = OFF\n#pragma config OSC = XT\n",
     "prog.c:3: error: Configuration setting OSC = XT contradicts OSC = HS given before.\n1 error.\n"},
    {"p18f25k22", "#pragma config WDT = OFF\n",
     "prog.c:1: error: Unknown configuration setting 'WDT' of the p18f25k22 (gpasm -p18f25k22 -s lists "
     "them).\n1 error.\n"},
    {"p18f4520", "#pragma config LVP = OFF\n#pragma _CONFIG2H _WDT_OFF_2H\n",
     "prog.c:2: error: #pragma _CONFIG2H cannot be mixed with #pragma config in one program (gpasm takes "
     "CONFIG or __CONFIG lines, not both).\n1 error.\n"},
};

std::string configImage(const std::map<unsigned long, int>& image) {
  std::string text;
  for (unsigned long address = 0x300000; address <= 0x30000D; ++address) {
    if (!text.empty()) text += ' ';
    auto found = image.find(address);
    char byte[3] = "--";
    if (found != image.end()) std::snprintf(byte, sizeof byte, "%02X", static_cast<unsigned>(found->second));
    text += byte;
  }
  return text;
}

TEST(ConfigSettingsImage, SettingsReachTheConfigurationWordsOfEachDevice) {
  ASSERT_TRUE(testing::onPath("gpasm") && testing::onPath("cpp"));
  for (const ImageCase& c : kCases) {
    SCOPED_TRACE(std::string(c.device) + ": " + c.source);
    std::string dir = testing::makeScratchDir("config-image");
    testing::writeFile(dir + "/prog.c", std::string(c.source) + "void main(void) {}\n");
    testing::Run compile = testing::runVorn({"-p", c.device, "prog.c"}, dir);
    if (compile.status != 0) {
      EXPECT_EQ(compile.err, c.expected);
      continue;
    }
    testing::Run link = testing::runVorn({"-p", c.device, "-o", "prog.asm", "prog.slb"}, dir);
    ASSERT_EQ(link.status, 0) << link.err;
    testing::Run assemble = testing::runVorn({"-a", "-p", c.device, "prog.asm"}, dir);
    ASSERT_EQ(assemble.status, 0) << assemble.err;
    EXPECT_EQ(configImage(testing::readHex(testing::readFile(dir + "/prog.hex"))), c.expected);
  }
}

}  // namespace
}  // namespace vorn
