// Pragmas of a real C file reach the configuration and ID-location modules: the file is
// compiled by the built vorn, through GNU cpp, into a .slb.
#include <gtest/gtest.h>

#include "tests/support/testing.h"

namespace vorn {
namespace {

TEST(PragmaCompile, ConfigurationAndIdLocationsFromTheSource) {
  if (!testing::onPath("cpp")) GTEST_SKIP() << "cpp is not installed";
  std::string dir = testing::makeScratchDir("pragma_compile");
  // One pragma comes from an included header, one is given twice, and the names
  // outside the two families (_CONFIG8L, _IDLOC8) must never be written.
  testing::writeFile(dir + "/fuses.h", "#pragma _CONFIG1H 0x22\n");
  testing::writeFile(dir + "/prog.c",
                     "#pragma _CONFIG2L 0x1E\r\n"
                     "#include \"fuses.h\"\n"
                     "#pragma _CONFIG8L 0x01\n"
                     "#pragma _IDLOC0 1\n"
                     "#pragma _IDLOC8 2\n"
                     "#pragma _CONFIG2L 0x1F\n"
                     "extern char c;\n");
  testing::Run run = testing::runVorn({"prog.c"}, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(testing::exists(dir + "/prog.c.c")) << "the intermediate file stays";
  EXPECT_EQ(testing::readFile(dir + "/prog.slb"),
            ";<+__config>\n"
            "\t__CONFIG _CONFIG1H, 0x22\n"
            "\t__CONFIG _CONFIG2L, 0x1F\n"
            ";<->\n"
            ";<+__idlocs>\n"
            "\t__IDLOCS _IDLOC0, 1\n"
            ";<->\n"
            "\tEND\n\n");
}

}  // namespace
}  // namespace vorn
