// Frame addresses, block moves, indirect calls and jump tables: the routines that move
// bytes between the stack, memory and R, or transfer control.
#include <gtest/gtest.h>

#include <random>

#include "tests/rtl/host_math.h"

namespace vorn::rtltest {
namespace {

std::vector<uint8_t> randomBytes(int count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> out;
  for (int k = 0; k < count; ++k) out.push_back(static_cast<uint8_t>(random()));
  return out;
}

std::vector<std::string> items(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> out;
  for (uint8_t b : bytes) append(out, itemsOf(b, 1));
  return out;
}

void expectBench(const CallSetup& setup, const std::vector<Vector>& vectors) {
  BenchResult result = runBench(setup, vectors);
  ASSERT_TRUE(result.error.empty()) << result.error;
  EXPECT_EQ(result.failures, 0u) << setup.routine << ": " << result.report();
}

// FSR0 is base + 2 at the call (the two guards); addresses are observed minus base,
// modulo 4096 (FSRs hold 12-bit addresses).
class FrameAddress : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!toolsAvailable()) GTEST_SKIP() << "gpasm or gpsim missing";
  }
};

// One vector for each distance W = 0 ... 255, its expected outcome set by `expect`.
template <typename Expect>
std::vector<Vector> overDistances(Expect expect) {
  std::vector<Vector> vectors;
  for (int d = 0; d < 256; ++d) {
    Vector v;
    v.inputs = itemsOf(d, 1);
    expect(d, v);
    v.label = "W=" + std::to_string(d);
    vectors.push_back(v);
  }
  return vectors;
}

TEST_F(FrameAddress, GetLocalNegAddrSetsPBelowTheTop) {
  CallSetup setup;
  setup.routine = "getLOCALNEGADDR";
  setup.wIn = true;
  setup.pRelativeToBase = true;
  expectBench(setup, overDistances([](int d, Vector& v) { v.p = (2 - d) & 0xfff; }));
}

TEST_F(FrameAddress, PushLocalNegAddrPushesTheAddressTakenBeforeThePush) {
  CallSetup setup;
  setup.routine = "pushLOCALNEGADDR";
  setup.wIn = true;
  setup.stackOut = 2;
  setup.stackChange = 2;
  setup.stackTopIsAddress = true;
  expectBench(setup, overDistances([](int d, Vector& v) { v.stack = bytesOf(uint64_t(2 - d) & 0xfff, 2); }));
}

TEST_F(FrameAddress, MovLocalAddrToR0AddsTheSignedDistance) {
  CallSetup setup;
  setup.routine = "movLOCALADDRtoR0";
  setup.wIn = true;
  setup.r0IsAddress = true;
  expectBench(setup, overDistances([](int d, Vector& v) { v.r0Address = (2 + static_cast<int8_t>(d)) & 0xfff; }));
}

class BlockMove : public FrameAddress {};

const int kBlock = 40;  // bytes of stack or memory the block tests work in

// W = count bytes of memory (from P, or from an address on the stack) pushed onto the
// empty stack block, for counts from firstCount to the block's size.
std::vector<Vector> pushedBlocks(int firstCount, unsigned seed) {
  std::vector<Vector> vectors;
  for (int count = firstCount; count <= kBlock; ++count) {
    std::vector<uint8_t> mem = randomBytes(kBlock, seed + count);
    Vector v;
    v.inputs = items(mem);
    append(v.inputs, itemsOf(count, 1));
    v.fsr0 = 2 + count;
    v.fsr0Set = true;
    v.stack.assign(kBlock, 0);
    std::copy(mem.begin(), mem.begin() + count, v.stack.begin());
    v.label = "W=" + std::to_string(count);
    vectors.push_back(v);
  }
  return vectors;
}

TEST_F(BlockMove, PushSmallBlockPushesWBytesFromP) {
  CallSetup setup;
  setup.routine = "pushSmallBlock";
  setup.memIn = kBlock;
  setup.pAtMem = true;
  setup.wIn = true;
  setup.clearStackAbove = kBlock + 8;
  setup.stackOut = kBlock;
  expectBench(setup, pushedBlocks(0, 10));
}

TEST_F(BlockMove, PopSmallBlockPopsWBytesToPTopByteHighest) {
  CallSetup setup;
  setup.routine = "popSmallBlock";
  setup.stackIn = setup.stackOut = kBlock;
  setup.memIn = setup.memOutCount = kBlock + 2;
  setup.pAtMem = true;
  setup.pMemOffset = 1;
  setup.wIn = true;
  std::vector<Vector> vectors;
  for (int count = 0; count <= kBlock; ++count) {
    std::vector<uint8_t> stack = randomBytes(kBlock, 20 + count);
    std::vector<uint8_t> mem = randomBytes(kBlock + 2, 30 + count);
    Vector v;
    v.inputs = items(stack);
    append(v.inputs, items(mem));
    append(v.inputs, itemsOf(count, 1));
    v.fsr0 = 2 + kBlock - count;
    v.fsr0Set = true;
    v.stack = stack;  // popped bytes stay in RAM above the new top
    v.mem = mem;
    std::copy(stack.end() - count, stack.end(), v.mem.begin() + 1);
    v.label = "W=" + std::to_string(count);
    vectors.push_back(v);
  }
  expectBench(setup, vectors);
}

