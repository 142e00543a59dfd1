// Random programs of tools/randprog, compiled by vorn with the optimiser and without it,
// run in gpsim and built by the host's gcc: vorn compiles each without a message (a
// statement with a warning is left out of the program), every global a program reports
// holds the same bytes in both runs as on the host, and a program with interrupt
// handlers finds their own checks passed in gpsim. The seeds are dealt over kShards
// tests, which ctest runs side by side: RandomPrograms for the dialect, RandomC99Programs
// for C's integer model (vorn -std=c99), each with its own count of programs.
//
// The environment widens a run (tools/random-programs.sh sets it):
//   VORN_RANDOM_PROGRAMS  how many programs (kDialectPrograms or kC99Programs when unset)
//   VORN_RANDOM_FIRST     the first seed (1)
//   VORN_RANDOM_KEEP      a folder that receives each failing program as seed-N/, with
//                         its differences in failure.txt
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/testing.h"
#include "tools/randprog/generator.h"
#include "tools/sim/simulator.h"

namespace vorn {
namespace {

constexpr unsigned kShards = 16;
constexpr uint64_t kDialectPrograms = 240;
constexpr uint64_t kC99Programs = 120;
constexpr uint64_t kCycleLimit = 20000000;

uint64_t setting(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

struct Outcome {
  enum Kind { kAgreed, kDisagreed, kFailed } kind = kAgreed;
  std::string details;  // what differed, or which step failed
};

// The results to compare: all but those of a global the program does not have (vorn
// leaves out a global that none of the code it keeps uses) and that the host, too, left
// as it started.
std::vector<testing::HostResult> present(const sim::Run& run, const std::vector<testing::HostResult>& results,
                                         const randprog::Program& program) {
  std::vector<testing::HostResult> kept;
  for (const testing::HostResult& r : results) {
    const size_t plus = r.name.find('+');
    const std::string global = r.name.substr(0, plus);
    const unsigned offset = plus == std::string::npos ? 0 : static_cast<unsigned>(std::stoul(r.name.substr(plus + 1)));
    auto image = program.initialBytes.find(global);
    if (!run.hasSymbol("C18_" + global) && image != program.initialBytes.end() &&
        offset + r.bytes.size() <= image->second.size() &&
        std::vector<uint8_t>(image->second.begin() + offset, image->second.begin() + offset + r.bytes.size()) == r.bytes)
      continue;
    kept.push_back(r);
  }
  return kept;
}

// Writes the program into dir, builds it on the host and twice with vorn, and
// compares. A difference of values is a disagreement (a miscompile, most likely); a
// program that does not build or run anywhere is a failure.
Outcome check(const randprog::Program& program, randprog::Model model, const std::string& dir) {
  namespace fs = std::filesystem;
  Outcome outcome;
  testing::writeFile(dir + "/prog.c", program.text);
  const testing::HostReport host = testing::hostReport(dir + "/prog.c", dir);
  if (!host.error.empty()) return {Outcome::kFailed, host.error};
  for (const bool optimized : {true, false}) {
    const std::string label = optimized ? "optimised" : "unoptimised";
    const std::string sub = dir + "/" + label;
    fs::create_directory(sub);
    fs::copy_file(dir + "/prog.c", sub + "/prog.c");
    testing::ProgramSettings settings;
    if (!optimized) settings.environment.push_back("VORN_NO_OPTIMIZE=1");
    if (model == randprog::Model::kC) settings.compileOptions.push_back("-std=c99");
    settings.cycleLimit = kCycleLimit;
    const testing::ProgramRun ran = testing::runProgram(sub, settings);
    if (!ran.run.ok()) return {Outcome::kFailed, label + ": " + ran.run.error};
    if (!ran.compileMessages.empty()) return {Outcome::kFailed, label + ": vorn said " + ran.compileMessages};
    for (const std::string& d : testing::differences(ran.run, present(ran.run, host.results, program))) {
      outcome.kind = Outcome::kDisagreed;
      outcome.details += "  " + label + ": " + d + "\n";
    }
    for (const randprog::TargetCheck& c : program.targetChecks) {
      if (!ran.run.hasSymbol("C18_" + c.name)) {
        outcome.kind = Outcome::kDisagreed;
        outcome.details += "  " + label + ": " + c.name + " is not in the program\n";
        continue;
      }
      const uint64_t got = ran.run.value("C18_" + c.name, c.size);
      if (got != c.value) {
        outcome.kind = Outcome::kDisagreed;
        outcome.details += "  " + label + ": " + c.name + " is " + std::to_string(got) + ", not " +
                           std::to_string(c.value) + " (the interrupt handlers' own checks)\n";
      }
    }
  }
  return outcome;
}

// Checks the programs of one shard of the seeds in the model.
void checkShard(randprog::Model model, unsigned shard, uint64_t programs) {
  namespace fs = std::filesystem;
  const uint64_t count = setting("VORN_RANDOM_PROGRAMS", programs);
  const uint64_t first = setting("VORN_RANDOM_FIRST", 1);
  const char* keepSetting = std::getenv("VORN_RANDOM_KEEP");
  const std::string keep = keepSetting ? keepSetting : "";
  unsigned tally[3] = {0, 0, 0};
  for (uint64_t k = shard; k < count; k += kShards) {
    const uint64_t seed = first + k;
    const randprog::Program program = randprog::generate(seed, model);
    const std::string dir = testing::makeScratchDir("random");
    const Outcome outcome = check(program, model, dir);
    ++tally[outcome.kind];
    if (outcome.kind == Outcome::kAgreed) {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
      continue;
    }
    std::string where = dir;
    const std::string what = (outcome.kind == Outcome::kDisagreed ? "disagrees" : "fails");
    if (!keep.empty()) {
      where = keep + "/seed-" + std::to_string(seed);
      std::error_code ignored;
      fs::remove_all(where, ignored);
      fs::create_directories(where);
      fs::copy(dir, where, fs::copy_options::recursive);
      testing::writeFile(where + "/failure.txt", "seed " + std::to_string(seed) + " " + what + "\n" + outcome.details + "\n");
    }
    ADD_FAILURE() << "seed " << seed << " " << what << " (" << program.features << "), kept in " << where << ":\n"
                  << outcome.details;
  }
  std::printf("random programs, shard %u of %u: %u agreed, %u disagreed, %u failed\n", shard, kShards,
              tally[Outcome::kAgreed], tally[Outcome::kDisagreed], tally[Outcome::kFailed]);
}

class RandomPrograms : public ::testing::TestWithParam<unsigned> {};
class RandomC99Programs : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomPrograms, AgreeWithTheHost) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  checkShard(randprog::Model::kDialect, GetParam(), kDialectPrograms);
}

TEST_P(RandomC99Programs, AgreeWithTheHost) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  checkShard(randprog::Model::kC, GetParam(), kC99Programs);
}

INSTANTIATE_TEST_SUITE_P(Shard, RandomPrograms, ::testing::Range(0u, kShards));
INSTANTIATE_TEST_SUITE_P(Shard, RandomC99Programs, ::testing::Range(0u, kShards));

}  // namespace
}  // namespace vorn
