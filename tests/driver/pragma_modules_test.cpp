// The configuration and ID-location modules written from the pragma table.
#include <gtest/gtest.h>

#include "driver/compiler_driver.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

// Compiles an empty C file with the given pragma table already filled.
std::string compileWithPragmas(const std::map<std::string, std::string>& table) {
  std::string dir = testing::makeScratchDir("pragmas");
  std::string source = dir + "/prog.c";
  testing::writeFile(source, "\n");
  CompilerDriver d;
  const char* argv[] = {"vorn", source.c_str()};
  // An empty result means success, both here and from compile().
  EXPECT_FALSE(d.parseArguments(2, argv).has_value());
  // The table has to be filled before compile() runs, because the modules are written from it
  // during that call.
  d.pragmas = table;
  Message message = d.compile();
  EXPECT_FALSE(message.has_value()) << *message;
  return testing::readFile(dir + "/prog.slb");
}

TEST(PragmaModules, ConfigurationInNumberOrderLowBeforeHigh) {
  // The map sorts its keys as text, which puts _CONFIG2H before _CONFIG2L. The expected text has
  // 2L first, so walking the table in key order would not pass. The firstsfr entry belongs to
  // neither family and adds no line.
  std::string library = compileWithPragmas({{"_CONFIG2L", "0x1F"},
                                            {"_CONFIG1H", "0x22"},
                                            {"_CONFIG7H", "0x40"},
                                            {"_CONFIG2H", "0x0E"},
                                            {"_IDLOC3", "7"},
                                            {"_IDLOC0", "1"},
                                            {"firstsfr", "0x60"}});
  EXPECT_EQ(library,
            ";<+__config>\n"
            "\t__CONFIG _CONFIG1H, 0x22\n"
            "\t__CONFIG _CONFIG2L, 0x1F\n"
            "\t__CONFIG _CONFIG2H, 0x0E\n"
            "\t__CONFIG _CONFIG7H, 0x40\n"
            ";<->\n"
            ";<+__idlocs>\n"
            "\t__IDLOCS _IDLOC0, 1\n"
            "\t__IDLOCS _IDLOC3, 7\n"
            ";<->\n"
            "\tEND\n\n");
}

TEST(PragmaModules, NamesOutsideTheFamiliesAreNeverWritten) {
  // Numbers 0 and 8, and a suffix other than L or H, fall outside the families. With no entry left
  // to write, the module header and end lines are omitted too.
  std::string library = compileWithPragmas(
      {{"_CONFIG8L", "1"}, {"_CONFIG0L", "1"}, {"_IDLOC8", "1"}, {"_CONFIG1X", "1"}});
  EXPECT_EQ(library, "\tEND\n\n");

  // _IDLOC7 is accepted while _IDLOC8 is dropped, and the value keeps its spelling, 0x5.
  library = compileWithPragmas({{"_IDLOC7", "0x5"}, {"_IDLOC8", "1"}});
  EXPECT_EQ(library, ";<+__idlocs>\n\t__IDLOCS _IDLOC7, 0x5\n;<->\n\tEND\n\n");
}

}  // namespace
}  // namespace vorn
