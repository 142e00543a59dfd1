// #pragma config settings reach the flashable image: a C file is compiled, linked with
// the runtime and assembled by vorn -a for its device, and the configuration words are
// read back from the .hex. Settings the program does not give keep the device's erased
// value, except the watchdog, which is off unless the program sets it (gpsim's watchdog
// resets a program that runs too long under it); a wrong setting stops the compile with
// its C line.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "tests/support/hex_image.h"
#include "tests/support/program_run.h"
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
  ASSERT_TRUE(testing::programToolsPresent());
  for (const ImageCase& c : kCases) {
    SCOPED_TRACE(std::string(c.device) + ": " + c.source);
    std::string dir = testing::makeScratchDir("config-image");
    testing::writeFile(dir + "/prog.c", std::string(c.source) + "void main(void) {}\n");
    testing::ProgramSettings settings;
    settings.device = c.device;
    testing::ProgramRun program = testing::runProgram(dir, settings);
    if (program.run.error.rfind("compile: ", 0) == 0) {
      EXPECT_EQ(program.compileMessages, c.expected);
      continue;
    }
    // The image is what counts here; gpsim does not simulate every device (the p18f25k22).
    for (const char* step : {"link: ", "assemble: "})
      ASSERT_NE(program.run.error.rfind(step, 0), 0u) << program.run.error;
    EXPECT_EQ(configImage(testing::readHex(testing::readFile(dir + "/prog.hex"))), c.expected);
  }
}

// main spins for about 16 million cycles before it sets the result (j is volatile, so
// the loop runs as written): the watchdog of the erased configuration resets a p18f452
// after about 11.5 million.
TEST(ConfigSettingsImage, TheWatchdogIsOffUnlessTheSettingsSetIt) {
  ASSERT_TRUE(testing::programToolsPresent());
  for (bool watchdogOn : {false, true}) {
    SCOPED_TRACE(watchdogOn);
    std::string dir = testing::makeScratchDir("config-watchdog");
    testing::writeFile(dir + "/prog.c", std::string("#pragma config OSC = HS") + (watchdogOn ? ", WDT = ON" : "") +
                                            "\n"
                                            "unsigned char result;\n"
                                            "void main(void)\n"
                                            "{\n"
                                            "    unsigned long i;\n"
                                            "    volatile unsigned char j;\n"
                                            "    for (i = 0; i < 18000UL; i++)\n"
                                            "        for (j = 0; j < 140; j++)\n"
                                            "            ;\n"
                                            "    result = 42;\n"
                                            "}\n");
    testing::ProgramSettings settings;
    settings.cycleLimit = 30000000;
    sim::Run run = testing::runProgram(dir, settings).run;
    if (watchdogOn) {
      EXPECT_NE(run.error.find("WDT_RESET"), std::string::npos) << run.error;
      continue;
    }
    ASSERT_TRUE(run.ok()) << run.error;
    EXPECT_EQ(run.value("C18_result"), 42u);
    EXPECT_GT(run.cycles, 15000000u);
  }
}

}  // namespace
}  // namespace vorn
