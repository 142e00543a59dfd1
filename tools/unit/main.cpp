// vorn-test: builds each test file with a generated main, runs its tests in gpsim and
// prints one line per test and a summary per file in the convention of Unity's output.
//
//   vorn-test -p p18f452 --junit results.xml test_checksum.c
//
// Exit status 0 when every test of every file passed, 1 when a test failed or timed out,
// 2 when a file could not be built or run (or the command line is wrong).
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/helpers.h"
#include "tools/unit/file_run.h"
#include "tools/unit/junit.h"

namespace {

// The defaults quoted here are those of Settings in file_run.h; a change there has to be made here
// too.
constexpr const char* kUsage =
    "usage: vorn-test [options] file.c ... [library.slb ...]\n"
    "  -p DEVICE      the device to build for and simulate (default p18f452)\n"
    "  -I DIR[,DIR]   include folders for the compile; may be repeated\n"
    "  -L DIR         library folders for the link; may be repeated\n"
    "  --cycles N     the cycle limit of each file's run (default 10000000): the test\n"
    "                 running at the limit fails as timed out, the later ones are not run\n"
    "  --junit FILE   write the results as JUnit XML\n"
    "  -std=c99       compile in C's integer model (int 16 bits, long 32)\n"
    "A library.slb (a path, or a name found in the -L folders) is linked with each file.\n"
    "Each file's tests are its functions void test_name(void), run in source order, with\n"
    "setUp() before and tearDown() after each when the file defines them.\n"
    "Exit status 0 when every test passed, 1 on a failure, 2 on a build error.\n";

// One Settings serves every file of the run. An empty junit means that no XML is written, and
// files keeps the order of the arguments, which is also the order of the reports.
struct CommandLine {
  vorn::unit::Settings settings;
  std::string junit;
  std::vector<std::string> files;
};

CommandLine parse(int argc, char** argv) {
  CommandLine line;
  line.settings.vorn = vorn::installRoot() + "/bin/vorn";
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    // Takes the argument after the current option and moves k onto it, so the loop does not read
    // it again as an option or a file. It is taken even if it starts with a dash.
    auto value = [&]() -> std::string {
      if (k + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
      return argv[++k];
    };
    if (arg == "-p") {
      line.settings.device = value();
    } else if (arg == "-I") {
      // One value may hold several folders: -I a,b adds a and then b. The value of -L is kept
      // whole as one folder.
      for (const std::string& d : vorn::splitList(value(), ',')) line.settings.includeDirs.push_back(d);
    } else if (arg == "-L") {
      line.settings.libraryDirs.push_back(value());
    } else if (arg == "--cycles") {
      const std::string text = value();
      const vorn::NumberRead n = vorn::readNumber(text);
      // Zero and negative numbers are refused before the cast below, which would turn -1 into a
      // huge unsigned limit.
      if (!n.ok || n.value <= 0) throw std::invalid_argument("bad cycle limit: " + text);
      line.settings.cycleLimit = static_cast<uint64_t>(n.value);
    } else if (arg == "--junit") {
      line.junit = value();
    } else if (arg == "-std=c99") {
      line.settings.c99 = true;
    } else if (arg == "-h" || arg == "--help") {
      // Help that was asked for goes to standard output and ends the program with 0, while the
      // usage shown for a bad command line goes to standard error with status 2.
      std::cout << kUsage;
      std::exit(0);
    } else if (!arg.empty() && arg[0] == '-') {
      // This test has to follow the known options, since it refuses whatever else starts with a
      // dash.
      throw std::invalid_argument("unknown option " + arg);
    } else if (vorn::extensionOf(arg) == "slb") {
      line.settings.libraries.push_back(arg);
    } else {
      line.files.push_back(arg);
    }
  }
  if (line.files.empty()) throw std::invalid_argument("no test file given");
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line;
  try {
    line = parse(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "vorn-test: " << e.what() << "\n" << kUsage;
    return 2;
  }
  // Holds the worst result so far: 2 overrides 1, and 1 is only set over 0. A file with failing
  // tests followed by one that does not build gives 2, and so does the reverse order.
  int status = 0;
  std::vector<vorn::unit::FileReport> reports;
  for (const std::string& file : line.files) {
    vorn::unit::FileReport report;
    try {
      report = vorn::unit::runTestFile(file, line.settings);
    } catch (const std::exception& e) {
      // An exception becomes a build error of this file alone, so the remaining files still run.
      // The name is set here because the assignment from runTestFile never took place.
      report.file = file;
      report.outcomes.clear();
      report.buildError = std::string("reading the results of ") + file + ": " + e.what();
    }
    if (!report.buildError.empty()) {
      std::cerr << "vorn-test: " << report.buildError << "\n";
      status = 2;
    } else {
      for (const vorn::unit::Outcome& o : report.outcomes) std::cout << vorn::unit::resultLine(report, o) << "\n";
      std::cout << "\n" << vorn::unit::summary(report) << report.cycles << " cycles\n";
      if (report.failures() != 0 && status == 0) status = 1;
    }
    // Broken files are kept as well, so that junitXml can write their error case.
    reports.push_back(report);
  }
  if (!line.junit.empty()) {
    std::ofstream out(line.junit);
    out << vorn::unit::junitXml(reports);
    // A file that cannot be opened leaves the stream failed, so the run ends with 2 even when
    // every test passed.
    if (!out) {
      std::cerr << "vorn-test: cannot write " << line.junit << "\n";
      return 2;
    }
  }
  return status;
}
