// A C file's configuration and ID-location pragmas reach the flashable image: compiled,
// linked with a hand-written main and the runtime, assembled by vorn -a, and the
// program still runs in gpsim under the configuration it chose.
#include <gtest/gtest.h>

#include <map>

#include "tests/support/hex_image.h"
#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn {
namespace {

TEST(PragmaImage, ConfigurationAndIdLocationsReachTheHexFile) {
  ASSERT_TRUE(testing::onPath("gpasm") && testing::onPath("gpsim"));
  std::string dir = testing::makeScratchDir("pragma-image");
  testing::writeFile(dir + "/config.h", "#pragma _IDLOC1 0x5\n");
  testing::writeFile(dir + "/prog.c",
                     "#include \"config.h\"\n"
                     "#pragma _CONFIG2H 0x0F\n"   // watchdog on, as a first value
                     "#pragma _CONFIG2H 0x00\n"   // the last value wins: watchdog off
                     "#pragma _CONFIG4L 0x81\n"
                     "#pragma _IDLOC0 0x3\n");
  testing::writeFile(dir + "/main.slb",
                     ";<+C18_main>\nC18_main\n\tmovlw\t42\n\tmovwf\tC18_result, 1\n"
                     "spin\n\tmovlw\t80\ndelay\n\tdecfsz\tWREG, F, 0\n\tbra\tdelay\n"
                     "\tincf\tC18_result+1, F, 1\n\tbnz\tspin\n"
                     "\tincf\tC18_result+2, F, 1\n\tbnz\tspin\n\treturn 0\n"
                     ";<?C18_result>\n;<->\n"
                     ";<+C18_result|UDATA>\n\tCBLOCK\n\tC18_result:3\n\tENDC\n;<->\n");

  ASSERT_EQ(testing::runVorn({"-p", "p18f452", "prog.c"}, dir).status, 0);
  testing::Run link = testing::runVorn({"-p", "p18f452", "-o", "prog.asm", "main.slb", "prog.slb"}, dir);
  ASSERT_EQ(link.status, 0) << link.err;
  testing::Run assemble = testing::runVorn({"-a", "-p", "p18f452", "prog.asm"}, dir);
  ASSERT_EQ(assemble.status, 0) << assemble.err;

  std::map<unsigned long, int> image = testing::readHex(testing::readFile(dir + "/prog.hex"));
  EXPECT_EQ(image[0x300003], 0x00);  // CONFIG2H
  EXPECT_EQ(image[0x300006], 0x81);  // CONFIG4L
  EXPECT_EQ(image[0x200000], 0x03);  // IDLOC0
  EXPECT_EQ(image[0x200001], 0x05);  // IDLOC1, from the included header

  // 65536 rounds of a 240-cycle delay, about 16 million cycles: under the erased
  // configuration the watchdog resets a p18f452 after about 11.5 million.
  sim::Options options;
  options.until = "__halt";
  options.cycleLimit = 30000000;
  sim::Run run = sim::simulate(dir + "/prog.cod", options);
  ASSERT_TRUE(run.ok()) << run.error;
  EXPECT_EQ(run.value("C18_result"), 42u);
  EXPECT_GT(run.cycles, 15000000u);
}

}  // namespace
}  // namespace vorn
