// The cycles of switch dispatch in gpsim, from the selector in R (RL for a byte) to the
// first instruction of the case taken, for byte, 2-byte and 4-byte selectors. A byte
// selector's figures are those of the dispatch as it always was, so a change that slows
// it fails here; a wider selector used to be dispatched on its low byte by that same
// code (computing the wrong case for values that differ above it), and its figures show
// what telling them apart costs. docs/runtime.md gives the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/generated_program.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

using e2e::function;
using e2e::GeneratedProgram;
using e2e::Library;
using e2e::move;
using e2e::uninitialised;
using testing::sized;
using testing::texted;
using testing::typeOf;

constexpr unsigned kSelectorAddress = 0x300;  // a fixed address: no start-up code touches it

struct Probe {
  uint32_t value;     // the selector
  const char* taken;  // the case label's suffix: the value, or "default"
  unsigned cycles;
};

struct Row {
  const char* what;
  int width;                     // of the selector, in bytes
  std::vector<uint32_t> cases;   // in body order: the first one's code comes first
  std::vector<Probe> probes;
};

uint32_t kindOfWidth(int width) {
  return width == 1 ? kindUnsignedChar : width == 2 ? kindUnsignedLong : kindUnsignedLong32;
}

// f: the selector loaded into R, the start label, the dispatch, then one body per case
// storing its position into out.
std::vector<AbstractInstr> dispatchFunction(const Row& row, const Centity& selector, const Centity& out) {
  const std::string prefix = "L18_e2e_sw_case";
  std::vector<AbstractInstr> body;
  if (row.width == 1) {
    body.push_back(sized(op::Mov8toRL, 1, selector));
  } else {
    body.push_back(sized(op::MovNtoR, row.width, selector));
  }
  body.push_back(texted(op::PutLabel, "L18_e2e_sw_start"));
  if (row.width == 1) body.push_back(sized(op::Mov8RLtoR, 0));
  body.push_back(texted(op::PushBreakLabel, "L18_e2e_sw_end"));
  body.push_back(texted(op::PushCaseLabel, prefix));
  std::string list;
  for (uint32_t v : row.cases) list += std::to_string(v) + " ";
  AbstractInstr dispatch = texted(op::GotoCaseLabel, list + (row.width == 1 ? "1000000000" : "default"));
  dispatch.size = row.width == 1 ? 0 : row.width;
  body.push_back(dispatch);
  for (std::size_t k = 0; k < row.cases.size(); ++k) {
    body.push_back(texted(op::PutCaseLabel, std::to_string(row.cases[k])));
    body.push_back(move(1, 0, out, static_cast<int>(k + 1)));
    body.push_back(sized(op::GotoBreakLabel, 0));
  }
  for (const AbstractInstr& instr : {texted(op::PutCaseLabel, "default"), move(1, 0, out, 99),
                                     texted(op::PutLabel, "L18_e2e_sw_end"), sized(op::PopCaseLabel, 0),
                                     sized(op::PopBreakLabel, 0)})
    body.push_back(instr);
  return body;
}

class SwitchCycles : public GeneratedProgram {
 protected:
  // Cycles from the start label to the case label, with the selector preset in RAM.
  unsigned measure(const std::string& caseLabel, uint32_t value, int width) {
    sim::Options options;
    options.processor = "p18f452";
    options.fills.push_back({0x000, 0x600, 0xa5});
    for (int k = 0; k < width; ++k) options.fills.push_back({kSelectorAddress + k, 1, (value >> (8 * k)) & 0xFF});
    options.until = "L18_e2e_sw_start";
    const sim::Run start = sim::simulate(dir + "/prog.hex", options);
    options.until = caseLabel;
    const sim::Run reached = sim::simulate(dir + "/prog.hex", options);
    EXPECT_TRUE(start.ok()) << start.error;
    EXPECT_TRUE(reached.ok()) << reached.error;
    return static_cast<unsigned>(reached.cycles - start.cycles);
  }
};

TEST_F(SwitchCycles, DispatchFromRToTheCase) {
  // The byte rows are the dispatch as it has always been; each wider row adds what the
  // bytes above the low one cost, and a value that differs there only.
  const std::vector<Row> rows = {
      {"three cases, a byte", 1, {1, 2, 7}, {{1, "1", 7}, {2, "2", 4}, {7, "7", 6}, {5, "default", 8}}},
      {"three cases, 2 bytes", 2, {1, 2, 7},
       {{1, "1", 9}, {2, "2", 6}, {7, "7", 8}, {5, "default", 10}, {0x101, "default", 3}}},
      {"three cases, 4 bytes", 4, {1, 2, 7},
       {{1, "1", 11}, {2, "2", 8}, {7, "7", 10}, {5, "default", 12}, {0x10001, "default", 5}}},
      {"a jump table, a byte", 1, {10, 11, 12, 14, 15, 16, 17, 18, 19},
       {{10, "10", 43}, {13, "default", 43}, {19, "19", 43}, {200, "default", 5}}},
      {"a jump table, 2 bytes", 2, {10, 11, 12, 14, 15, 16, 17, 18, 19},
       {{10, "10", 45}, {13, "default", 45}, {19, "19", 45}, {200, "default", 7}, {0x10a, "default", 3}}},
      {"a jump table, 4 bytes", 4, {10, 11, 12, 14, 15, 16, 17, 18, 19},
       {{10, "10", 47}, {13, "default", 47}, {19, "19", 47}, {200, "default", 9}, {0x100000a, "default", 5}}},
      {"values apart above the low byte, 2 bytes", 2, {0, 5, 0x100, 0x105, 0xffff},
       {{0, "0", 14}, {5, "5", 13}, {0x100, "256", 6}, {0x105, "261", 8}, {0xffff, "65535", 10},
        {0x205, "default", 10}}},
      {"values apart above the low byte, 4 bytes", 4, {0, 1, 0x10000, 1000000000, 0xffffffff},
       {{0, "0", 22}, {1, "1", 21}, {0x10000, "65536", 17}, {1000000000, "1000000000", 12},
        {0xffffffff, "4294967295", 16}, {2, "default", 23}, {0x10001, "default", 18}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Library lib;
    Centity selector = Centity::make("sel", entityGlobal, kSelectorAddress, typeOf(kindOfWidth(row.width)));
    Centity out = uninitialised("out", kindUnsignedChar);
    Centity f = function("f");
    lib.addFunction(f, 0, 0, dispatchFunction(row, selector, out));
    lib.addFunction(function("main"), 0, 0, {e2e::call(f, 0)});
    lib.addData({selector, out});
    const sim::Run run = build(lib.text());
    ASSERT_TRUE(run.ok()) << run.error;
    for (const Probe& probe : row.probes) {
      const std::string label = std::string("L18_e2e_sw_case_") + probe.taken;
      EXPECT_EQ(measure(label, probe.value, row.width), probe.cycles) << "selector " << probe.value;
    }
  }
}

}  // namespace
}  // namespace vorn
