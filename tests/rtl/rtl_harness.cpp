/*
 * Turns a table of vectors into an assembler program, runs that program in the simulator and reads
 * the verdict back out of its RAM. runBench checks the vectors, benchLibrary writes the program
 * text with each vector's inputs followed by its expected bytes, and buildAndRun links and
 * simulates it. The byte order is one contract kept in several places: the reads emitted before
 * the call, the gathering after it, expectedBytes and the two count functions. The table pointer
 * is set once and only moves forward, so a disagreement between them shifts all later vectors, and
 * a tested routine must leave TBLPTR as it found it.
 */
#include "tests/rtl/rtl_harness.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn::rtltest {

namespace {

const char* const kDevice = "p18f452";
// The guards sit at base+1 and base+2, directly below the operands, and are observed with the
// stack bytes, so a routine that writes under its operands shows up as a mismatch.
const unsigned kGuardLow = 0x5a, kGuardHigh = 0xc3;
const int kPSentinel = 0x55;  // P = base + 0x55 for routines that must keep P

std::string hex(unsigned v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02x", v & 0xFF);
  return text;
}

// Must equal the size of what expectedBytes returns, since it sizes T_obs and T_got and drives the
// compare loop. The terms are FSR0, the guards, the stack, P, R0, W and memory. The loop counter
// is loaded with movlw, so the total has to fit in one byte.
int observedCount(const CallSetup& s) {
  return 2 + 2 + s.stackOut + 2 + (s.r0IsAddress ? 2 : s.r0Out) + (s.wOut ? 1 : 0) +
         s.memOutCount;
}

// The address pushed for pushMemAddress is not counted, because the program builds it from the
// T_mem symbol instead of reading it from the vector.
int inputCount(const CallSetup& s) {
  return s.stackIn + s.r0In + s.memIn + (s.prodlIn ? 1 : 0) + (s.prodhIn ? 1 : 0) +
         (s.wIn ? 1 : 0);
}

// Low byte first, the order in which the program stores its differences. A negative P change works
// as 16-bit two's complement, so -1 becomes ff ff. Values that pass through T_rel keep just 12
// bits, so their expected high byte must lie in 0 to 0x0f.
void pushWord(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// The observed block the program must gather for this vector.
std::vector<uint8_t> expectedBytes(const CallSetup& s, const Vector& v) {
  std::vector<uint8_t> out;
  // Unless the vector sets it, FSR0 is expected above the guards and pushed operands, moved by
  // stackChange. One byte in and two out gives 2 + 1 + 0 + 1 = 4, observed as 04 00.
  int fsr0 = v.fsr0Set ? v.fsr0 : 2 + s.stackIn + (s.pushMemAddress ? 2 : 0) + s.stackChange;
  pushWord(out, fsr0);
  out.push_back(kGuardLow);
  out.push_back(kGuardHigh);
  // Expected bytes that the vector does not supply count as zero, which keeps the block at its
  // fixed length.
  for (int k = 0; k < s.stackOut; ++k) out.push_back(k < int(v.stack.size()) ? v.stack[k] : 0);
  pushWord(out, v.p);
  if (s.r0IsAddress) {
    pushWord(out, v.r0Address);
  } else {
    for (int k = 0; k < s.r0Out; ++k) out.push_back(k < int(v.r0.size()) ? v.r0[k] : 0);
  }
  if (s.wOut) out.push_back(v.w);
  for (int k = 0; k < s.memOutCount; ++k) out.push_back(k < int(v.mem.size()) ? v.mem[k] : 0);
  return out;
}

// The test module: the bench loop, its helpers, the vectors and the RAM it uses.
std::string benchLibrary(const CallSetup& s, const std::vector<Vector>& vectors) {
  const int observed = observedCount(s);
  std::ostringstream a;
  // The index is compared with the vector count before each round, so an empty table goes straight
  // to T_end. Both bytes are compared, which limits a table to 65535 vectors.
  a << ";<+C18_main> bench of " << s.routine << "\n" << s.leadingCode
    << "C18_main\n"
    << "\tmovff\tFSR0L,T_base\n\tmovff\tFSR0H,T_base+1\n"
    << "\tclrf\tT1CON,0\t\t; Timer1, stopped, will count instruction cycles\n"
    << "\tmovlw\tUPPER(T_vectors)\n\tmovwf\tTBLPTRU,0\n"
    << "\tmovlw\tHIGH(T_vectors)\n\tmovwf\tTBLPTRH,0\n"
    << "\tmovlw\tLOW(T_vectors)\n\tmovwf\tTBLPTRL,0\n"
    << "T_loop\n"
    << "\tmovff\tT_idx,PRODL\n\tmovff\tT_idx+1,PRODH\n"
    << "\tmovlw\tLOW(" << vectors.size() << ")\n\txorwf\tPRODL,W,0\n\tbnz\tT_go\n"
    << "\tmovlw\tHIGH(" << vectors.size() << ")\n\txorwf\tPRODH,W,0\n\tbnz\tT_go\n"
    << "\tgoto\tT_end\n"
    << "T_go\n"
    << "\tmovff\tT_base,FSR0L\n\tmovff\tT_base+1,FSR0H\n";
  // Clears base+1 upward through FSR2, before the guards and operands are written there. WREG
  // itself is the counter, so the size must fit in one byte.
  if (s.clearStackAbove)
    a << "\tmovff\tT_base,FSR2L\n\tmovff\tT_base+1,FSR2H\n\tmovlw\t" << s.clearStackAbove
      << "\nT_clear\n\tclrf\tPREINC2,0\n\tdecfsz\tWREG,F,0\n\tbra\tT_clear\n";
  a << "\tmovlw\t" << hex(kGuardLow) << "\n\tmovwf\tPREINC0,0\n"
    << "\tmovlw\t" << hex(kGuardHigh) << "\n\tmovwf\tPREINC0,0\n";
  for (int k = 0; k < s.stackIn; ++k) a << "\ttblrd*+\n\tmovff\tTABLAT,PREINC0\n";
  if (s.pushMemAddress)
    a << "\tmovlw\tLOW(T_mem)\n\tmovwf\tPREINC0,0\n\tmovlw\tHIGH(T_mem)\n\tmovwf\tPREINC0,0\n";
  for (int k = 0; k < s.r0In; ++k) a << "\ttblrd*+\n\tmovff\tTABLAT,R0+" << k << "\n";
  if (s.memIn) a << "\tlfsr\t2,T_mem\n";
  for (int k = 0; k < s.memIn; ++k) a << "\ttblrd*+\n\tmovff\tTABLAT,POSTINC2\n";
  // P is FSR1. In the stack case its offset is added in two steps, and the movlw between them
  // leaves the carry alone, so a low byte that overflows still reaches FSR1H.
  if (s.pAtMem) {
    a << "\tlfsr\t1,T_mem+" << s.pMemOffset << "\n";
  } else {
    a << "\tmovff\tT_base,FSR1L\n\tmovff\tT_base+1,FSR1H\n\tmovlw\t"
      << (s.pAtStack >= 0 ? s.pAtStack : kPSentinel)
      << "\n\taddwf\tFSR1L,F,0\n\tmovlw\t0\n\taddwfc\tFSR1H,F,0\n";
  }
  a << "\tmovff\tFSR1L,T_p0\n\tmovff\tFSR1H,T_p0+1\n";
  // Has to come after the T_mem fill above, which uses FSR2 as its write pointer.
  if (s.fsr2AtMem) a << "\tlfsr\t2,T_mem+" << s.fsr2MemOffset << "\n";
  if (s.prodlIn) a << "\ttblrd*+\n\tmovff\tTABLAT,PRODL\n";
  if (s.prodhIn) a << "\ttblrd*+\n\tmovff\tTABLAT,PRODH\n";
  // The table read for W happens before the timer starts, but the move from TABLAT to W comes
  // after it. That one-cycle move is therefore part of the measured time, and timerOverhead does
  // not subtract it because its setup has no wIn.
  if (s.wIn) a << "\ttblrd*+\n";
  a << "\tclrf\tTMR1H,0\n\tclrf\tTMR1L,0\n\tbsf\tT1CON,TMR1ON,0\n";
  if (s.wIn) a << "\tmovf\tTABLAT,W,0\n";
  // With neither callText nor routine, nothing is emitted between the labels, which is what
  // timerOverhead measures. After the call the timer stops first. W is saved next with movff,
  // which changes neither W nor the flags, and FSR0 and FSR1 are saved before the gathering reuses
  // them.
  a << "T_callstart\n"
    << (s.callText.empty() ? (s.routine.empty() ? "" : "\tICALL\t" + s.routine + "\n")
                           : s.callText)
    << "T_callend\n"
    << "\tbcf\tT1CON,TMR1ON,0\n\tmovff\tTMR1L,T_time\n\tmovff\tTMR1H,T_time+1\n"
    << "\tmovff\tWREG,T_w\n"
    << "\tmovff\tFSR0L,PRODL\n\tmovff\tFSR0H,PRODH\n"
    << "\tmovff\tFSR1L,T_p1\n\tmovff\tFSR1H,T_p1+1\n"
    << "\tlfsr\t2,T_obs\n"
    << "\trcall\tT_rel\n"
    << "\tmovff\tT_base,FSR0L\n\tmovff\tT_base+1,FSR0H\n";
  // The guards and stack bytes are read upward from base, wherever the routine left FSR0. An
  // address on top is held back from the plain copy and made relative to base, because its
  // absolute value depends on where the stack was placed.
  int plain = 2 + s.stackOut - (s.stackTopIsAddress ? 2 : 0);
  for (int k = 0; k < plain; ++k) a << "\tmovff\tPREINC0,POSTINC2\n";
  if (s.stackTopIsAddress) a << "\tmovff\tPREINC0,PRODL\n\tmovff\tPREINC0,PRODH\n\trcall\tT_rel\n";
  a << "\tmovff\tT_p1,PRODL\n\tmovff\tT_p1+1,PRODH\n";
  if (s.pRelativeToBase) {
    a << "\trcall\tT_rel\n";
  } else {
    // The full 16-bit difference from the P saved before the call, so a routine that keeps P
    // yields 00 00.
    a << "\tmovff\tT_p0,WREG\n\tsubwf\tPRODL,F,0\n\tmovff\tT_p0+1,WREG\n\tsubwfb\tPRODH,F,0\n"
      << "\tmovff\tPRODL,POSTINC2\n\tmovff\tPRODH,POSTINC2\n";
  }
  if (s.r0IsAddress) {
    a << "\tmovff\tR0,PRODL\n\tmovff\tR0+1,PRODH\n\trcall\tT_rel\n";
  } else {
    for (int k = 0; k < s.r0Out; ++k) a << "\tmovff\tR0+" << k << ",POSTINC2\n";
  }
  if (s.wOut) a << "\tmovff\tT_w,POSTINC2\n";
  if (s.memOutCount) a << "\tlfsr\t1,T_mem+" << s.memOutFrom << "\n";
  for (int k = 0; k < s.memOutCount; ++k) a << "\tmovff\tPOSTINC1,POSTINC2\n";
  // The compare loop reads all expected bytes even after a mismatch, which leaves TBLPTR at the
  // next vector's inputs; PRODH just remembers that one differed. The time is then added to the
  // 32-bit T_sum, with movlw 0 keeping the carry for the upper bytes. T_max minus the time sets
  // carry when there is no borrow, so ties keep the earlier vector. T_fail copies the observed
  // block only while the failure count is still zero.
  a << "\tlfsr\t2,T_obs\n\tmovlw\t" << observed << "\n\tmovwf\tPRODL,0\n\tclrf\tPRODH,0\n"
    << "T_cmp\n\ttblrd*+\n\tmovf\tTABLAT,W,0\n\tcpfseq\tPOSTINC2,0\n\tsetf\tPRODH,0\n"
    << "\tdecfsz\tPRODL,F,0\n\tbra\tT_cmp\n"
    << "\ttstfsz\tPRODH,0\n\trcall\tT_fail\n"
    // cycles: sum and maximum
    << "\tlfsr\t1,T_sum\n\tmovff\tT_time,WREG\n\taddwf\tPOSTINC1,F,0\n"
    << "\tmovff\tT_time+1,WREG\n\taddwfc\tPOSTINC1,F,0\n\tmovlw\t0\n"
    << "\taddwfc\tPOSTINC1,F,0\n\taddwfc\tINDF1,F,0\n"
    << "\tlfsr\t1,T_max\n\tmovff\tT_time,WREG\n\tsubwf\tPOSTINC1,W,0\n"
    << "\tmovff\tT_time+1,WREG\n\tsubwfb\tINDF1,W,0\n\tbc\tT_next\n"
    << "\tmovff\tT_time,T_max\n\tmovff\tT_time+1,T_max+1\n"
    << "\tmovff\tT_idx,T_maxidx\n\tmovff\tT_idx+1,T_maxidx+1\n"
    << "T_next\n"
    << "\tmovff\tT_idx,PRODL\n\tmovff\tT_idx+1,PRODH\n\tinfsnz\tPRODL,F,0\n\tincf\tPRODH,F,0\n"
    << "\tmovff\tPRODL,T_idx\n\tmovff\tPRODH,T_idx+1\n"
    << "\tgoto\tT_loop\n"
    << "T_end\n\tmovlw\t1\n\tmovff\tWREG,T_done\n"
    << "\tmovff\tT_base,FSR0L\n\tmovff\tT_base+1,FSR0H\n\treturn\t0\n"
    // PRODL:PRODH - base, modulo 4096 (12-bit addresses) -> two observed bytes
    << "T_rel\n\tmovff\tT_base,WREG\n\tsubwf\tPRODL,F,0\n\tmovff\tT_base+1,WREG\n"
    << "\tsubwfb\tPRODH,W,0\n\tandlw\t0x0f\n\tmovff\tPRODL,POSTINC2\n\tmovwf\tPOSTINC2,0\n\treturn\t0\n"
    // a mismatch: count it, keep the first one
    << "T_fail\n\tmovff\tT_fails,PRODL\n\tmovff\tT_fails+1,PRODH\n"
    << "\tmovf\tPRODL,W,0\n\tiorwf\tPRODH,W,0\n\tbnz\tT_count\n"
    << "\tmovff\tT_idx,T_first\n\tmovff\tT_idx+1,T_first+1\n"
    << "\tlfsr\t1,T_obs\n\tlfsr\t2,T_got\n\tmovlw\t" << observed << "\n"
    << "T_copy\n\tmovff\tPOSTINC1,POSTINC2\n\tdecfsz\tWREG,F,0\n\tbra\tT_copy\n"
    << "T_count\n\tinfsnz\tPRODL,F,0\n\tincf\tPRODH,F,0\n"
    << "\tmovff\tPRODL,T_fails\n\tmovff\tPRODH,T_fails+1\n\treturn\t0\n"
    << s.extraCode << ";<?T_vars>\n";
  if (!s.routine.empty()) a << ";<?" << s.routine << ">\n";
  for (const std::string& r : s.references) a << ";<?" << r << ">\n";
  // the vectors: inputs, then the expected observations, 8 items a line
  std::vector<std::string> items;
  // For neg16 with 5 on top and W = 5 the items are 05 00 05, then the expected 04 00 5a c3 fb ff
  // 00 00: FSR0, guards, stack, P.
  for (const Vector& v : vectors) {
    for (const std::string& in : v.inputs) items.push_back(in);
    for (uint8_t b : expectedBytes(s, v)) items.push_back(hex(b));
  }
  a << ";<?T_vectors>\n;<->\n;\n;<+T_vectors|CDATA> the vectors, placed before the code\nT_vectors\n";
  // An even number of items per line keeps the bytes contiguous even where db pads an odd list to
  // a whole program word. Just the last line can be odd, and no vector follows it.
  for (size_t k = 0; k < items.size(); k += 8) {
    a << "\tdb\t";
    for (size_t j = k; j < std::min(items.size(), k + 8); ++j) a << (j > k ? "," : "") << items[j];
    a << "\n";
  }
  // T_idx, T_fails, T_sum, T_max and T_done are used without being cleared by the bench code, so
  // they must be zero when C18_main starts. T_mem has 96 bytes, which bounds memIn, the pointer
  // offsets and the observed window.
  a << ";<->\n;\n;<+T_vars|UDATA>\n\tCBLOCK\n"
    << "\tT_base:2\n\tT_idx:2\n\tT_fails:2\n\tT_first:2\n\tT_done:1\n\tT_w:1\n"
    << "\tT_p0:2\n\tT_p1:2\n\tT_time:2\n\tT_sum:4\n\tT_max:2\n\tT_maxidx:2\n"
    << "\tT_obs:" << observed << "\n\tT_got:" << observed << "\n\tT_mem:96\n\tENDC\n;<->\n"
    << "\tEND\n";
  return a.str();
}

struct Program {
  // Empty when linking, the optional assembly and the simulation all succeeded; run is filled in
  // only once the simulation has been started.
  std::string error;
  sim::Run run;
  std::string dir;  // the scratch folder, removed when the bench passes
};

// Leaves the scratch folder in place on success and on failure alike. Removing it is up to the
// caller, which alone knows whether the vectors passed.
Program buildAndRun(const CallSetup& s, const std::vector<Vector>& vectors) {
  Program p;
  std::string dir = testing::makeScratchDir("rtl_" + (s.routine.empty() ? "empty" : s.routine));
  p.dir = dir;
  testing::writeFile(dir + "/t.slb", benchLibrary(s, vectors));
  testing::Run link = testing::runVorn({"-p", kDevice, "-o", "t.asm", "t.slb"}, dir);
  if (link.status != 0) {
    p.error = "vorn link failed in " + dir + ": " + link.err;
    return p;
  }
  sim::Options options;
  options.until = "__halt";
  // Bounds a routine that never returns; runBench then finds T_done unset, if the simulation has
  // not already reported an error.
  options.cycleLimit = 60000000;
  std::string program = dir + "/t.asm";
  if (s.optimizeJumps) {
    testing::Run assemble = testing::runVorn({"-a", "-p", kDevice, "-o", "t.hex", "t.asm"}, dir);
    if (assemble.status != 0) {
      p.error = "vorn -a failed in " + dir + ": " + assemble.err + assemble.out;
      return p;
    }
    program = dir + "/t.hex";
    // An Intel HEX file does not name its processor, so it is passed along here.
    options.processor = kDevice;
  }
  p.run = sim::simulate(program, options);
  if (!p.run.ok()) p.error = "simulation failed in " + dir + ": " + p.run.error;
  return p;
}

// The timer's count for an empty call text: what every measurement includes besides
// the call.
long timerOverhead() {
  // Measured once per process and then reused; -1 means not measured yet. A failed measurement
  // returns 0 without storing it, so the next bench tries again. It goes through buildAndRun and
  // not runBench, which would call back into this function.
  static long overhead = -1;
  if (overhead >= 0) return overhead;
  CallSetup empty;
  Vector v;
  Program p = buildAndRun(empty, {v});
  if (!p.error.empty()) return 0;
  overhead = static_cast<long>(p.run.value("T_max", 2));
  std::error_code ignored;
  std::filesystem::remove_all(p.dir, ignored);
  return overhead;
}

}  // namespace

std::string BenchResult::report() const {
  std::ostringstream text;
  if (!error.empty()) return error;
  text << failures << " of " << vectors << " vectors failed; first failing vector "
       << firstFailure << "\n  expected:";
  for (uint8_t b : expected) text << " " << hex(b);
  text << "\n  observed:";
  for (uint8_t b : observed) text << " " << hex(b);
  text << "\n  (FSR0-base[2], guards[2], stack.., P[2], R0.., W, memory..)";
  if (!label.empty()) text << "\n  vector: " << label;
  if (!failureDir.empty()) text << "\n  program: " << failureDir << "/t.asm";
  return text.str();
}

BenchResult runBench(const CallSetup& setup, const std::vector<Vector>& vectors) {
  BenchResult result;
  result.vectors = static_cast<unsigned>(vectors.size());
  // The program consumes a fixed number of table bytes per vector, so one input too few or too
  // many would misalign all the vectors after it. Catching it here names the cause instead of
  // reporting random mismatches.
  for (const Vector& v : vectors) {
    if (static_cast<int>(v.inputs.size()) != inputCount(setup)) {
      result.error = "a vector of " + setup.routine + " has " + std::to_string(v.inputs.size()) +
                     " inputs instead of " + std::to_string(inputCount(setup));
      return result;
    }
  }
  Program p = buildAndRun(setup, vectors);
  if (!p.error.empty()) {
    result.error = p.error;
    return result;
  }
  try {
    // T_done is written only after the last vector, so the counters below are read only from a
    // complete run.
    if (p.run.value("T_done") != 1) {
      result.error = "the bench of " + setup.routine + " did not finish (pc " +
                     std::to_string(p.run.pc) + ")";
      return result;
    }
    result.failures = static_cast<unsigned>(p.run.value("T_fails", 2));
    result.firstFailure = static_cast<unsigned>(p.run.value("T_first", 2));
    long overhead = timerOverhead();
    result.cycles = p.run.value("T_max", 2) - overhead;
    result.slowest = static_cast<unsigned>(p.run.value("T_maxidx", 2));
    if (!vectors.empty())
      result.meanCycles = double(p.run.value("T_sum", 4)) / double(vectors.size()) - double(overhead);
    // T_got and T_first hold something meaningful only after a mismatch. The expected bytes are
    // computed again on the host, and the index is checked first because it comes from simulated
    // RAM.
    if (result.failures) {
      result.observed = p.run.bytes("T_got", observedCount(setup));
      if (result.firstFailure < vectors.size()) {
        result.expected = expectedBytes(setup, vectors[result.firstFailure]);
        result.label = vectors[result.firstFailure].label;
      }
    }
  } catch (const std::exception& e) {
    result.error = e.what();
  }
  // A passing bench leaves nothing behind; a failing one keeps its folder to look at.
  if (result.error.empty() && result.failures == 0) {
    std::error_code ignored;
    std::filesystem::remove_all(p.dir, ignored);
  } else {
    result.failureDir = p.dir;
  }
  return result;
}

// Eight bytes are handled apart because shifting a 64-bit value by 64 is undefined. Two bytes give
// 0xffff.
uint64_t maskOf(int bytes) { return bytes >= 8 ? ~0ull : (1ull << (8 * bytes)) - 1; }

// Moves the sign bit up to bit 63 and shifts back arithmetically, which also drops any higher bits
// of v. With one byte the shift is 56, and 0x80 becomes -128. The width must be 1 to 8.
int64_t signExtend(uint64_t v, int bytes) {
  int shift = 64 - 8 * bytes;
  return static_cast<int64_t>(v << shift) >> shift;
}

std::vector<uint32_t> edgeValues(int bytes) {
  uint64_t mask = maskOf(bytes);
  uint64_t min = 1ull << (8 * bytes - 1);
  std::vector<uint64_t> raw = {0, 1, 2, 3, 7, 10, mask, mask - 1, min, min + 1, min - 1, min - 2,
                               0x5555555555555555ull, 0xaaaaaaaaaaaaaaaaull};
  for (int k = 0; k < 8 * bytes; ++k) {
    raw.push_back(1ull << k);
    raw.push_back((1ull << k) - 1);
    raw.push_back(mask ^ (1ull << k));  // -(2^k) - 1 patterns: one bit clear
  }
  std::vector<uint32_t> out;
  std::set<uint32_t> seen;
  // Patterns are cut to the width first and then deduplicated in order of appearance. At one byte,
  // k = 3 adds 0x08 and 0xf7, while its 0x07 is dropped because 7 is already listed. Results are
  // 32 bits wide, so the width is 1 to 4.
  for (uint64_t v : raw) {
    uint32_t x = static_cast<uint32_t>(v & mask);
    if (seen.insert(x).second) out.push_back(x);
  }
  return out;
}

std::vector<uint32_t> operandValues(int bytes, int randomCount, uint32_t seed) {
  std::vector<uint32_t> out = edgeValues(bytes);
  // mt19937 is fully specified by the standard and used without a distribution, so a seed gives
  // the same vectors on each host and a failing index can be reproduced.
  std::mt19937 random(seed);
  for (int k = 0; k < randomCount; ++k) out.push_back(static_cast<uint32_t>(random() & maskOf(bytes)));
  return out;
}

std::vector<std::pair<uint32_t, uint32_t>> operandPairs(int bytes, int randomCount,
                                                        uint32_t seed) {
  uint64_t mask = maskOf(bytes);
  uint64_t min = 1ull << (8 * bytes - 1);
  std::vector<uint64_t> raw = {0, 1, 2, 3, 7, mask, mask - 1, mask - 6, min, min + 1, min - 1,
                               1ull << (4 * bytes), (1ull << (4 * bytes)) - 1, 0x5555555555555555ull,
                               0xaaaaaaaaaaaaaaaaull};
  // The byte boundary matters inside wider operands. At two bytes these equal the half-width
  // values above and are dropped as duplicates; at four bytes they are new.
  if (bytes > 1) {
    raw.push_back(0x100);
    raw.push_back(0xff);
  }
  std::vector<uint32_t> small;
  std::set<uint32_t> seen;
  for (uint64_t v : raw) {
    uint32_t x = static_cast<uint32_t>(v & mask);
    if (seen.insert(x).second) small.push_back(x);
  }
  std::vector<std::pair<uint32_t, uint32_t>> out;
  // The full grid includes pairs with a zero on the right, which a caller testing division has to
  // allow for. At two bytes there are 15 distinct values, giving 225 pairs, and the powers of two
  // below add 16 * 4 * 2 = 128.
  for (uint32_t a : small)
    for (uint32_t b : small) out.push_back({a, b});
  // every power of two against a few values, on either side
  const uint32_t others[] = {1, 3, static_cast<uint32_t>(mask), static_cast<uint32_t>(min - 1)};
  for (int k = 0; k < 8 * bytes; ++k)
    for (uint32_t x : others) {
      out.push_back({uint32_t(1) << k, x});
      out.push_back({x, uint32_t(1) << k});
    }
  std::mt19937 random(seed);
  for (int k = 0; k < randomCount; ++k) {
    uint32_t a = static_cast<uint32_t>(random() & mask);
    uint32_t b = static_cast<uint32_t>(random() & mask);
    // Plain random operands are nearly all close to full width, so three of four rounds narrow
    // them. A 16-bit b shifted by 12 lands in 0 to 15. The two shifts of case 3 are separate
    // statements, which fixes the order of the random draws.
    switch (k % 4) {
      case 1: b &= 0xff; break;                                // a small right operand
      case 2: b = static_cast<uint32_t>(b >> (random() % (8 * bytes))); break;  // any width
      case 3: a = static_cast<uint32_t>(a >> (random() % (8 * bytes)));
              b = static_cast<uint32_t>(b >> (random() % (8 * bytes))); break;
      default: break;
    }
    out.push_back({a, b});
  }
  return out;
}

// Bytes above count are dropped, so a 64-bit host result needs no masking first: -5 cut to two
// bytes is fb ff.
std::vector<uint8_t> bytesOf(uint64_t value, int count) {
  std::vector<uint8_t> out;
  for (int k = 0; k < count; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
  return out;
}

std::vector<std::string> itemsOf(uint64_t value, int count) {
  std::vector<std::string> out;
  for (uint8_t b : bytesOf(value, count)) out.push_back(hex(b));
  return out;
}

void append(std::vector<std::string>& items, const std::vector<std::string>& more) {
  items.insert(items.end(), more.begin(), more.end());
}

bool toolsAvailable() { return testing::onPath("gpasm") && testing::onPath("gpsim"); }

}  // namespace vorn::rtltest
