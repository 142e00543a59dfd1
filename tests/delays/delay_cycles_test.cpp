// Delays measured in gpsim: C programs that vorn compiles, links and assembles, each
// statement between two labels of inline assembly; the cycles from one label to the
// next are the statement's. __delay for counts from 0 to past the fourth loop level,
// __delay_us and __delay_ms of <xc.h> at two oscillator frequencies (one that rounds)
// and on two devices with their own registers, the <delay.h> functions, and a delay in
// main that an interrupt handler which delays too interrupts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn {
namespace {

struct Row {
  std::string statement;
  uint64_t cycles;
};

std::string label(size_t k) { return "T_" + std::to_string(k); }

// prog.c: the prelude, then main with the statements between the labels T_0, T_1, ...
std::string program(const std::string& prelude, const std::vector<Row>& rows) {
  std::string text = prelude + "\nvoid main(void) {\n";
  for (size_t k = 0; k < rows.size(); ++k)
    text += "  __asm__(\"" + label(k) + "\");\n  " + rows[k].statement + "\n";
  return text + "  __asm__(\"" + label(rows.size()) + "\");\n}\n";
}

// gpsim's runs from reset to each label; empty when a step failed.
std::vector<sim::Run> runsToLabels(const std::string& source, size_t labels, uint64_t limit,
                                   const std::string& device = "p18f452") {
  const std::string dir = testing::makeScratchDir("delays");
  testing::writeFile(dir + "/prog.c", source);
  const testing::Run compiled = testing::runVorn({"-p", device, "prog.c"}, dir);
  EXPECT_EQ(compiled.status, 0) << compiled.err;
  EXPECT_EQ(compiled.err, "");
  const testing::Run linked = testing::runVorn({"-p", device, "-o", "prog.asm", "prog.slb"}, dir);
  EXPECT_EQ(linked.status, 0) << linked.err;
  const testing::Run assembled = testing::runVorn({"-a", "-p", device, "prog.asm"}, dir);
  EXPECT_EQ(assembled.status, 0) << assembled.err;
  if (compiled.status != 0 || linked.status != 0 || assembled.status != 0) return {};
  std::vector<sim::Run> runs;
  for (size_t k = 0; k < labels; ++k) {
    sim::Options options;
    options.until = label(k);
    options.cycleLimit = limit;
    runs.push_back(sim::simulate(dir + "/prog.cod", options));
    EXPECT_TRUE(runs.back().ok()) << label(k) << ": " << runs.back().error;
    if (!runs.back().ok()) return {};
  }
  return runs;
}

void expectCycles(const std::string& prelude, const std::vector<Row>& rows, uint64_t limit) {
  if (!testing::onPath("gpasm") || !testing::onPath("gpsim") || !testing::onPath("cpp"))
    GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const std::vector<sim::Run> at = runsToLabels(program(prelude, rows), rows.size() + 1, limit);
  ASSERT_EQ(at.size(), rows.size() + 1);
  for (size_t k = 0; k < rows.size(); ++k)
    EXPECT_EQ(at[k + 1].cycles - at[k].cycles, rows[k].cycles) << rows[k].statement;
}

TEST(DelayCycles, DelayIsExact) {
  std::vector<Row> rows;
  for (uint64_t n : {0, 1, 2, 3, 4, 5, 6, 100, 767, 768, 769, 770, 771, 772, 773, 774, 1000, 1542, 1543,
                     65535, 197377, 197380, 197381, 197382, 394761, 1000000, 5000000, 50529284, 50529285})
    rows.push_back({"__delay(" + std::to_string(n) + "UL);", n});
  expectCycles("", rows, 120000000);
}

TEST(DelayCycles, TimesAtTwoFrequencies) {
  // 64 MHz: 16 cycles a microsecond.
  expectCycles("#define _XTAL_FREQ 64000000UL\n#include <xc.h>\n",
               {{"__delay_us(1);", 16}, {"__delay_us(250);", 4000}, {"__delay_ms(1);", 16000},
                {"__delay_ms(300);", 4800000}, {"__delay_us(0);", 0}},
               20000000);
  // 3.579545 MHz: 894886.25 cycles a second, rounded up.
  expectCycles("#define _XTAL_FREQ 3579545\n#include <xc.h>\n",
               {{"__delay_us(1);", 1}, {"__delay_us(3);", 3}, {"__delay_us(100);", 90},
                {"__delay_ms(1);", 895}, {"__delay_ms(1000);", 894887}},
               20000000);
}

TEST(DelayCycles, XcProgramsRunOnTheDeviceOfP) {
  if (!testing::onPath("gpasm") || !testing::onPath("gpsim") || !testing::onPath("cpp"))
    GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  struct Device {
    const char* name;
    const char* frequency;
    uint64_t cycles;  // of __delay_ms(1)
  };
  for (const Device& d : {Device{"p18f452", "20000000", 5000}, Device{"p18f4550", "48000000UL", 12000}}) {
    SCOPED_TRACE(d.name);
    const std::string source = std::string("#define _XTAL_FREQ ") + d.frequency +
                               "\n#include <xc.h>\nvoid main(void) {\n  TRISB = 0;\n  LATB = 0x5a;\n"
                               "  __asm__(\"T_0\");\n  __delay_ms(1);\n  __asm__(\"T_1\");\n}\n";
    const std::vector<sim::Run> at = runsToLabels(source, 2, 100000, d.name);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[1].cycles - at[0].cycles, d.cycles);
    EXPECT_EQ(at[1].value(0xf8a), 0x5au) << "LATB";
    EXPECT_EQ(at[1].value(0xf93), 0u) << "TRISB";
  }
}

