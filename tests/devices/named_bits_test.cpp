// The REGISTERbits unions of the installed headers: a program that writes and reads
// special registers through the names of their bits computes in gpsim what it should,
// with and without the optimiser, and a 1-bit store of a constant is one bsf or bcf of
// the register, through the access bank or with its bank selected.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

const std::string kSource = std::string(VORN_SOURCE_DIR) + "/tests/devices";

TEST(NamedBits, ReachTheirRegistersInGpsim) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const std::vector<std::pair<std::string, uint64_t>> expected = {
      {"C18_tris_after", 0xf6}, {"C18_lat_set", 0x09},   {"C18_pin_high", 1},        {"C18_port_field", 0x09},
      {"C18_lat_cleared", 0x08}, {"C18_pin_low", 0},     {"C18_t0con_after", 0x4d}, {"C18_prescaler", 5},
      {"C18_flag_before", 0},   {"C18_flag_seen", 1},    {"C18_alternate_seen", 1}, {"C18_flag_cleared", 0},
      {"0xf93", 0xf6},  // TRISB
      {"0xf8a", 0x08},  // LATB
      {"0xfd5", 0x4d},  // T0CON, the timer stopped again
  };
  for (const char* environment : {"", "VORN_NO_OPTIMIZE=1"}) {
    SCOPED_TRACE(*environment ? environment : "optimised");
    const std::string dir = testing::makeScratchDir("named-bits");
    testing::writeFile(dir + "/prog.c", testing::readFile(kSource + "/named_bits.c"));
    testing::ProgramSettings settings;
    if (*environment) settings.environment.push_back(environment);
    const testing::ProgramRun program = testing::runProgram(dir, settings);
    ASSERT_TRUE(program.run.ok()) << program.run.error;
    EXPECT_EQ(program.compileMessages, "");
    for (const auto& [where, value] : expected) EXPECT_EQ(program.run.value(where), value) << where;
    EXPECT_EQ(program.run.value("0xff2") & 0x04, 0u) << "INTCON's TMR0IF cleared";
    const uint64_t polls = program.run.value("C18_polls", 2);
    EXPECT_TRUE(polls > 5 && polls < 256) << polls << " polls of a flag set after 256 cycles";
  }
}

// The lines of the linked program from `label` up to its return, without the comments
// that quote the source.
std::string functionText(const std::string& linked, const std::string& label) {
  std::istringstream lines(linked.substr(linked.find("\n" + label + "\n") + 1));
  std::string text, line;
  while (std::getline(lines, line)) {
    if (line.rfind(";", 0) == 0) continue;
    text += line + "\n";
    if (line.rfind("\treturn", 0) == 0) break;
  }
  return text;
}

TEST(NamedBits, AConstantIntoOneBitIsOneBitInstruction) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  struct Case {
    const char* device;
    const char* body;
    const char* main;  // the linked main
  };
  const Case cases[] = {
      {"p18f452", "LATBbits.LATB0 = 1;\n  TRISBbits.TRISB7 = 0;\n",
       "C18_main\n"
       "\tbsf C18_LATBbits+0,0,0\n"
       "\tbcf C18_TRISBbits+0,7,0\n"
       "L18_main_0\n"
       "\treturn 0\n"},
      // ANSELA at 0xf38, below the access bank's special registers (from 0xf60)
      {"p18f26k22", "ANSELAbits.ANSA0 = 0;\n",
       "C18_main\n"
       "\tmovlb HIGH ( C18_ANSELAbits+0 ) \n"
       "\tbcf C18_ANSELAbits+0,0,1\n"
       "L18_main_0\n"
       "\treturn 0\n"},
  };
  for (const Case& c : cases) {
    for (const char* environment : {"", "VORN_NO_OPTIMIZE=1"}) {
      SCOPED_TRACE(std::string(c.device) + " " + environment);
      const std::string dir = testing::makeScratchDir("one-bit");
      testing::writeFile(dir + "/prog.c",
                         "#include <" + std::string(c.device) + ".h>\nvoid main(void) {\n  " + c.body + "}\n");
      testing::ProgramSettings settings;
      settings.device = c.device;
      if (*environment) settings.environment.push_back(environment);
      const testing::ProgramRun program = testing::runProgram(dir, settings);
      ASSERT_TRUE(program.run.ok()) << program.run.error;
      EXPECT_EQ(functionText(testing::readFile(dir + "/prog.asm"), "C18_main"), c.main);
    }
  }
}

}  // namespace
}  // namespace vorn
