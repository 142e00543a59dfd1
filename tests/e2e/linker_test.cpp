// A hand-written library linked with the installed prologue and runtime, assembled with
// plain gpasm and run in gpsim from reset: cstart clears the UDATA area, loads the init
// table and calls main, whose own result lands in RAM. RAM is filled with 0xa5 before the
// run, so a byte that start-up forgot to clear or load shows.
#include <gtest/gtest.h>

#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn {
namespace {

using Bytes = std::vector<uint8_t>;

std::string hexItem(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02x", value);
  return text;
}

// A data module as the compiler writes one: relocatable (tag IDATA or UDATA) or at a fixed
// address, with its image on data lines of up to eight items.
std::string dataModule(const std::string& name, const std::string& tag, const Bytes& image,
                       unsigned size, int fixedAddress = -1) {
  std::string text = ";\n;<+" + name + tag + ">\n";
  if (fixedAddress < 0)
    text += "\tCBLOCK\n\t" + name + ":" + std::to_string(size) + "\n\tENDC\n";
  else
    text += name + " equ " + hexItem(static_cast<unsigned>(fixedAddress)) + "\n";
  for (size_t k = 0; k < image.size(); k += 8) {
    text += ";<= ";
    for (size_t i = k; i < image.size() && i < k + 8; ++i) text += hexItem(image[i]) + " ";
    text += ">\n";
  }
  return text + ";<->\n";
}

// main adds one byte of each variable into C18_result; the user's high-priority handler
// counts the interrupt main provokes by setting the timer 0 flag itself.
const char* const kCode =
    "\n;<+C18_main> void main(void), in assembly\n"
    "C18_main\n"
    "\tmovlb\tHIGH(C18_a)\n"
    "\tmovf\tC18_a+1, W, 1\n"
    "\tmovlb\tHIGH(C18_b)\n"
    "\taddwf\tC18_b, W, 1\n"
    "\tmovlb\tHIGH(C18_big+5)\n"
    "\taddwf\tC18_big+5, W, 1\n"
    "\tmovlb\tHIGH(C18_text+9)\n"
    "\taddwf\tC18_text+9, W, 1\n"
    "\tmovlb\tHIGH(C18_table+299)\n"
    "\taddwf\tC18_table+299, W, 1\n"
    "\tmovlb\tHIGH(C18_zero+259)\n"
    "\taddwf\tC18_zero+259, W, 1\n"
    "\tmovlb\tHIGH(C18_result)\n"
    "\tmovwf\tC18_result, 1\n"
    "\tbsf\tINTCON, TMR0IE, 0\n"
    "\tbsf\tINTCON, GIE, 0\n"
    "\tbsf\tINTCON, TMR0IF, 0\n"
    "\tnop\n"
    "\tnop\n"
    "\tbcf\tINTCON, GIE, 0\n"
    "\treturn\t0\n"
    ";<?C18_a>\n;<?C18_allzero>\n;<?C18_b>\n;<?C18_big>\n;<?C18_fixed>\n;<?C18_fixz>\n"
    ";<?C18_result>\n;<?C18_table>\n;<?C18_text>\n;<?C18_zero>\n"
    ";<-> void main(void)\n"
    "\n;<+C18_hi_pri_ISR> the program's own handler\n"
    "C18_hi_pri_ISR\n"
    "\tbcf\tINTCON, TMR0IF, 0\n"
    "\tmovlb\tHIGH(C18_hits)\n"
    "\tincf\tC18_hits, F, 1\n"
    "\tretfie\t1\n"
    ";<?C18_hits>\n"
    ";<->\n";

struct Variable {
  const char* name;
  const char* tag;
  Bytes image;     // the initial value; empty for a cleared variable
  unsigned size;
  int fixedAddress;
  Bytes expected;  // RAM after start-up; empty: main's own result
};

std::vector<Variable> variables() {
  Bytes table(300);
  for (unsigned k = 0; k < table.size(); ++k) table[k] = static_cast<uint8_t>(k * 7 + 1);
  const Bytes big = {0, 0, 0, 0, 0x41, 0x42, 0x43, 0, 0, 0, 0, 0};
  const Bytes text = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  return {
      // name          tag       image         size fixed   RAM after start-up
      {"C18_a",        "|IDATA", {0, 0x22, 0x33, 0}, 4, -1,  {0, 0x22, 0x33, 0}},
      {"C18_b",        "|IDATA", {0x05},        1,   -1,    {0x05}},
      {"C18_text",     "|IDATA", text,          10,  -1,    text},   // a count past 9
      {"C18_table",    "|IDATA", table,         300, -1,    table},  // a count past 255
      {"C18_big",      "|IDATA", big,           12,  -1,    big},    // moved to UDATA
      {"C18_allzero",  "|IDATA", {0, 0},        2,   -1,    {0, 0}}, // moved to UDATA
      {"C18_zero",     "|UDATA", {},            260, -1,    Bytes(260, 0)},
      {"C18_result",   "|UDATA", {},            1,   -1,    {}},     // checked apart
      {"C18_hits",     "|UDATA", {},            1,   -1,    {}},     // checked apart
      {"C18_fixed",    "",       {0x12, 0x34},  2,   0x300, {0x12, 0x34}},
      {"C18_fixz",     "",       {0, 0},        2,   0x302, {0, 0}},
  };
}

class LinkedProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::onPath("gpasm") || !testing::onPath("gpsim"))
      GTEST_SKIP() << "gpasm and gpsim are needed";
    dir = testing::makeScratchDir("e2e-link");
    std::string library = kCode;
    for (const Variable& v : variables())
      library += dataModule(v.name, v.tag, v.image, v.size, v.fixedAddress);
    testing::writeFile(dir + "/t.slb", library + "\tEND\n\n");
    testing::Run link = testing::runVorn({"-p", "p18f452", "-o", "t.asm", "t.slb"}, dir);
    ASSERT_EQ(link.status, 0) << link.err;
    ASSERT_EQ(link.err, "");
    linked = testing::readFile(dir + "/t.asm");
  }

  std::string dir;
  std::string linked;
};

