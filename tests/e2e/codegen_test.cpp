// Hand-built code lists of a few small functions, translated by the code generator into a
// source library, linked with the runtime, assembled by `vorn -a` and run in gpsim: the
// values they leave in RAM prove the generated sequences, not only their text.
#include <gtest/gtest.h>

#include "tests/e2e/generated_program.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

using e2e::call;
using e2e::function;
using e2e::GeneratedProgram;
using e2e::global;
using e2e::Library;
using e2e::local;
using e2e::move;
using e2e::switchBody;
using e2e::uninitialised;
using testing::immediate;
using testing::sized;
using testing::texted;
using testing::typeOf;

TEST_F(GeneratedProgram, SmallFunctionsComputeTheirValues) {
  Library lib;
  // Globals: initialised ones go through the start-up copy, the others are cleared.
  Centity a = global("a", kindLong, 0x12F0), b = global("b", kindLong, 0x0135);
  Centity sum = uninitialised("sum", kindLong), sum2 = global("sum2", kindLong, 0x10FF);
  Centity l = global("l", kindLong32, 0x01FFFFFF), d = global("d", kindLong, 0x0100);
  Centity up = global("up", kindLong, 0x00FF), down = uninitialised("down", kindLong);
  Centity total = uninitialised("total", kindChar), left = global("left", kindChar, 9);
  Centity wide = uninitialised("wide", kindLong), x8 = global("x8", kindChar, 10);
  Centity res = uninitialised("res", kindChar), sel = uninitialised("sel", kindChar);
  Centity out = uninitialised("out", kindChar);
  std::vector<Centity> results;
  for (int k = 0; k < 8; ++k) results.push_back(uninitialised("r" + std::to_string(k), kindChar));

  // add: two 2-byte globals, a constant and a 4-byte carry, in place.
  Centity add = function("add");
  lib.addFunction(add, 0, 0,
                  {sized(op::MovNtoR, 2, b), move(2, a, sum), sized(op::IPAddN, 2, sum),
                   immediate(op::IPAddN, 2, sum2, 0x0101), immediate(op::IPAddN, 4, l, 1),
                   immediate(op::IPSubN, 2, d, 1), sized(op::IncN, 2, up, 1), sized(op::DecN, 2, down, 1)});

  // count: n counts down from 5 in the frame while acc adds it up.
  Centity count = function("count");
  Centity n = local("n", kindChar, 0), acc = local("acc", kindChar, 1), w = local("w", kindLong, 2);
  const std::string loop = lib.label("loop");
  lib.addFunction(count, 4, 0,
                  {move(1, 0, n, 5), move(1, 0, acc, 0), texted(op::PutLabel, loop),
                   sized(op::Mov8toR, 1, n), sized(op::IPAddN, 1, acc), sized(op::DecN, 1, n, 0),
                   sized(op::TestN, 1, n), texted(op::GotoLabelIf, loop, 1), move(1, acc, total),
                   move(1, n, left), move(2, 0, w, 0x00FF), sized(op::IncN, 2, w, 1), move(2, w, wide)});

  // diff(p, q) returns p - q in R0: q was pushed first (offset 0), p nearest the top.
  Centity diff = function("diff");
  Centity q = local("q", kindChar, 0, entityParameter), p = local("p", kindChar, 1, entityParameter);
  lib.addFunction(diff, 2, 2, {sized(op::PushN, 1, p), sized(op::Mov8toR, 1, q), sized(op::SubN, 1),
                               sized(op::Pop8RL, 0)});

  // pick: a switch of three cases and a default by the compare chain; table: nine cases
  // 10 ... 19 without 13 share one jump table.
  Centity pick = function("pick"), table = function("table");
  lib.addFunction(pick, 0, 0, switchBody("pick", sel, out, {1, 2, 7}, [](int v) { return 10 * v; }, 99));
  lib.addFunction(table, 0, 0,
                  switchBody("table", sel, out, {10, 11, 12, 14, 15, 16, 17, 18, 19},
                             [](int v) { return 100 + v; }, 1));

  // main calls them all; each switch is run for several values.
  std::vector<AbstractInstr> mainBody = {call(add, 0), call(count, 0), sized(op::PushN, 1, 0, 3),
                                         sized(op::PushN, 1, x8), call(diff, 2), sized(op::MovRLto8, 1, res)};
  const std::vector<std::pair<Centity, int>> runs = {{pick, 1},  {pick, 2},  {pick, 7},   {pick, 5},
                                                     {table, 10}, {table, 13}, {table, 19}, {table, 200}};
  for (std::size_t k = 0; k < runs.size(); ++k) {
    mainBody.push_back(move(1, 0, sel, runs[k].second));
    mainBody.push_back(call(runs[k].first, 0));
    mainBody.push_back(move(1, out, results[k]));
  }
  lib.addFunction(function("main"), 0, 0, mainBody);

  std::vector<Centity> data = {a, b, sum, sum2, l, d, up, down, total, left, wide, x8, res, sel, out};
  data.insert(data.end(), results.begin(), results.end());
  lib.addData(data);
  const std::string library = lib.text();
  ASSERT_NE(library.find("ICALL tableJump16"), std::string::npos) << "the table switch took no table";

  sim::Run run = build(library);
  ASSERT_TRUE(run.ok()) << run.error << "\n" << run.log << "\n" << library;
  EXPECT_EQ(run.value("C18_sum", 2), 0x1425u) << "0x12F0 + 0x0135";
  EXPECT_EQ(run.value("C18_sum2", 2), 0x1200u) << "0x10FF + 0x0101";
  EXPECT_EQ(run.value("C18_l", 4), 0x02000000u) << "a carry through four bytes";
  EXPECT_EQ(run.value("C18_d", 2), 0x00FFu) << "a borrow from the high byte";
  EXPECT_EQ(run.value("C18_up", 2), 0x0100u);
  EXPECT_EQ(run.value("C18_down", 2), 0xFFFFu);
  EXPECT_EQ(run.value("C18_total"), 15u) << "5 + 4 + 3 + 2 + 1";
  EXPECT_EQ(run.value("C18_left"), 0u);
  EXPECT_EQ(run.value("C18_wide", 2), 0x0100u) << "the carry of a 2-byte local";
  EXPECT_EQ(run.value("C18_res"), 7u) << "diff(10, 3)";
  const std::vector<uint8_t> expected = {10, 20, 70, 99, 110, 1, 119, 1};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE("switch run " + std::to_string(k));
    EXPECT_EQ(run.value("C18_r" + std::to_string(k)), expected[k]);
  }
}

