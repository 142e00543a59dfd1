// What a local beyond PLUSW0's reach costs, measured in gpsim: each operation on a 1-, 2-
// and 4-byte local of a 330-byte frame 8 bytes below the top of the stack, 219 bytes below
// it (beyond PLUSW0, within the 255 of the routines that take a distance in W) and 319
// bytes below it, between two labels, in cycles and program words. docs/runtime.md gives
// the table; a change that makes any of them dearer fails here.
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
using e2e::local;
using e2e::move;
using testing::sized;
using testing::texted;

constexpr int kFrame = 330;
// The frame offsets of the three places: 8, 219 and 319 bytes below the top.
constexpr int kPlaces[] = {kFrame - 9, kFrame - 220, kFrame - 320};
const char* const kPlaceNames[] = {"near", "far", "farther"};

uint32_t kindOfSize(int size) {
  return size == 1 ? kindUnsignedChar : size == 2 ? kindUnsignedLong : kindUnsignedLong32;
}

struct Cost {
  unsigned words;
  unsigned cycles;
};

struct Row {
  const char* operation;
  int size;
  Cost at[3];  // near, far, farther
};

// The measured operation on a local: what comes before it (unmeasured), the operation,
// and what restores the stack after it (unmeasured).
struct Measured {
  std::vector<AbstractInstr> before, operation, after;
};

Measured measuredOperation(const std::string& operation, int size, const Centity& v) {
  if (operation == "read into R") return {{}, {sized(op::MovNtoR, size, v)}, {}};
  if (operation == "write from R") return {{}, {sized(op::MovRtoN, size, v)}, {}};
  if (operation == "push") return {{}, {sized(op::PushN, size, v)}, {sized(op::PopNR, size)}};
  if (operation == "pop into") return {{sized(op::PushNR, size)}, {sized(op::PopNto, size, v)}, {}};
  if (operation == "increment") return {{}, {sized(op::IncN, size, v)}, {}};
  if (operation == "store a constant") return {{}, {move(size, 0, v, 0x5a)}, {}};
  return {{}, {sized(op::PushAddr, 0, v)}, {sized(op::PopNR, 2)}};  // push its address
}

class FarFrameCycles : public GeneratedProgram {};

TEST_F(FarFrameCycles, EachAccessNearAndFar) {
  // near: PLUSW0 with W; beyond: FSR2 pointed at the local (6 words, 6 cycles), then
  // INDF2, PLUSW2 or a walk. What goes through P or a routine that takes the distance in W
  // costs the same up to 255 bytes below the top, and beyond computes the address inline.
  // A 2-byte increment without a carry into the high byte.
  const std::vector<Row> rows = {
      {"read into R", 1, {{2, 2}, {7, 7}, {7, 7}}},
      {"read into R", 2, {{6, 6}, {11, 11}, {11, 11}}},
      {"read into R", 4, {{12, 12}, {17, 17}, {17, 17}}},
      {"write from R", 1, {{4, 4}, {9, 9}, {9, 9}}},
      {"write from R", 2, {{6, 6}, {11, 11}, {11, 11}}},
      {"write from R", 4, {{6, 38}, {10, 35}, {10, 35}}},
      {"push", 1, {{3, 3}, {8, 8}, {8, 8}}},
      {"push", 2, {{5, 5}, {10, 10}, {10, 10}}},
      {"push", 4, {{9, 9}, {14, 14}, {14, 14}}},
      {"pop into", 1, {{3, 3}, {8, 8}, {8, 8}}},
      {"pop into", 2, {{5, 5}, {10, 10}, {10, 10}}},
      {"pop into", 4, {{9, 9}, {14, 14}, {14, 14}}},
      {"increment", 1, {{2, 2}, {7, 7}, {7, 7}}},
      {"increment", 2, {{5, 4}, {10, 9}, {10, 9}}},
      {"increment", 4, {{3, 21}, {3, 21}, {7, 17}}},
      {"store a constant", 1, {{5, 5}, {8, 8}, {8, 8}}},
      {"store a constant", 2, {{7, 7}, {9, 9}, {9, 9}}},
      {"store a constant", 4, {{11, 11}, {11, 11}, {11, 11}}},
      {"push its address", 2, {{2, 12}, {2, 12}, {8, 8}}},
  };
  Library lib;
  std::vector<AbstractInstr> body;
  std::vector<std::string> labels;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const Row& row = rows[k];
    for (int place = 0; place < 3; ++place) {
      const Centity v = local(kPlaceNames[place], kindOfSize(row.size), kPlaces[place]);
      const Measured m = measuredOperation(row.operation, row.size, v);
      const std::string name = lib.label("op" + std::to_string(k) + "_" + kPlaceNames[place]);
      body.insert(body.end(), m.before.begin(), m.before.end());
      body.push_back(texted(op::PutLabel, name));
      body.insert(body.end(), m.operation.begin(), m.operation.end());
      body.push_back(texted(op::PutLabel, name + "_end"));
      body.insert(body.end(), m.after.begin(), m.after.end());
      labels.push_back(name);
    }
  }
  const Centity f = function("f");
  lib.addFunction(f, kFrame, 0, body);
  lib.addFunction(function("main"), 0, 0, {e2e::call(f, 0)});
  const sim::Run run = build(lib.text());
  ASSERT_TRUE(run.ok()) << run.error;

  auto cyclesTo = [&](const std::string& label) {
    sim::Options options;
    options.processor = "p18f452";
    options.until = label;
    options.fills.push_back({0x000, 0x600, 0xa5});
    const sim::Run reached = sim::simulate(dir + "/prog.hex", options);
    EXPECT_TRUE(reached.ok()) << reached.error;
    return reached.cycles;
  };
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const Row& row = rows[k];
    for (int place = 0; place < 3; ++place) {
      const std::string& name = labels[3 * k + place];
      const Cost want = row.at[place];
      const unsigned words = (run.address(name + "_end") - run.address(name)) / 2;
      const unsigned cycles = static_cast<unsigned>(cyclesTo(name + "_end") - cyclesTo(name));
      EXPECT_EQ(words, want.words) << row.operation << ", " << row.size << " bytes " << kPlaceNames[place];
      EXPECT_EQ(cycles, want.cycles) << row.operation << ", " << row.size << " bytes " << kPlaceNames[place];
    }
  }
}

}  // namespace
}  // namespace vorn
