// The data modules of a C file's declarations link and assemble: the file is compiled by
// vorn, linked with a hand-written main that stores into every variable, assembled by
// vorn -a and run in gpsim; the stores land where the declarations put the variables.
#include <gtest/gtest.h>

#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn {
namespace {

// main: each byte stored with movff, which reaches any bank, and a reference to each
// variable so that the linker takes its module.
std::string handWrittenMain(const std::vector<std::pair<std::string, int>>& stores) {
  std::string text = ";<+C18_main>\nC18_main\n";
  std::vector<std::string> symbols;
  for (const auto& [where, value] : stores) {
    text += "\tmovlw\t" + std::to_string(value) + "\n\tmovff\tWREG, " + where + "\n";
    const std::string symbol = where.substr(0, where.find('+'));
    if (std::find(symbols.begin(), symbols.end(), symbol) == symbols.end()) symbols.push_back(symbol);
  }
  text += "\treturn 0\n";
  for (const std::string& symbol : symbols) text += ";<?" + symbol + ">\n";
  return text + ";<->\n";
}

TEST(Declarations, StoresLandWhereTheDeclarationsPutTheVariables) {
  ASSERT_TRUE(testing::onPath("cpp") && testing::onPath("gpasm") && testing::onPath("gpsim"));
  std::string dir = testing::makeScratchDir("e2e-declarations");
  testing::writeFile(dir + "/decl.c",
                     "int a, *b, c[4];\n"
                     "unsigned char mirror@0x70;\n"
                     "long long v;\n"
                     "struct node { int v; struct node *next; } n;\n"
                     "union { char c; long l; } u@0x320;\n"
                     "typedef unsigned long word;\n"
                     "word w;\n"
                     "extern char unused;\n");
  testing::writeFile(dir + "/main.slb",
                     handWrittenMain({{"C18_a", 0x11}, {"C18_b", 0x22}, {"C18_b+1", 0x33}, {"C18_c+3", 0x44},
                                      {"C18_mirror", 0x55}, {"C18_v+3", 0x66}, {"C18_n+1", 0x77}, {"C18_n+2", 0x88},
                                      {"C18_u+1", 0x99}, {"C18_w", 0xAA}, {"C18_w+1", 0xBB}}));

  testing::Run compiled = testing::runVorn({"-p", "p18f452", "decl.c"}, dir);
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  testing::Run link = testing::runVorn({"-p", "p18f452", "-o", "prog.asm", "main.slb", "decl.slb"}, dir);
  ASSERT_EQ(link.status, 0) << link.err;
  testing::Run assembled = testing::runVorn({"-a", "-p", "p18f452", "prog.asm"}, dir);
  ASSERT_EQ(assembled.status, 0) << assembled.err << assembled.out;

  sim::Options options;
  options.until = "__halt";
  options.fills.push_back({0x000, 0x600, 0xa5});
  sim::Run run = sim::simulate(dir + "/prog.cod", options);
  ASSERT_TRUE(run.ok()) << run.error;

  EXPECT_EQ(run.address("C18_mirror"), 0x70u) << "a fixed address in the access bank";
  EXPECT_EQ(run.address("C18_u"), 0x320u) << "a fixed address in bank 3";
  EXPECT_EQ(run.value("C18_a"), 0x11u);
  EXPECT_EQ(run.value("C18_b", 2), 0x3322u);
  EXPECT_EQ(run.value("C18_c+3"), 0x44u);
  EXPECT_EQ(run.value(0x70), 0x55u);
  EXPECT_EQ(run.value("C18_v+3"), 0x66u);
  EXPECT_EQ(run.value("C18_n+1", 2), 0x8877u) << "the member next of struct node";
  EXPECT_EQ(run.value(0x321), 0x99u);
  EXPECT_EQ(run.value("C18_w", 2), 0xBBAAu);
  // The relocatable variables were cleared at start-up and do not overlap: the bytes
  // main left alone are still 0.
  EXPECT_EQ(run.value("C18_c", 3), 0u);
  EXPECT_EQ(run.value("C18_v", 3), 0u);
  EXPECT_EQ(run.value("C18_n"), 0u);
  EXPECT_FALSE(run.hasSymbol("C18_unused")) << "an extern declaration has no data module";
}

}  // namespace
}  // namespace vorn