// Globals that receive results, each with the bytes it must hold after the run (and,
// when given, the bytes it starts with).
class Results {
 public:
  Centity operator()(const std::string& name, std::vector<uint8_t> bytes, std::vector<uint8_t> initial = {}) {
    Centity v = testing::global(name, testing::arrayOf(kindChar, static_cast<int32_t>(bytes.size())));
    if (!initial.empty()) {
      v->initializer.makeCompound();
      for (uint8_t b : initial) v->initializer.append(Initializer::makeNumber(b, 1));
    }
    list.push_back({v, bytes});
    return v;
  }
  // The library with the data modules of the other globals and of the results.
  std::string finish(Library& lib, std::vector<Centity> data) const {
    for (const Result& r : list) data.push_back(r.variable);
    lib.addData(data);
    return lib.text();
  }
  void check(const sim::Run& run) const {
    for (const Result& r : list) {
      SCOPED_TRACE(r.variable->name);
      EXPECT_EQ(run.bytes("C18_" + r.variable->name, static_cast<unsigned>(r.bytes.size())), r.bytes);
    }
  }

 private:
  struct Result {
    Centity variable;
    std::vector<uint8_t> bytes;
  };
  std::vector<Result> list;
};

// The sequences that address the frame by distance, walk P or move blocks, each checked
// by the bytes it leaves in a global.
TEST_F(GeneratedProgram, DataMovementAndInlineArithmeticOnTheFrame) {
  Library lib;
  Results result;
  Centity g4 = global("g4", kindLong32, 0x11223344), g2 = global("g2", kindLong, 0xBEEF);
  Centity gx = global("gx", kindLong, 0x1234);
  Centity g8 = testing::global("g8", testing::arrayOf(kindChar, 8));
  g8->initializer.makeCompound();
  for (int v = 1; v <= 8; ++v) g8->initializer.append(Initializer::makeNumber(v, 1));

  // The frame: s4 at 0, s2 at 4, s1 at 6, blk (5 bytes) at 7, t2 at 12.
  Centity s4 = local("s4", kindLong32, 0), s2 = local("s2", kindLong, 4), s1 = local("s1", kindChar, 6);
  Centity blk = Centity::make("blk", entityAuto, 7, testing::arrayOf(kindChar, 5));
  Centity t2 = local("t2", kindLong, 12);
  const std::vector<uint8_t> one_to_five = {1, 2, 3, 4, 5};

  std::vector<AbstractInstr> body = {
      sized(op::PushN, 4, g4), sized(op::PopNto, 4, s4), sized(op::PushN, 4, s4),
      sized(op::PopNto, 4, result("o4", {0x44, 0x33, 0x22, 0x11})),
      sized(op::PushN, 2, g2), sized(op::MovTosToN, 2, s2), sized(op::PopNto, 2, result("o2", {0xEF, 0xBE})),
      sized(op::PushN, 2, s2), sized(op::PopNto, 2, result("o2s", {0xEF, 0xBE})),
      sized(op::PushN, 8, g8), sized(op::PopNto, 8, result("o8", {1, 2, 3, 4, 5, 6, 7, 8})),
      move(5, g8, blk), sized(op::PushN, 5, blk), sized(op::PopNto, 5, result("o5", one_to_five)),
      sized(op::PushN, 5, 0, 0x04030201), sized(op::PopNto, 5, blk), move(5, blk, result("o5b", {1, 2, 3, 4, 0})),
      move(2, s2, t2), move(2, t2, result("o2t", {0xEF, 0xBE})),
      move(2, 0, t2, 0x12FF), move(2, t2, result("o2c", {0xFF, 0x12})),
      move(1, 0, s1, 7), sized(op::Mov8toR, 1, 0, 6), sized(op::IPMulN, 1, s1), move(1, s1, result("o1", {42})),
      sized(op::PushN, 2, 0, 0x5AA5), immediate(op::BAndN, 2, 0, 0x0FF0),
      sized(op::PopNto, 2, result("bw1", {0xA0, 0x0A})),
      sized(op::PushN, 2, 0, 0x5AA5), immediate(op::BOrN, 2, 0, 0x0100),
      sized(op::PopNto, 2, result("bw2", {0xA5, 0x5B})),
      sized(op::PushN, 4, g4), immediate(op::BXorN, 4, 0, 0x01000080),
      sized(op::PopNto, 4, result("bw4", {0xC4, 0x33, 0x22, 0x10})),
      sized(op::PushN, 2, 0, 0x00FF), sized(op::BNotN, 2), sized(op::PopNto, 2, result("bn", {0x00, 0xFF})),
      sized(op::MovAddrToP, 0, g8, 2), sized(op::PushPtrIndirectN, 3), sized(op::PopNto, 3, result("o3", {3, 4, 5})),
      sized(op::MovPtrIndirectNto, 3, result("o3b", {3, 4, 5})),
      sized(op::MovAddrToP, 0, g8, 0), sized(op::MovPtrIndirectNto, 5, blk), move(5, blk, result("o5c", one_to_five)),
      sized(op::PushN, 4, 0, 0x55667788), sized(op::MovTosToN, 4, s4),
      sized(op::PopNto, 4, result("o4b", {0x88, 0x77, 0x66, 0x55})), sized(op::PushN, 4, s4),
      sized(op::PopNto, 4, result("o4c", {0x88, 0x77, 0x66, 0x55})),
      sized(op::PushN, 1, 0, 0x80), sized(op::CastN_N, 4, 0, 1),
      sized(op::PopNto, 4, result("c4", {0x80, 0xFF, 0xFF, 0xFF})),
      sized(op::PushN, 2, 0, 0x8001), sized(op::CastN_NU, 4, 0, 2),
      sized(op::PopNto, 4, result("c4u", {0x01, 0x80, 0, 0})),
      move(2, 0, t2, 0x01FF), sized(op::IncN, 2, t2, 1), move(2, t2, result("i2", {0x00, 0x02})),
      sized(op::DecN, 2, t2, 1), move(2, t2, result("d2", {0xFF, 0x01})),
      sized(op::PushN, 2, 0, 0x0300), sized(op::Dec16TOS, 0), sized(op::PopNto, 2, result("dt", {0xFF, 0x02})),
      sized(op::PushN, 2, 0, 0x02FF), sized(op::Inc16TOS, 0), sized(op::PopNto, 2, result("it", {0x00, 0x03})),
      sized(op::PushN, 2, 0, 0x03FF), sized(op::AddCst8TOS16, 0, 0, 1),
      sized(op::PopNto, 2, result("ac3", {0x00, 0x04})),
      sized(op::Mov8toR, 1, 0, 0), sized(op::CompareN, 1, 0, cond::EqZero), sized(op::PopNto, 1, result("z1", {1})),
      sized(op::Mov8toR, 1, 0, 5), sized(op::CompareN, 1, 0, cond::EqZero), sized(op::PopNto, 1, result("z2", {0})),
      sized(op::Mov8toR, 1, 0, 5), sized(op::CompareN, 1, 0, cond::NeZero), sized(op::PopNto, 1, result("z3", {1})),
      sized(op::Mov8toR, 1, 0, 0xF0), sized(op::CompareN, 1, 0, cond::LtZero), sized(op::PopNto, 1, result("z4", {1})),
      sized(op::Mov8toR, 1, 0, 0xF0), sized(op::CompareN, 1, 0, cond::GeZero), sized(op::PopNto, 1, result("z5", {0})),
      sized(op::MovNtoR, 4, g4), sized(op::PushN, 3, 0, 0), sized(op::MovNRtoTos, 3),
      sized(op::PopNto, 3, result("o3c", {0x44, 0x33, 0x22})),
      sized(op::MovAddrToP, 0, g8, 1), sized(op::PtrIndirectNtoR, 3), sized(op::PushNR, 3),
      sized(op::PopNto, 3, result("o3d", {2, 3, 4})),
      sized(op::PushN, 3, 0, 0x0A0B0C), sized(op::MovAddrToP, 0, result("o3e", {0x0C, 0x0B, 0x0A})),
      sized(op::PopPtrIndirectN, 3),
      sized(op::PushN, 2, 0, 0x7788), sized(op::MovAddrToP, 0, result("o2p", {0x88, 0x77})),
      sized(op::MovTosToPtrIndirectN, 2), sized(op::PopNto, 2, result("o2q", {0x88, 0x77})),
      sized(op::PushAddr, 0, g2), sized(op::IndirectN, 2), sized(op::PopNto, 2, result("o2i", {0xEF, 0xBE})),
      sized(op::PushAddr, 0, g8, 3), sized(op::IndirectN, 1), sized(op::PopNto, 1, result("o1i", {4})),
      immediate(op::IPBXorN, 2, gx, 0x8000), immediate(op::IPBOrN, 1, s1, 1), move(1, s1, result("o1b", {43})),
      sized(op::Mov8toR, 1, 0, 0x33), sized(op::MovRtoN, 1, s1), move(1, s1, result("o1c", {0x33})),
  };
  // The inline 8-bit shifts by 1 ... 8 of 0xB5, both ways.
  for (int k = 1; k <= 8; ++k) {
    const uint8_t left = static_cast<uint8_t>(0xB5 << k), right = static_cast<uint8_t>(0xB5 >> k);
    for (const AbstractInstr& instr :
         {sized(op::PushN, 1, 0, 0xB5), sized(op::LshiftNU, 1, 0, k),
          sized(op::PopNto, 1, result("shl" + std::to_string(k), {left})), sized(op::PushN, 1, 0, 0xB5),
          sized(op::RshiftNU, 1, 0, k), sized(op::PopNto, 1, result("shr" + std::to_string(k), {right}))})
      body.push_back(instr);
  }
  // A 2-byte test of a local that is not zero jumps over the store of tz.
  Centity tz = uninitialised("tz", kindChar), tz2 = uninitialised("tz2", kindChar);
  const std::string skip = lib.label("skip");
  for (const AbstractInstr& instr : {move(2, 0, t2, 0x0100), sized(op::TestN, 2, t2), texted(op::GotoLabelIf, skip, 1),
                                     move(1, 0, tz, 1), texted(op::PutLabel, skip), move(1, 0, tz2, 2)})
    body.push_back(instr);
  lib.addFunction(function("main"), 14, 0, body);

  const std::string library = result.finish(lib, {g4, g2, gx, g8, tz, tz2});

  sim::Run run = build(library);
  ASSERT_TRUE(run.ok()) << run.error << "\n" << run.log << "\n" << library;
  result.check(run);
  EXPECT_EQ(run.value("C18_gx", 2), 0x9234u);
  EXPECT_EQ(run.value("C18_tz"), 0u) << "the test of a non-zero local did not jump";
  EXPECT_EQ(run.value("C18_tz2"), 2u);
}