TEST_F(BlockMove, MovSmallBlockCopiesWBytesFromPToFsr2) {
  CallSetup setup;
  setup.routine = "movSmallBlock";
  setup.memIn = setup.memOutCount = 96;
  setup.pAtMem = true;
  setup.fsr2AtMem = true;
  setup.fsr2MemOffset = 48;
  setup.wIn = true;
  std::vector<Vector> vectors;
  for (int count = 0; count <= kBlock; ++count) {
    std::vector<uint8_t> mem = randomBytes(96, 40 + count);
    Vector v;
    v.inputs = items(mem);
    append(v.inputs, itemsOf(count, 1));
    v.mem = mem;
    std::copy(mem.begin(), mem.begin() + count, v.mem.begin() + 48);
    v.label = "W=" + std::to_string(count);
    vectors.push_back(v);
  }
  expectBench(setup, vectors);
}

// (first byte, count) of a range inside the kBlock pushed bytes, several of each count.
std::vector<std::pair<int, int>> ranges() {
  std::vector<std::pair<int, int>> out;
  std::mt19937 random(55);
  for (int count = 0; count <= kBlock; ++count)
    for (int k = 0; k < 3; ++k) out.push_back({int(random() % (kBlock - count + 1)), count});
  return out;
}

// The pushed byte i lies at base + 3 + i; FSR0 is base + 2 + kBlock at the call.
int distanceOf(int i) { return i - (kBlock - 1); }

// A copy of `count` bytes between the stack block, from its byte `first` on, and the
// memory P points at (one byte past a guard): towards memory or towards the stack.
void blockMoveBench(const std::string& routine, bool toStack, unsigned seed) {
  CallSetup setup;
  setup.routine = routine;
  setup.stackIn = setup.stackOut = kBlock;
  setup.memIn = setup.memOutCount = kBlock + 2;
  setup.pAtMem = true;
  setup.pMemOffset = 1;
  setup.prodlIn = setup.wIn = true;
  std::vector<Vector> vectors;
  unsigned n = 0;
  for (auto [first, count] : ranges()) {
    std::vector<uint8_t> stack = randomBytes(kBlock, seed + n);
    std::vector<uint8_t> mem = randomBytes(kBlock + 2, seed + 100 + n++);
    Vector v;
    v.inputs = items(stack);
    append(v.inputs, items(mem));
    append(v.inputs, itemsOf(count, 1));
    append(v.inputs, itemsOf(uint8_t(distanceOf(first)), 1));
    v.stack = stack;
    v.mem = mem;
    if (toStack)
      std::copy(mem.begin() + 1, mem.begin() + 1 + count, v.stack.begin() + first);
    else
      std::copy(stack.begin() + first, stack.begin() + first + count, v.mem.begin() + 1);
    v.label = "first=" + std::to_string(first) + " count=" + std::to_string(count);
    vectors.push_back(v);
  }
  expectBench(setup, vectors);
}

TEST_F(BlockMove, MovSmallBlockFromStackCopiesPRODLBytesToP) {
  blockMoveBench("movSmallBlockFromStack", false, 100);
}

TEST_F(BlockMove, MovSmallBlockToStackCopiesPRODLBytesFromP) {
  blockMoveBench("movSmallBlockToStack", true, 300);
}

TEST_F(BlockMove, MovSmallBlockFromStackToStackKeepsP) {
  CallSetup setup;
  setup.routine = "movSmallBlockFromStackToStack";
  setup.stackIn = setup.stackOut = kBlock;
  setup.prodlIn = setup.prodhIn = setup.wIn = true;
  std::vector<Vector> vectors;
  std::mt19937 random(66);
  for (int count = 0; count <= kBlock / 2; ++count) {
    for (int k = 0; k < 6; ++k) {
      // two disjoint ranges of count bytes: source and destination in either order
      int gap = kBlock - 2 * count;
      int a = int(random() % (gap + 1)), b = a + count + int(random() % (gap - a + 1));
      int source = k % 2 ? a : b, destination = k % 2 ? b : a;
      std::vector<uint8_t> stack = randomBytes(kBlock, 500 + 10 * count + k);
      Vector v;
      v.inputs = items(stack);
      append(v.inputs, itemsOf(count, 1));
      append(v.inputs, itemsOf(uint8_t(-distanceOf(destination)), 1));
      append(v.inputs, itemsOf(uint8_t(distanceOf(source)), 1));
      v.stack = stack;
      std::copy(stack.begin() + source, stack.begin() + source + count,
                v.stack.begin() + destination);
      v.label = "source=" + std::to_string(source) + " destination=" +
                std::to_string(destination) + " count=" + std::to_string(count);
      vectors.push_back(v);
    }
  }
  expectBench(setup, vectors);
}

