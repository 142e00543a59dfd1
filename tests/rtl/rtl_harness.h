// A test bench for the runtime routines: one linked program per routine that runs the
// routine over a whole table of operand vectors in gpsim.
//
// The program (module C18_main of a scratch library, linked by vorn against the
// installed rtl.slb on a p18f452) keeps the vectors and the results computed on the
// host in program memory (module T_vectors, constant data placed before the code). For every vector it resets FSR0 to its value at entry
// (`base`), pushes two guard bytes, places the operands as the generated code does
// (stack bytes, R0 bytes, a memory block, PRODL, PRODH, P, W), writes the call, and
// then gathers what the routine left into one block of observed bytes:
//
//   FSR0 - base (2 bytes; differences of addresses are taken modulo 4096), the guards and the stack bytes above them, P (2 bytes,
//   relative to its value before the call or to base), R0 bytes or R0:R0+1 - base, W,
//   and a window of the memory block T_mem.
//
// The block is compared with the host's expected bytes; the program counts the
// mismatching vectors and keeps the index and the observed bytes of the first one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorn::rtltest {

// Where the operands go and what is observed after the call.
struct CallSetup {
  std::string routine;      // referenced and, unless callText is given, called
  std::string callText;     // the call sequence, default "\tICALL " + routine
  std::string extraCode;    // more code of the test module (functions, case targets)
  std::string leadingCode;  // code placed before the bench's entry label
  std::vector<std::string> references;  // further ";<?" references of the module
  bool optimizeJumps = false;  // assemble with `vorn -a` (shortest jumps, rcall) and run the .hex

  int stackIn = 0;          // operand bytes pushed above the guards, lowest first
  bool pushMemAddress = false;  // then the 2-byte address of T_mem
  int r0In = 0;             // R0 .. R0+r0In-1
  int memIn = 0;            // T_mem[0 .. memIn)
  bool prodlIn = false, prodhIn = false;
  bool pAtMem = false;      // P = T_mem + pMemOffset
  int pMemOffset = 0;
  int pAtStack = -1;        // else P = base + pAtStack when >= 0, else P = base + 0x55
  int clearStackAbove = 0;  // bytes above base cleared before every vector
  bool fsr2AtMem = false;   // FSR2 = T_mem + fsr2MemOffset
  int fsr2MemOffset = 32;
  bool wIn = false;         // W loaded last, right before the call

  int stackChange = 0;      // the routine's change of FSR0
  int stackOut = 0;         // stack bytes observed above the guards
  bool stackTopIsAddress = false;  // the top 2 of them are an address, observed - base
  bool pRelativeToBase = false;    // P observed as P - base (else P - P before)
  int r0Out = 0;            // R0 bytes observed
  bool r0IsAddress = false; // R0:R0+1 observed as an address - base
  bool wOut = false;        // W observed
  int memOutFrom = 0, memOutCount = 0;  // window of T_mem observed
};

// One vector: its inputs (in the order of CallSetup: stack, R0, memory, PRODL, PRODH,
// W) as assembler expressions, and what the routine must leave.
struct Vector {
  std::vector<std::string> inputs;
  // Expected observations; fsr0 and p are relative as CallSetup says.
  int fsr0 = 0;                 // filled by the bench from stackChange when not set
  bool fsr0Set = false;
  std::vector<uint8_t> stack;   // stackOut bytes (the guards are added by the bench)
  int p = 0;
  std::vector<uint8_t> r0;
  int r0Address = 0;
  uint8_t w = 0;
  std::vector<uint8_t> mem;
  std::string label;            // shown for a failing vector
};

struct BenchResult {
  std::string error;            // a tool failed or the program did not finish
  unsigned vectors = 0;
  unsigned failures = 0;
  unsigned firstFailure = 0;
  std::vector<uint8_t> observed;  // of the first failing vector
  std::vector<uint8_t> expected;
  std::string label;              // of the first failing vector
  std::string failureDir;         // the kept scratch folder of a failing bench
  uint64_t cycles = 0;          // the most cycles one call took (call and return included)
  unsigned slowest = 0;         // the vector that took them
  double meanCycles = 0;        // over all vectors
  std::string report() const;   // a readable summary for a failed expectation
};

// Builds, links and runs the bench for `setup` over `vectors`.
BenchResult runBench(const CallSetup& setup, const std::vector<Vector>& vectors);

// Operand values: the edge values of a `bytes`-wide integer (0, 1, 2, -1, -2, the
// signed minimum and maximum and their neighbours, every power of two and the one
// below it), then `randomCount` values from a generator seeded with `seed`.
std::vector<uint32_t> edgeValues(int bytes);
std::vector<uint32_t> operandValues(int bytes, int randomCount, uint32_t seed);
// Pairs: every pair of a reduced edge set, every power of two against 1, 3, -1 and the
// signed maximum (either side), then `randomCount` random pairs (some with small right
// operands or narrower values, which division cares about).
std::vector<std::pair<uint32_t, uint32_t>> operandPairs(int bytes, int randomCount,
                                                        uint32_t seed);

// Little-endian bytes of a value, as numbers and as "0x.." assembler items.
std::vector<uint8_t> bytesOf(uint64_t value, int count);
std::vector<std::string> itemsOf(uint64_t value, int count);
void append(std::vector<std::string>& items, const std::vector<std::string>& more);

// Sign-extends the low `bytes` bytes of v.
int64_t signExtend(uint64_t v, int bytes);
uint64_t maskOf(int bytes);

bool toolsAvailable();  // gpasm and gpsim on PATH

}  // namespace vorn::rtltest