// The sequences whose first forms gpsim simulated wrong: constants added to the top word
// after its high byte is set aside, bytes in W added to the top and at P right after a
// pop, 2-byte constant bitwise operations on the top, single bits set and cleared on the
// top, 16-bit constants added at P and through FSR2, and the 2-byte shift right by 8.
// The values carry across bytes wherever a carry can go wrong.
TEST_F(GeneratedProgram, FormsGpsimOnceGotWrongComputeRight) {
  Library lib;
  Results result;
  Centity g2 = global("g2", kindLong, 0x12FF), p1 = global("p1", kindChar, 0xF0);
  Centity r2 = global("r2", kindLong, 0x0180), x1 = global("x1", kindChar, 0x7F);
  Centity s1 = local("s1", kindChar, 0), s2 = local("s2", kindLong, 1);
  Centity at1 = result("at1", {0x05}, {0x02}), at2 = result("at2", {0xFE, 0x02}, {0xFF, 0x01});
  Centity at3 = result("at3", {0xFF, 0x01}, {0xFF, 0x00}), at4 = result("at4", {0x10, 0x21}, {0x90, 0x1F});
  Centity at5 = result("at5", {0x04, 0x81}, {0xFE, 0x7F});  // + 2, then + 0x104

  std::vector<AbstractInstr> body = {
      // AddCst8TOS16 and AddCst16TOS16, with and without a carry into the high byte
      sized(op::PushN, 2, 0, 0x01FE), sized(op::AddCst8TOS16, 0, 0, 3), sized(op::PopNto, 2, result("c8a", {0x01, 0x02})),
      sized(op::PushN, 2, 0, 0x0110), sized(op::AddCst8TOS16, 0, 0, 0x23), sized(op::PopNto, 2, result("c8b", {0x33, 0x01})),
      sized(op::PushN, 2, 0, 0x01F0), sized(op::AddCst8TOS16, 0, 0, 0x123), sized(op::PopNto, 2, result("c8c", {0x13, 0x03})),
      sized(op::PushN, 2, 0, 0x00FF), sized(op::AddCst8TOS16, 0, 0, 256), sized(op::PopNto, 2, result("c8d", {0xFF, 0x01})),
      sized(op::PushN, 2, g2), sized(op::AddCst16TOS16, 0, 0, 0x1234), sized(op::PopNto, 2, result("c16a", {0x33, 0x25})),
      sized(op::PushN, 2, g2), sized(op::AddCst16TOS16, 0, 0, -1), sized(op::PopNto, 2, result("c16b", {0xFE, 0x12})),
      // AddN of one byte in W right after the pop that loaded W
      sized(op::PushN, 1, 0, 0xF0), sized(op::PushN, 1, 0, 0x25), sized(op::PopNR, 1), sized(op::AddN, 1),
      sized(op::PopNto, 1, result("add1", {0x15})),
      // 2-byte constant bitwise operations that change both bytes, or only the low one
      sized(op::PushN, 2, 0, 0x5AA5), immediate(op::BAndN, 2, 0, 0x0FF0), sized(op::PopNto, 2, result("bw1", {0xA0, 0x0A})),
      sized(op::PushN, 2, 0, 0x5AA5), immediate(op::BAndN, 2, 0, 0xFFFE), sized(op::PopNto, 2, result("bw2", {0xA4, 0x5A})),
      sized(op::PushN, 2, 0, 0x5AA0), immediate(op::BOrN, 2, 0, 0x0001), sized(op::PopNto, 2, result("bw3", {0xA1, 0x5A})),
      sized(op::PushN, 2, 0, 0x5AA5), immediate(op::BXorN, 2, 0, 0x01F0), sized(op::PopNto, 2, result("bw4", {0x55, 0x5B})),
      // single bits of the top byte right after a pop
      sized(op::PushN, 1, 0, 0x0F), sized(op::PushN, 1, 0, 0), sized(op::PopNR, 1), immediate(op::BOrN, 1, 0, 0x80),
      sized(op::PopNto, 1, result("bit1", {0x8F})),
      sized(op::PushN, 1, 0, 0x0F), sized(op::PushN, 1, 0, 0), sized(op::PopNR, 1), immediate(op::BAndN, 1, 0, 0xFB),
      sized(op::PopNto, 1, result("bit2", {0x0B})),
      // the 2-byte shift right by 8
      sized(op::PushN, 2, 0, 0xA55A), sized(op::RShiftN8U, 2, 0, 8), sized(op::PopNto, 2, result("sh8", {0xA5, 0x00})),
      // in-place additions at P: a byte in W, a constant word, a word in R, a step of two
      sized(op::MovAddrToP, 0, at1, 0), sized(op::Mov8toR, 1, 0, 0x03), sized(op::IPAddN, 1),
      sized(op::MovAddrToP, 0, at2, 0), immediate(op::IPAddN, 2, 0, 0xFF),
      sized(op::MovAddrToP, 0, at3, 0), immediate(op::IPAddN, 2, 0, 0x0100),
      sized(op::MovNtoR, 2, r2), sized(op::MovAddrToP, 0, at4, 0), sized(op::IPAddN, 2),
      sized(op::MovAddrToP, 0, at5, 0), sized(op::Inc16x2, 2),
      testing::full(op::AddCst16PtrIndirect, 0x0104, 0, 0, 1),
      // in place on a global and on the frame
      sized(op::Mov8toR, 1, 0, 0x11), sized(op::IPAddN, 1, p1), move(1, p1, result("ip1", {0x01})),
      move(1, 0, s1, 0x7F), sized(op::Mov8toR, 1, 0, 0x81), sized(op::IPAddN, 1, s1), move(1, s1, result("ip2", {0x00})),
      move(2, 0, s2, 0x00FF), immediate(op::IPAddN, 2, s2, 0x0101), move(2, s2, result("ip3", {0x00, 0x02})),
      immediate(op::IPAddN, 1, x1, 0x81), move(1, x1, result("ip4", {0x00})),
  };
  lib.addFunction(function("main"), 3, 0, body);
  const std::string library = result.finish(lib, {g2, p1, r2, x1});

  sim::Run run = build(library);
  ASSERT_TRUE(run.ok()) << run.error << "\n" << run.log << "\n" << library;
  result.check(run);
}

