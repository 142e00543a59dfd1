// An interrupt may land anywhere in the code it interrupts and must change nothing that
// code holds: interrupt_context.c sweeps a timer interrupt over every instruction of its
// loop body while that body checks 16- and 32-bit arithmetic, a table switch and a call
// through a pointer, and the handler does the same kinds of work; also with the locals
// of both beyond PLUSW0's reach, reached through FSR2.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

struct Instruction {
  unsigned address;
  std::string text;
};

// The instructions of one function in a gpasm listing, from its label to the next label
// that is not one of its own (L18_<name>_...). Jump-table words are data; the
// instructions after a section turns the global enables off, up to the one that turns
// them on again, can never be interrupted and are left out.
std::vector<Instruction> interruptibleInstructions(const std::string& listing, const std::string& name) {
  const std::regex label(R"(^(?:[0-9A-F]{6})?\s+\d{5} (\w+))");
  const std::regex instruction(R"(^([0-9A-F]{6}) [0-9A-F]{4}(?: [0-9A-F]{4})?\s+(?:\d{5}|M)\s+(.*)$)");
  std::vector<Instruction> list;
  bool inside = false;
  bool enablesOff = false;
  std::istringstream lines(listing);
  std::string line;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, m, label)) {
      const std::string word = m[1];
      if (word == "C18_" + name) {
        inside = true;
      } else if (inside && word.rfind("L18_" + name + "_", 0) != 0) {
        break;
      }
    }
    if (!inside || !std::regex_match(line, m, instruction)) continue;
    const std::string text = m[2];
    if (text.rfind("dw", 0) == 0) continue;
    if (enablesOff) {
      if (text.find("iorwf INTCON") != std::string::npos) enablesOff = false;
      continue;
    }
    if (text.find("andwf INTCON") != std::string::npos) enablesOff = true;
    list.push_back({static_cast<unsigned>(std::stoul(m[1].str(), nullptr, 16)), text});
  }
  return list;
}

// What the handler leaves in hsum after `count` runs, computed on the host.
uint16_t handlerSum(unsigned count) {
  uint16_t sum = 0;
  unsigned select = 0;
  for (unsigned n = 0; n < count; ++n) {
    switch (select) {
      case 0: sum = sum * 3; break;
      case 1: sum = sum / 7; break;
      case 2: sum = sum + 1000; break;
      case 3: sum = sum ^ 0x5a5a; break;
      case 4: sum = sum % 1013; break;
      case 5: sum = sum * sum; break;
      case 6: sum = sum - 77; break;
      case 7: sum = sum >> 3; break;
      case 8: sum = sum << 2; break;
      default: sum = sum + 1; break;
    }
    select = select == 9 ? 0 : select + 1;
    sum = static_cast<uint16_t>(sum + sum + 12345);
  }
  return sum;
}

// The handler once with a call of a C function (it saves everything) and once with
// runtime routines only (it saves what they change); and the latter with far frames.
struct Variant {
  bool callsAFunction;
  bool farFrames;
};
class InterruptContext : public ::testing::TestWithParam<Variant> {};

TEST_P(InterruptContext, AnInterruptAnywhereInTheLoopChangesNothingItComputes) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const bool callsAFunction = GetParam().callsAFunction;
  const std::string dir = testing::makeScratchDir("interrupt-context");
  testing::writeFile(dir + "/prog.c", std::string(callsAFunction ? "#define HANDLER_CALLS_A_FUNCTION\n" : "") +
                                          (GetParam().farFrames ? "#define FAR_FRAMES\n" : "") +
                                          testing::readFile(testing::programSource() + "/interrupt_context.c"));
  testing::ProgramSettings settings;
  settings.cycleLimit = 400000000;
  const testing::ProgramRun program = testing::runProgram(dir, settings);
  const sim::Run& run = program.run;
  ASSERT_TRUE(run.ok()) << run.error;
  EXPECT_EQ(program.compileMessages, "");
  const std::string library = testing::readFile(dir + "/prog.slb");
  const std::string handler = library.substr(library.find(";<+C18_hi_pri_ISR>"));
  EXPECT_EQ(handler.find("movff R0+31,PREINC0") < handler.find(";<->"), callsAFunction)
      << "everything is saved exactly when the handler calls a function";
  const std::string work = library.substr(library.find(";<+C18_work>"));
  for (const std::string& code : {handler.substr(0, handler.find(";<->")), work.substr(0, work.find(";<->"))})
    EXPECT_EQ(code.find("movwf FSR2H,0") != std::string::npos, GetParam().farFrames)
        << "FSR2 reaches the locals exactly when they lie beyond PLUSW0's reach";

  EXPECT_EQ(run.value("C18_errors"), 0u) << "results of main's loop changed by the interrupt";
  const unsigned handled = static_cast<unsigned>(run.value("C18_handled", 2));
  EXPECT_GT(handled, 20000u) << "the timer interrupted most passes";
  EXPECT_GT(run.value("C18_outside", 2), 1000u) << "and landed in the runtime routines too";
  EXPECT_EQ(run.value("C18_hsum", 2), handlerSum(handled)) << "the handler's own results";

  const std::vector<Instruction> body = interruptibleInstructions(testing::readFile(run.listing), "work");
  ASSERT_GT(body.size(), 200u) << "work() not found in the listing";
  const std::vector<uint8_t> hit = run.bytes("C18_hit", 128);
  for (const Instruction& i : body) {
    ASSERT_GE(i.address, 0x2000u);
    const unsigned word = (i.address - 0x2000) / 2;
    ASSERT_LT(word / 8, hit.size());
    EXPECT_TRUE(hit[word / 8] >> (word % 8) & 1) << "never interrupted at 0x" << std::hex << i.address << " "
                                                 << i.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Handler, InterruptContext,
                         ::testing::Values(Variant{true, false}, Variant{false, false}, Variant{false, true}),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                           return info.param.callsAFunction ? "CallingAFunction"
                                  : info.param.farFrames    ? "WithFarFrames"
                                                            : "WithRuntimeRoutinesOnly";
                         });

}  // namespace
}  // namespace vorn
