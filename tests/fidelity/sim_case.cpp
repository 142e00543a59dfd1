/*
 * Runs short PIC18 instruction sequences twice, in gpsim and in Pic18Model, and lists the bytes on
 * which the two end states differ. runCase writes the sequence into an assembly program and
 * simulates it, then has modelAfter run the same lines from the same start state. That state is
 * set up separately for each side, so a change to one needs the same change to the other. runCases
 * spreads many cases over threads.
 */
#include "tests/fidelity/sim_case.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/pic18_model.h"
#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn::testing {

namespace {

constexpr unsigned kFilled = 0x1B0;  // RAM 0x000..0x1AF starts with the pattern
// The pointers start inside the filled RAM and 8 bytes apart, so short steps from one do not reach
// the bytes of another.
constexpr unsigned kFsrStart[3] = {0x100, 0x108, 0x110};
// STATUS is compared in C, Z and N. No generated code or runtime routine reads DC or OV,
// and gpsim 0.31 sets OV after some additions that do not overflow.
constexpr unsigned kComparedFlags = 0x15;

// Neighbouring bytes differ by 7, so an access one address off shows up; values repeat every 256
// bytes, 0x000 and 0x100 both holding 0x03.
uint8_t pattern(unsigned address) { return static_cast<uint8_t>(address * 7 + 3); }

std::string hex(unsigned v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", v);
  return text;
}

// The state both sides compare: the filled RAM and the registers the lines can change.
std::vector<unsigned> comparedAddresses() {
  // A register missing from this list can differ without being reported.
  std::vector<unsigned> addresses;
  for (unsigned a = 0; a < kFilled; ++a) addresses.push_back(a);
  for (const char* name : {"WREG", "STATUS", "FSR0L", "FSR0H", "FSR1L", "FSR1H", "FSR2L", "FSR2H",
                           "PRODL", "PRODH"})
    addresses.push_back(Pic18Model::registerAddress(name));
  return addresses;
}

std::vector<std::string> fullLines(const std::vector<std::string>& lines) {
  std::vector<std::string> all;
  for (const std::string& line : lines) all.push_back(instantiate(line));
  // If the last case line is a skip, this shows whether it skipped: 0x5F keeps its pattern value
  // 0x9C, or becomes 0xFF.
  all.push_back("setf 0x5F,0");
  return all;
}

}  // namespace

std::string instantiate(const std::string& line) {
  // The group is written $01 because $10 would name group 10. As an example, "bsf r,b,0" becomes
  // "bsf 0x20,3,0".
  static const std::regex scratch("(^|[ ,])r(?=,|$)"), bit("(,)b(?=,|$)");
  return std::regex_replace(std::regex_replace(line, scratch, "$010x20"), bit, "$013");
}

Pic18Model modelAfter(const std::vector<std::string>& lines) {
  Pic18Model chip;
  for (unsigned a = 0; a < kFilled; ++a) chip.setByte(a, pattern(a));
  for (int n = 0; n < 3; ++n) chip.setFsr(n, kFsrStart[n]);
  chip.setByte(Pic18Model::kStatus, 0x01);
  chip.setByte(Pic18Model::kWreg, 0x03);
  chip.run(fullLines(lines));
  return chip;
}

CaseOutcome runCase(const std::vector<std::string>& lines, const std::string& dir) {
  CaseOutcome outcome;
  const std::vector<std::string> body = fullLines(lines);

  std::ostringstream program;
  program << "\tlist p=18f452\n\tinclude \"p18f452.inc\"\n\terrorlevel -302\n\torg 0\n"
          << "\tnop\n";  // gpsim mis-loads an FSR that an lfsr sets in the very first cycle
  for (int n = 0; n < 3; ++n) program << "\tlfsr " << n << "," << hex(kFsrStart[n]) << "\n";
  // W is loaded last because setting STATUS goes through it; movlw leaves the carry just set
  // alone.
  program << "\tmovlw 0x01\n\tmovwf STATUS,0\n\tmovlw 0x03\n";
  for (const std::string& line : body) program << "\t" << line << "\n";
  program << "done:\n\tbra done\n\tend\n";
  writeFile(dir + "/case.asm", program.str());

  sim::Options options;
  options.until = "done";
  options.cycleLimit = 1000;
  options.fills.reserve(kFilled);
  for (unsigned a = 0; a < kFilled; ++a) options.fills.push_back({a, 1, pattern(a)});
  sim::Run run = sim::simulate(dir + "/case.asm", options);
  if (!run.ok()) {
    outcome.error = run.error;
    return outcome;
  }

  Pic18Model chip;
  try {
    chip = modelAfter(lines);
  } catch (const std::exception& failure) {
    outcome.error = failure.what();
    return outcome;
  }

  // A case that ran on both sides leaves error unset, and an empty differs then means agreement.
  for (unsigned a : comparedAddresses()) {
    unsigned mask = a == Pic18Model::kStatus ? kComparedFlags : 0xFF;
    unsigned simulated = run.byte(a) & mask, documented = chip.byte(a) & mask;
    if (simulated != documented)
      outcome.differs.push_back(hex(a) + ": gpsim " + hex(simulated) + ", chip " + hex(documented));
  }
  return outcome;
}

std::vector<CaseOutcome> runCases(const std::vector<std::vector<std::string>>& cases, const std::string& dir) {
  std::vector<std::string> dirs;
  for (size_t k = 0; k < cases.size(); ++k) {
    // runCase always writes case.asm, so cases running at once need separate directories.
    dirs.push_back(dir + "/" + std::to_string(k));
    std::filesystem::create_directories(dirs.back());
  }
  std::vector<CaseOutcome> outcomes(cases.size());
  std::atomic<size_t> next{0};
  auto worker = [&] {
    // The atomic increment hands each index to one worker, which writes only that slot of the
    // presized outcomes, so no lock is needed and results keep the order of cases.
    for (size_t k; (k = next++) < cases.size();) outcomes[k] = runCase(cases[k], dirs[k]);
  };
  // hardware_concurrency may return 0, and at least one worker must run.
  unsigned count = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < count; ++t) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
  return outcomes;
}

}  // namespace vorn::testing