// A compiler fault that leaves bytes counted on the stack in the last function of a file
// stops the assembly of every program that links that function.
TEST_F(GeneratedProgram, AnUnbalancedLastFunctionStopsTheAssembler) {
  Library lib;
  lib.addFunction(function("main"), 0, 0, {sized(op::PushN, 1, 0, 7)});
  testing::writeFile(dir + "/prog.slb", lib.text());
  ASSERT_EQ(testing::runVorn({"-p", "p18f452", "-o", "prog.asm", "prog.slb"}, dir).status, 0);
  testing::Run assembled = testing::runVorn({"-a", "-p", "p18f452", "prog.asm"}, dir);
  EXPECT_NE(assembled.status, 0);
  EXPECT_NE((assembled.out + assembled.err).find("stack not empty at function exit"), std::string::npos)
      << assembled.out << assembled.err;
}

// On a device with more than 64 KB of program memory the table entries are distances
// from the table label. gpsim has no such device, so the large form is generated for a
// 64 KB p18f4620 and the switch function placed high in it, at 0xC000.
TEST_F(GeneratedProgram, TablesOfALargeDeviceHoldDistances) {
  driver().programMemorySize = 131072;
  Library lib;
  Centity sel = uninitialised("sel", kindChar), out = uninitialised("out", kindChar);
  Centity table = Centity::make("table", entityGlobal, 0xC000, Ctype::derive(kindFunction, typeOf(kindChar)));
  const std::vector<AbstractInstr> body =
      switchBody("large", sel, out, {20, 21, 22, 23, 24, 25, 26, 27, 29}, [](int v) { return v + 1; }, 2);
  lib.addFunction(table, 0, 0, body);

  std::vector<Centity> results;
  std::vector<AbstractInstr> mainBody;
  const std::vector<std::pair<int, int>> runs = {{20, 21}, {24, 25}, {28, 2}, {29, 30}, {19, 2}, {30, 2}};
  for (std::size_t k = 0; k < runs.size(); ++k) {
    results.push_back(uninitialised("r" + std::to_string(k), kindChar));
    for (const AbstractInstr& instr : {move(1, 0, sel, runs[k].first), call(table, 0), move(1, out, results[k])})
      mainBody.push_back(instr);
  }
  lib.addFunction(function("main"), 0, 0, mainBody);
  std::vector<Centity> data = {sel, out};
  data.insert(data.end(), results.begin(), results.end());
  lib.addData(data);
  const std::string library = lib.text();
  ASSERT_NE(library.find("ICALL tableJump\nL18_e2e_large_case_table_1\n"), std::string::npos) << library;
  ASSERT_NE(library.find("\torg 0xc000\n"), std::string::npos);

  sim::Run run = build(library, "p18f4620");
  driver().programMemorySize = 65536;
  ASSERT_TRUE(run.ok()) << run.error << "\n" << run.log;
  EXPECT_EQ(run.address("C18_table"), 0xC000u);
  for (std::size_t k = 0; k < runs.size(); ++k) {
    SCOPED_TRACE("sel = " + std::to_string(runs[k].first));
    EXPECT_EQ(run.value("C18_r" + std::to_string(k)), static_cast<unsigned>(runs[k].second));
  }
}

}  // namespace
}  // namespace vorn
