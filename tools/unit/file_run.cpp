/*
 * Builds a C test file into a PIC18 program, runs it once in gpsim and reads the result of each
 * test from RAM. runTestFile scans the source for tests, writes a runner into a scratch folder,
 * compiles, links and assembles it, simulates it up to __halt and hands the run to readOutcomes.
 * Results are matched by position: entry k of the target's arrays belongs to the k-th scanned
 * test, so the order of report.outcomes must not change in between. A failed build or run leaves
 * buildError set, no outcomes, and the scratch folder in place.
 */
#include "tools/unit/file_run.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "driver/process.h"
#include "tools/sim/simulator.h"
#include "tools/unit/runner_source.h"
#include "tools/unit/test_scan.h"

namespace vorn::unit {

namespace fs = std::filesystem;

namespace {

// Makes one comma-separated list of absolute paths for a single -I argument; a comma goes before
// every folder but the first.
std::string joined(const std::vector<std::string>& dirs) {
  std::string text;
  for (const std::string& d : dirs) text += (text.empty() ? "" : ",") + fs::absolute(d).string();
  return text;
}

// Runs one step of the build; its standard output is returned in `output`.
bool step(const std::vector<std::string>& argv, const std::string& what, std::string& error) {
  std::string output;
  const ProcessResult result = runProgram(argv, [&](const std::string& piece) { output += piece; });
  // Success leaves `error` untouched and drops the output, so buildError stays empty through a
  // chain of good steps.
  if (result.started && result.exitStatus == 0) return true;
  error = what + (result.started ? " failed (status " + std::to_string(result.exitStatus) + ")" : ": cannot run " + argv[0]);
  if (!output.empty()) error += "\n" + output;
  return false;
}

std::string scratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "vorn-test.XXXXXX").string();
  // mkdtemp creates the folder and replaces the X's inside the string itself, so `pattern` holds
  // the real path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder under " + pattern);
  return pattern;
}

// Needs report.outcomes already filled with one entry per test. A symbol missing from the listing
// makes run.value throw.
void readOutcomes(const sim::Run& run, FileReport& report) {
  for (size_t k = 0; k < report.outcomes.size(); ++k) {
    Outcome& o = report.outcomes[k];
    const std::string at = "+" + std::to_string(k);
    const unsigned state = static_cast<unsigned>(run.value("C18_vorn_test_outcome" + at, 1));
    // Values other than 1, 2 and 3 mean that no result was recorded for the test.
    o.state = state == 1 ? State::Passed : state == 2 ? State::Failed : state == 3 ? State::TimedOut : State::NotRun;
    if (o.state != State::Failed) continue;
    // Offsets are in bytes, so they scale with the element size: for test 3, the 2-byte line is at
    // +6 and the 4-byte expected value at +12.
    const std::string at2 = "+" + std::to_string(2 * k), at4 = "+" + std::to_string(4 * k);
    o.failLine = static_cast<unsigned>(run.value("C18_vorn_test_line" + at2, 2));
    o.kind = static_cast<unsigned>(run.value("C18_vorn_test_kind" + at, 1));
    o.expected = static_cast<uint32_t>(run.value("C18_vorn_test_expected" + at4, 4));
    o.actual = static_cast<uint32_t>(run.value("C18_vorn_test_actual" + at4, 4));
    // Only a file with a memory assertion keeps the offsets (the linker leaves out the rest).
    if (o.kind == kMemory) o.byte = static_cast<unsigned>(run.value("C18_vorn_test_byte" + at2, 2));
  }
}

}  // namespace

FileReport runTestFile(const std::string& file, const Settings& settings) {
  FileReport report;
  report.file = file;
  report.cycleLimit = settings.cycleLimit;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    report.buildError = "cannot read " + file;
    return report;
  }
  std::stringstream text;
  text << in.rdbuf();
  const TestFile tests = scanTests(text.str());
  if (tests.tests.empty()) {
    report.buildError = file + " has no test functions (void test_name(void) { ... })";
    return report;
  }
  // Entries are made in scan order before the build; the failure paths below clear them again so
  // that unrun tests aren't reported.
  for (const TestFunction& t : tests.tests) report.outcomes.push_back({t.name, t.line});

  const std::string dir = scratchFolder();
  const std::string runner = dir + "/runner";
  {
    std::ofstream out(runner + ".c");
    // The path is made absolute because the runner lies in the scratch folder, where a relative
    // one would point elsewhere.
    out << runnerSource(fs::absolute(file).string(), tests);
  }
  std::vector<std::string> compile = {settings.vorn, "-p", settings.device};
  if (settings.c99) compile.push_back("-std=c99");
  // The test file's own folder comes first, since the compiled source is in the scratch folder and
  // headers beside the test would not be found from there.
  std::vector<std::string> includes = {fs::absolute(file).parent_path().string()};
  includes.insert(includes.end(), settings.includeDirs.begin(), settings.includeDirs.end());
  compile.insert(compile.end(), {"-I", joined(includes), runner + ".c"});
  std::vector<std::string> link = {settings.vorn, "-p", settings.device};
  for (const std::string& d : settings.libraryDirs) link.insert(link.end(), {"-L", fs::absolute(d).string()});
  link.insert(link.end(), {"-o", runner + ".asm", runner + ".slb"});
  // A library named by a path that exists is given as an absolute path; a bare name is
  // left for the linker to find in the -L folders.
  for (const std::string& l : settings.libraries) link.push_back(fs::exists(l) ? fs::absolute(l).string() : l);
  // Each step uses the files of the one before, and || stops at the first failure, so buildError
  // describes that step alone.
  if (!step(compile, "compiling " + file, report.buildError) || !step(link, "linking " + file, report.buildError) ||
      !step({settings.vorn, "-a", "-p", settings.device, runner + ".asm"}, "assembling " + file, report.buildError)) {
    report.buildError += "\n(the generated files are kept in " + dir + ")";
    report.outcomes.clear();
    return report;
  }

  sim::Options options;
  // untilOptional stays false, so a runner without __halt is an error and not a run to the limit.
  options.until = "__halt";
  options.cycleLimit = settings.cycleLimit;
  const sim::Run run = sim::simulate(runner + ".cod", options);
  report.cycles = run.cycles;
  // Running out of cycles isn't a build error: tests that finished earlier have their results in
  // RAM and are still read. The listing is required because readOutcomes finds the arrays by
  // symbol.
  const bool timedOut = !run.reachedUntil && !run.listing.empty() && run.cycles >= settings.cycleLimit;
  if (!run.ok() && !timedOut) {
    report.buildError = "running " + file + " in gpsim: " + run.error + "\n(the generated files are kept in " + dir + ")";
    report.outcomes.clear();
    return report;
  }
  readOutcomes(run, report);
  // Reached only after the outcomes were read; the run already holds all its data in memory.
  fs::remove_all(dir);
  return report;
}

}  // namespace vorn::unit
