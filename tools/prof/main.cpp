// vorn-prof: the cycles of a run in gpsim by function and by C line.
//
//   vorn-prof [--from LABEL] [--to LABEL] [--lines] [--cycles N] prog.asm
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "driver/helpers.h"
#include "tools/prof/listing.h"
#include "tools/prof/profile.h"
#include "tools/prof/report.h"
#include "tools/prof/trace.h"
#include "tools/sim/simulator.h"

namespace {

constexpr const char* kUsage =
    "usage: vorn-prof [options] PROGRAM.asm\n"
    "  PROGRAM.asm     a linked program assembled with vorn -a (its .cod and .lst beside it)\n"
    "  --from LABEL    start at LABEL (for example C18_main; default: reset)\n"
    "  --to LABEL      stop at LABEL (default: __halt, the loop after main returns)\n"
    "  --lines         also the cycles of each C line\n"
    "  --json          the figures (with the lines) as JSON instead of text\n"
    "  --cycles N      the run may take N cycles at most (default 2000000)\n"
    "  --rtl FILE      the runtime library whose modules are charged to their callers\n"
    "                  (default: lib/rtl.slb of the build vorn-prof belongs to)\n"
    "Exit status 0 when the instruction costs add up to gpsim's cycle counter, 1 otherwise.\n";

// Reads the whole file unchanged. A file that cannot be opened gives an empty string rather than
// an error, which is why main checks with fileExists before it reads the listing and the library.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ownDirectory() {
  char buffer[4096];
  // readlink writes no terminating zero, so the string is built from the returned length. For
  // /opt/vorn/bin/vorn-prof the result is /opt/vorn/bin, and main looks for ../lib/rtl.slb from
  // there.
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return ".";
  std::string path(buffer, static_cast<size_t>(length));
  return path.substr(0, path.rfind('/'));
}

// Returns 1 so that main can report and leave in one statement; a wrong command line returns 2
// instead.
int fail(const std::string& message) {
  std::cerr << "vorn-prof: " << message << "\n";
  return 1;
}

// The cycles from reset to a label, measured with a breakpoint.
bool cyclesAt(const std::string& cod, const std::string& label, uint64_t limit, const std::string& workDir,
              uint64_t& cycles, std::string& error) {
  // Each call simulates from reset again, so main gets the length of an interval by subtracting
  // two results. `cycles` is written only on success, `error` only on failure.
  vorn::sim::Options options;
  options.until = label;
  options.cycleLimit = limit;
  options.workDir = workDir;
  vorn::sim::Run run = vorn::sim::simulate(cod, options);
  if (!run.ok()) {
    error = run.error;
    return false;
  }
  cycles = run.cycles;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string program, from, to = "__halt", rtl = ownDirectory() + "/../lib/rtl.slb";
  bool lines = false, json = false;
  uint64_t limit = 2000000;
  for (int k = 1; k < argc; ++k) {
    std::string arg = argv[k];
    // An option that needs a value but stands last matches none of the branches below. It begins
    // with '-', so it is not taken as the program either and ends in the usage text with status 2.
    bool hasValue = k + 1 < argc;
    if (arg == "--from" && hasValue) {
      from = argv[++k];
    } else if (arg == "--to" && hasValue) {
      to = argv[++k];
    } else if (arg == "--rtl" && hasValue) {
      rtl = argv[++k];
    } else if (arg == "--cycles" && hasValue) {
      // The increment comes first, so argv[k] in the message below is already the value and not
      // "--cycles".
      vorn::NumberRead read = vorn::readNumber(argv[++k]);
      if (!read.ok || read.value <= 0) return fail(std::string("bad cycle limit: ") + argv[k]);
      limit = static_cast<uint64_t>(read.value);
    } else if (arg == "--lines") {
      lines = true;
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (program.empty() && !arg.empty() && arg[0] != '-') {
      program = arg;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (program.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  // The .cod and .lst are found by replacing the extension: out/prog.asm gives out/prog.cod and
  // out/prog.lst.
  std::string base = program.substr(0, program.rfind('.'));
  std::string cod = base + ".cod", lst = base + ".lst";
  if (!vorn::fileExists(cod) || !vorn::fileExists(lst))
    return fail("no " + cod + " or " + lst + ": assemble the program with vorn -a first");
  if (!vorn::fileExists(rtl)) return fail("no runtime library " + rtl + " (give it with --rtl)");

  vorn::prof::Listing listing = vorn::prof::readListing(readText(lst), vorn::prof::libraryModules(readText(rtl)));
  auto address = [&](const std::string& label, unsigned& value) {
    auto found = listing.symbols.find(label);
    if (found == listing.symbols.end()) return false;
    value = found->second;
    return true;
  };
  // Address 0 stands for reset when no --from is given; startCycles likewise stays 0 then.
  unsigned fromAddress = 0, toAddress = 0;
  if (!from.empty() && !address(from, fromAddress)) return fail("no label " + from + " in " + lst);
  if (!address(to, toAddress)) return fail("no label " + to + " in " + lst);

  // Measured with breakpoints first: the instructions to step are at most the cycles.
  std::string workDir = program.find('/') == std::string::npos ? "." : program.substr(0, program.rfind('/'));
  std::string error;
  uint64_t startCycles = 0, endCycles = 0;
  if (!from.empty() && !cyclesAt(cod, from, limit, workDir, startCycles, error)) return fail(error);
  if (!cyclesAt(cod, to, limit, workDir, endCycles, error)) return fail(error);
  // The counters are unsigned: without this check the subtractions below would wrap to a huge
  // number of steps.
  if (endCycles < startCycles) return fail(to + " comes before " + from);

  // The trace has to contain the step at toAddress itself, where profileTrace stops, so slightly
  // more steps than cycles are requested. With counters of 300 and 1000 that makes 702.
  vorn::prof::Trace trace = vorn::prof::traceRun(cod, fromAddress, endCycles - startCycles + 2, workDir);
  if (!trace.error.empty()) return fail(trace.error);
  vorn::prof::Profile profile = vorn::prof::profileTrace(listing, trace.steps, fromAddress, toAddress);
  if (!profile.error.empty()) return fail(profile.error);
  if (json) {
    std::cout << vorn::prof::reportJson(listing, profile, endCycles - startCycles);
  } else {
    std::cout << "Profile of " << program << " from " << (from.empty() ? "reset" : from) << " to " << to << "\n\n"
              << vorn::prof::reportText(listing, profile, endCycles - startCycles, lines);
  }
  // The report is already printed when this check fails, and the message goes to stderr, so JSON
  // on stdout stays whole. The comparison uses gpsimCycles, not cycles, because the simulator's
  // counter follows its own costs.
  if (profile.gpsimCycles != endCycles - startCycles) {
    std::cerr << "error: the instruction costs add up to " << profile.gpsimCycles
              << " cycles as gpsim counts them, but gpsim's counter advanced by " << endCycles - startCycles << "\n";
    return 1;
  }
  return 0;
}