TEST_F(BlockMove, IndirectNReplacesTheAddressByTheBytesAndReturnsWZero) {
  CallSetup setup;
  setup.routine = "indirectN";
  setup.memIn = kBlock;
  setup.pushMemAddress = true;
  setup.wIn = setup.wOut = true;
  setup.clearStackAbove = kBlock + 8;
  setup.stackOut = kBlock;
  std::vector<Vector> vectors = pushedBlocks(2, 600);
  for (Vector& v : vectors) v.w = 0;
  expectBench(setup, vectors);
}

class Transfer : public FrameAddress {};

// Four functions that read their one-byte argument at the top of the stack.
TEST_F(Transfer, IndirectCallPopsTheAddressAndCallsTheFunction) {
  CallSetup setup;
  setup.routine = "indirect_call";
  setup.stackIn = 3;  // the argument, then the function's address
  setup.stackOut = 1;
  setup.stackChange = -2;
  setup.r0Out = 2;
  for (int f = 0; f < 4; ++f)
    setup.extraCode += "T_fn" + std::to_string(f) + "\n\tmovf\tINDF0,W,0\n\taddlw\t" +
                      std::to_string(50 * f + 1) + "\n\tmovwf\tR0,0\n\tmovlw\t" +
                      std::to_string(f) + "\n\tmovwf\tR0+1,0\n\treturn\t0\n";
  std::vector<Vector> vectors;
  for (int k = 0; k < 64; ++k) {
    int f = k % 4;
    uint8_t arg = static_cast<uint8_t>(k * 41);
    Vector v;
    v.inputs = itemsOf(arg, 1);
    v.inputs.push_back("LOW(T_fn" + std::to_string(f) + ")");
    v.inputs.push_back("HIGH(T_fn" + std::to_string(f) + ")");
    v.stack = {arg};
    v.r0 = {static_cast<uint8_t>(arg + 50 * f + 1), static_cast<uint8_t>(f)};
    v.label = "function " + std::to_string(f) + " argument " + std::to_string(arg);
    vectors.push_back(v);
  }
  expectBench(setup, vectors);
}

// A table of 200 entries (W * 2 needs 9 bits); the case code stores its number and
// its complement in R0 and returns to the bench. With `relative`, half of the cases
// lie before the table, at negative distances.
void tableJumpBench(bool relative, bool optimizeJumps) {
  const int kCases = 200;
  CallSetup setup;
  setup.optimizeJumps = optimizeJumps;
  setup.routine = relative ? "tableJump" : "tableJump16";
  setup.wIn = true;
  setup.r0Out = 2;
  setup.callText = "\tICALL\t" + setup.routine + "\n" + (relative ? "T_table\n" : "");
  for (int k = 0; k < kCases; ++k) {
    std::string label = "T_case" + std::to_string(k);
    setup.callText += "\tdw\t" + label + (relative ? " - T_table" : "") + "\n";
    std::string body = label + "\n\tmovlw\t" + std::to_string(k) + "\n\tmovwf\tR0,0\n\tmovlw\t" +
                       std::to_string(255 - k) + "\n\tmovwf\tR0+1,0\n\tgoto\tT_callend\n";
    // after jump optimisation the routine must lie near enough for an rcall
    (optimizeJumps || (relative && k % 2) ? setup.leadingCode : setup.extraCode) += body;
  }
  std::vector<Vector> vectors;
  for (int k = 0; k < kCases; ++k) {
    int index = (k * 73) % kCases;
    Vector v;
    v.inputs = itemsOf(index, 1);
    v.r0 = {static_cast<uint8_t>(index), static_cast<uint8_t>(255 - index)};
    v.label = "W=" + std::to_string(index);
    vectors.push_back(v);
  }
  expectBench(setup, vectors);
}

TEST_F(Transfer, TableJump16GoesToTheAbsoluteEntryAndKeepsTblptr) { tableJumpBench(false, false); }

TEST_F(Transfer, TableJumpGoesToTheRelativeEntryAndKeepsTblptr) { tableJumpBench(true, false); }

// Assembled by the jump optimiser the call before the table is a one-word rcall.
TEST_F(Transfer, TableJumpsWorkAfterJumpOptimisation) {
  tableJumpBench(false, true);
  tableJumpBench(true, true);
}

}  // namespace
}  // namespace vorn::rtltest
