// The single-bit operations run in gpsim on every kind of operand: bits set and cleared
// in a banked global, a special register, frame bytes (at FSR0 and below it, with bytes
// pushed and right after a pop), and bytes at P (at P, within PLUSW1's reach, beyond it,
// and right after a post-decrement of FSR1); then the jumps on a bit, taken and not, on
// the same kinds.
#include <gtest/gtest.h>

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

AbstractInstr bit(int opcode, const Centity& e, int k, const std::string& label = "") {
  return AbstractInstr::makeFull(opcode, e, 0, k, label);
}

Centity byteArray(const std::string& name, const std::vector<uint8_t>& initial) {
  Centity v = testing::global(name, testing::arrayOf(kindChar, static_cast<int32_t>(initial.size())));
  v->initializer.makeCompound();
  for (uint8_t b : initial) v->initializer.append(Initializer::makeNumber(b, 1));
  return v;
}

TEST_F(GeneratedProgram, SingleBitsAreSetClearedAndJumpedOn) {
  Library lib;
  const Centity s1 = local("s1", kindChar, 0), t1 = local("t1", kindChar, 1);  // distances -1 and 0
  const Centity prodl = testing::global("prodl", testing::typeOf(kindChar), 0xFF3);
  const Centity banked = byteArray("banked", {0x00, 0xFF, 0x0F, 0xF0});
  const Centity far = byteArray("far", std::vector<uint8_t>(160, 0x11));
  std::vector<Centity> data = {banked, far, prodl};
  auto result = [&](const std::string& name) {
    data.push_back(e2e::global(name, kindChar, 0));
    return data.back();
  };
  const Centity sfr = result("sfr"), f0 = result("f0"), f1 = result("f1"), f2 = result("f2"), f3 = result("f3");

  std::vector<AbstractInstr> body = {
      bit(op::SetBit8, banked, 3), bit(op::ClearBit8, banked, 15), bit(op::SetBit8, banked, 23),
      bit(op::ClearBit8, banked, 28),
      move(1, 0, prodl, 0x40), bit(op::SetBit8, prodl, 1), bit(op::ClearBit8, prodl, 7), move(1, prodl, sfr),
      move(1, 0, s1, 0x55), bit(op::SetBit8, s1, 1), bit(op::ClearBit8, s1, 4), move(1, s1, f0),
      move(1, 0, t1, 0x01), bit(op::SetBit8, t1, 1), move(1, t1, f1),
      sized(op::PushN, 2, 0, 0), bit(op::SetBit8, s1, 7), bit(op::ClearBit8, t1, 0), sized(op::PopNR, 2),
      bit(op::SetBit8, t1, 2), move(1, s1, f2), move(1, t1, f3),
      sized(op::MovAddrToP, 0, far, 0), bit(op::ClearBit8, 0, 0), bit(op::SetBit8, 0, 2 * 8 + 7),
      bit(op::SetBit8, 0, 150 * 8 + 5),
      sized(op::MovAddrToP, 0, far, 150), sized(op::IncN, 2), bit(op::ClearBit8, 0, 1), bit(op::SetBit8, 0, 9),
  };
  // Each jump leaves 1 in its result when taken, 2 when it falls through.
  struct Jump {
    int opcode;
    Centity e;
    int k;
    bool taken;
  };
  const Jump jumps[] = {
      {op::GotoLabelIfBitSet, banked, 3, true},   {op::GotoLabelIfBitClear, banked, 3, false},
      {op::GotoLabelIfBitSet, banked, 2, false},  {op::GotoLabelIfBitClear, banked, 2, true},
      {op::GotoLabelIfBitSet, prodl, 6, true},    {op::GotoLabelIfBitClear, prodl, 1, false},
      {op::GotoLabelIfBitSet, t1, 2, true},       {op::GotoLabelIfBitClear, t1, 1, false},
      {op::GotoLabelIfBitClear, s1, 3, true},     {op::GotoLabelIfBitSet, s1, 5, false},
      {op::GotoLabelIfBitSet, 0, 4, true},        {op::GotoLabelIfBitClear, 0, 2 * 8 + 7, false},
      {op::GotoLabelIfBitSet, 0, 150 * 8 + 4, true},
  };
  body.push_back(sized(op::MovAddrToP, 0, far, 0));
  std::vector<std::pair<Centity, uint8_t>> expected;
  int n = 0;
  for (const Jump& jump : jumps) {
    const std::string name = "jump" + std::to_string(n++);
    const Centity out = result(name);
    const std::string taken = lib.label(name + "_taken"), end = lib.label(name + "_end");
    for (const AbstractInstr& in : {bit(jump.opcode, jump.e, jump.k, taken), move(1, 0, out, 2),
                                    texted(op::GotoLabel, end), texted(op::PutLabel, taken), move(1, 0, out, 1),
                                    texted(op::PutLabel, end)})
      body.push_back(in);
    expected.push_back({out, jump.taken ? 1 : 2});
  }
  lib.addFunction(function("main"), 2, 0, body);
  lib.addData(data);
  const std::string library = lib.text();

  sim::Run run = build(library);
  ASSERT_TRUE(run.ok()) << run.error << "\n" << library;
  EXPECT_EQ(run.bytes("C18_banked", 4), (std::vector<uint8_t>{0x08, 0x7F, 0x8F, 0xE0}));
  std::vector<uint8_t> farExpected(160, 0x11);
  farExpected[0] = 0x10;    // bit 0 cleared at P
  farExpected[2] = 0x91;    // bit 7 set through PLUSW1
  farExpected[150] = 0x30;  // bit 5 set beyond PLUSW1's reach, + 1, then bit 1 cleared after the post-decrement
  farExpected[151] = 0x13;
  EXPECT_EQ(run.bytes("C18_far", 160), farExpected);
  EXPECT_EQ(run.value("C18_sfr"), 0x42u);
  EXPECT_EQ(run.value("C18_f0"), 0x47u);
  EXPECT_EQ(run.value("C18_f1"), 0x03u);
  EXPECT_EQ(run.value("C18_f2"), 0xC7u);  // bit 7 set with two bytes pushed
  EXPECT_EQ(run.value("C18_f3"), 0x06u);  // bit 0 cleared then, bit 2 set after the pop
  for (const auto& [out, value] : expected) EXPECT_EQ(run.value("C18_" + out->name), value) << out->name;
}

}  // namespace
}  // namespace vorn
