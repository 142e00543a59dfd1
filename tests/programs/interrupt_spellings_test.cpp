// Interrupt handlers named freely reach their vectors through the other PIC18 compilers'
// spellings: interrupt_priorities.c, its two handlers renamed and written in each
// spelling, takes timer interrupts in both vectors in gpsim, with the optimiser and
// without it, and the address of each handler is the entry its vector's goto reaches.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/support/program_run.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

struct Spelling {
  const char* high;  // the head of timer 0's handler
  const char* low;   // the head of timer 1's handler
};
constexpr Spelling kSpellings[] = {
    {"void __interrupt() timer0_tick(void)",              "void __interrupt(low_priority) timer1_tick(void)"},
    {"void __interrupt(high_priority) timer0_tick(void)", "void timer1_tick(void) __interrupt(2)"},
    {"void timer0_tick(void) __interrupt(1)",             "__interrupt(low_priority) void timer1_tick(void)"},
};

// interrupt_priorities.c with its handlers' heads replaced, and main first taking the
// handlers' addresses.
std::string spelled(const Spelling& spelling) {
  std::string text = testing::readFile(testing::programSource() + "/interrupt_priorities.c");
  const std::pair<std::string, std::string> replacements[] = {
      {"__interrupt__ void hi_pri_ISR(void)", spelling.high},
      {"__interrupt__ void lo_pri_ISR(void)", spelling.low},
      {"void main(void) {\n",
       "u16 high_entry, low_entry;\nvoid main(void) {\n"
       "  high_entry = (u16)&timer0_tick;\n  low_entry = (u16)&timer1_tick;\n"},
  };
  for (const auto& [from, to] : replacements) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

TEST(InterruptSpellings, HandlersNamedFreelyTakeTheTimerInterruptsOfTheirVectors) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  for (const Spelling& spelling : kSpellings) {
    for (const bool optimized : {true, false}) {
      const std::string what = std::string(spelling.high) + " / " + spelling.low + (optimized ? "" : ", unoptimized");
      const std::string dir = testing::makeScratchDir("spelling");
      testing::writeFile(dir + "/prog.c", spelled(spelling));
      testing::ProgramSettings settings;
      if (!optimized) settings.environment.push_back("VORN_NO_OPTIMIZE=1");
      const testing::ProgramRun result = testing::runProgram(dir, settings);
      const sim::Run& run = result.run;
      ASSERT_TRUE(run.ok()) << what << ": " << run.error;
      EXPECT_EQ(result.compileMessages, "") << what;
      EXPECT_EQ(run.value("C18_low_seen"), 2u) << what << ": main waits for two of timer 1";
      EXPECT_EQ(run.value("C18_high_enough"), 1u) << what << ": timer 0 ran 16 to 18 times meanwhile";
      EXPECT_EQ(run.value("C18_sum_agrees"), 1u) << what << ": main's sum undisturbed";
      EXPECT_EQ(run.value("C18_high_entry", 2), run.address("C18_hi_pri_ISR")) << what;
      EXPECT_EQ(run.value("C18_low_entry", 2), run.address("C18_lo_pri_ISR")) << what;
    }
  }
}

}  // namespace
}  // namespace vorn