TEST_F(LinkedProgram, RunsFromResetWithEveryVariableInPlace) {
  sim::Options options;
  options.until = "__halt";
  options.fills.push_back({0x000, 0x600, 0xa5});
  sim::Run run = sim::simulate(dir + "/t.asm", options);
  ASSERT_TRUE(run.ok()) << run.error << "\n" << run.log;

  for (const Variable& v : variables()) {
    if (v.expected.empty()) continue;
    SCOPED_TRACE(v.name);
    EXPECT_EQ(run.bytes(v.name, v.size), v.expected);
  }
  EXPECT_EQ(run.byte(0x304), 0xa5) << "RAM was not filled before the run";
  // a[1] + b + big[5] + text[9] + table[299] + zero[259]
  EXPECT_EQ(run.value("C18_result"), (0x22 + 0x05 + 0x42 + 10 + ((299 * 7 + 1) & 0xff)) & 0xff);
  EXPECT_EQ(run.value("C18_hits"), 1u) << "the program's interrupt handler did not run";

  // The mostly zero variables went to the cleared area, the others stayed initialised.
  unsigned udataBegin = run.address("_UDATA_BEGIN"), udataEnd = run.address("_UDATA_END");
  for (const char* name : {"C18_big", "C18_allzero", "C18_zero"}) {
    SCOPED_TRACE(name);
    EXPECT_GE(run.address(name), udataBegin);
    EXPECT_LT(run.address(name), udataEnd);
  }
  EXPECT_GE(run.address("C18_a"), run.address("_IDATA_BEGIN"));
  EXPECT_EQ(run.address("C18_fixed"), 0x300u);
}

TEST_F(LinkedProgram, UserInterruptHandlerReplacesTheDefault) {
  size_t at = linked.find("\nC18_hi_pri_ISR\n");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(linked.find("\nC18_hi_pri_ISR\n", at + 1), std::string::npos) << "two handlers";
  const std::string userBody = "\nC18_hi_pri_ISR\n\tbcf\tINTCON, TMR0IF, 0\n\tmovlb\tHIGH(C18_hits)\n";
  EXPECT_EQ(linked.compare(at, userBody.size(), userBody), 0) << linked.substr(at, 200);
  // The low-priority handler is still the runtime's.
  EXPECT_NE(linked.find("\nC18_lo_pri_ISR\n"), std::string::npos);
}

TEST_F(LinkedProgram, InitTableRecordsTheCopiesStartUpMakes) {
  // _IDATA_BEGIN: a, b, text and table, 315 bytes; big: its middle; the fixed variables whole.
  for (const char* record : {";\n\tdb LOW(315), HIGH(315-1)+1\n\tdw _IDATA_BEGIN\n",
                             ";\n\tdb LOW(3), HIGH(3-1)+1\n\tdw C18_big+4\n\tdb 0x41,0x42,0x43,0x0\n",
                             ";\n\tdb LOW(2), HIGH(2-1)+1\n\tdw C18_fixed\n\tdb 0x12,0x34\n",
                             ";\n\tdb LOW(2), HIGH(2-1)+1\n\tdw C18_fixz\n\tdb 0x00,0x00\n"}) {
    SCOPED_TRACE(record);
    EXPECT_NE(linked.find(record), std::string::npos);
  }
  EXPECT_EQ(linked.find("C18___static_loader\n\treturn 0\n"), std::string::npos);
  EXPECT_EQ(linked.find("C18___udata_clear\n\treturn 0\n"), std::string::npos);
}

}  // namespace
}  // namespace vorn