TEST(DelayCycles, DelayFunctionsTakeTheirMultiple) {
  // The call counts from the push of n to its removal after the return; the constants 0
  // and 255 are pushed by one clrf or setf, a cycle less than any other byte.
  expectCycles("#include <delay.h>\nunsigned char g = 3;\n",
               {{"delay10tcy(1);", 10}, {"delay10tcy(2);", 20}, {"delay10tcy(255);", 2549},
                {"delay10tcy(0);", 2559}, {"delay10tcy(g);", 30}, {"delay100tcy(1);", 100},
                {"delay100tcy(7);", 700}, {"delay100tcy(0);", 25599}, {"delay1ktcy(3);", 3000},
                {"delay10ktcy(2);", 20000}, {"delay100ktcy(1);", 100000}, {"delay1mtcy(2);", 2000000},
                {"delay1ktcy(g);", 3000}},
               20000000);
}

TEST(DelayCycles, AnInterruptHandlerThatDelaysLeavesMainsDelayWhole) {
  if (!testing::onPath("gpasm") || !testing::onPath("gpsim") || !testing::onPath("cpp"))
    GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  // Timer 0 interrupts every 65536 cycles; the handler delays 1000 cycles in the same
  // registers as main's delay (W, R0+0). Main's delay takes its own cycles and each
  // interrupt's: the handler's 1000, its entry, saves and return.
  const std::string source =
      "#include <p18f452.h>\n"
      "unsigned char ticks;\n"
      "__interrupt__ void hi_pri_ISR(void) {\n"
      "  INTCON = INTCON & ~TMR0IF_MASK;\n"
      "  ticks++;\n"
      "  __delay(1000);\n"
      "}\n"
      "void main(void) {\n"
      "  T0CON = TMR0ON_MASK | T08BIT_MASK | T0PS2_MASK | T0PS1_MASK | T0PS0_MASK;\n"
      "  INTCON = GIEH_MASK | TMR0IE_MASK;\n"
      "  __asm__(\"T_0\");\n"
      "  __delay(1000000UL);\n"
      "  __asm__(\"T_1\");\n"
      "  INTCON = 0;\n"
      "}\n";
  const std::vector<sim::Run> at = runsToLabels(source, 2, 5000000);
  ASSERT_EQ(at.size(), 2u);
  const uint64_t ticks = at[1].value("C18_ticks");
  EXPECT_GE(ticks, 14u);
  const uint64_t spent = at[1].cycles - at[0].cycles;
  EXPECT_GE(spent, 1000000 + ticks * 1000);
  EXPECT_LE(spent, 1000000 + ticks * 1100) << ticks << " interrupts";
}

}  // namespace
}  // namespace vorn
