// vorn-prof on examples compiled, linked and assembled with vorn. checksum.c: the
// functions add up to the run's total, which is gpsim's count from reset to __halt; the
// runtime routines of the checksum loop are charged to its lines, which carry most of
// the cycles. ticks.c: its interrupt handler, which replaces the runtime's default one,
// is a function entered by each interrupt, and the total still matches gpsim's count.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "tests/support/program_run.h"
#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn {
namespace {

// The figures of vorn-prof's text.
struct Report {
  std::map<std::string, uint64_t> functions;
  std::map<std::string, uint64_t> lines;     // by C text
  std::map<std::string, uint64_t> routines;
  std::string hottestLine;
  uint64_t total = 0, asGpsimCounts = 0, counter = 0;
};

Report readReport(const std::string& text) {
  Report report;
  std::istringstream rows(text);
  std::string row, part;
  const std::regex functionRow(R"(^  (\S+)\s+(\d+)\s+[\d.]+%  \d+$)");
  const std::regex lineRow(R"(^\s+\d+ \S+  (.*\S)\s+(\d+)\s+[\d.]+%$)");
  const std::regex routineRow(R"(^  (\S+)\s+(\d+)\s+[\d.]+%$)");
  const std::regex totalRow(R"(^Total: (\d+) cycles in \d+ instructions; (\d+) as gpsim .*gpsim's counter: (\d+)$)");
  std::smatch m;
  while (std::getline(rows, row)) {
    if (row.rfind("Functions", 0) == 0 || row.rfind("C lines", 0) == 0 || row.rfind("Runtime", 0) == 0) {
      part = row.substr(0, 1);
    } else if (part == "F" && std::regex_match(row, m, functionRow)) {
      report.functions[m[1]] = std::stoull(m[2]);
    } else if (part == "C" && std::regex_match(row, m, lineRow)) {
      if (report.hottestLine.empty()) report.hottestLine = m[1];
      report.lines[m[1]] += std::stoull(m[2]);
    } else if (part == "R" && std::regex_match(row, m, routineRow)) {
      report.routines[m[1]] = std::stoull(m[2]);
    } else if (std::regex_match(row, m, totalRow)) {
      report.total = std::stoull(m[1]);
      report.asGpsimCounts = std::stoull(m[2]);
      report.counter = std::stoull(m[3]);
    }
  }
  return report;
}

uint64_t sum(const std::map<std::string, uint64_t>& figures) {
  uint64_t total = 0;
  for (const auto& entry : figures) total += entry.second;
  return total;
}

class ProfEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { build("checksum"); }
  // examples/<name>.c compiled, linked and assembled in a folder of its own.
  void build(const std::string& name) {
    ASSERT_TRUE(testing::programToolsPresent());
    program = name;
    dir = testing::makeScratchDir("prof-" + name);
    testing::writeFile(dir + "/" + name + ".c", testing::readFile(VORN_SOURCE_DIR "/examples/" + name + ".c"));
    for (const auto& args : std::vector<std::vector<std::string>>{{"-p", "p18f452", name + ".c"},
                                                                   {"-p", "p18f452", "-o", name + ".asm", name + ".slb"},
                                                                   {"-a", "-p", "p18f452", name + ".asm"}}) {
      testing::Run run = testing::runVorn(args, dir);
      ASSERT_EQ(run.status, 0) << run.err;
    }
  }
  testing::Run profile(std::vector<std::string> args) {
    args.insert(args.begin(), testing::installPath("bin/vorn-prof"));
    args.push_back(program + ".asm");
    return testing::runCommand(args, dir);
  }
  std::string program, dir;
};

TEST_F(ProfEndToEnd, FunctionsAndLinesAddUpToGpsimsCountFromReset) {
  testing::Run run = profile({"--lines"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  Report report = readReport(run.out);
  sim::Options options;
  options.until = "__halt";
  options.workDir = dir;
  sim::Run reference = sim::simulate(dir + "/checksum.cod", options);
  ASSERT_TRUE(reference.ok()) << reference.error;

  EXPECT_EQ(report.counter, reference.cycles);
  EXPECT_EQ(report.asGpsimCounts, reference.cycles);
  EXPECT_GE(report.total, report.asGpsimCounts);  // gpsim counts table reads as 1 cycle
  EXPECT_EQ(sum(report.functions), report.total);
  // Every instruction of a compiled function is charged to one of its lines.
  EXPECT_EQ(sum(report.lines) + report.functions["(startup)"], report.total);
  ASSERT_TRUE(report.functions.count("fletcher16") && report.functions.count("main")) << run.out;

  // The loop's two statements call add16 and mod16u (which goes on in rtl_div16u): their
  // lines carry those routines' cycles besides their own code, and most of the run's.
  const std::string sum1 = "sum1 = (sum1 + *data++) % 255UL;", sum2 = "sum2 = (sum2 + sum1) % 255UL;";
  uint64_t loop = report.lines[sum1] + report.lines[sum2];
  uint64_t called = report.routines["add16"] + report.routines["mod16u"] + report.routines["rtl_div16u"];
  EXPECT_GT(called, 0u);
  EXPECT_GT(loop, called);
  EXPECT_GT(loop * 2, report.total);
  EXPECT_TRUE(report.hottestLine == sum1 || report.hottestLine == sum2) << report.hottestLine;
}

TEST_F(ProfEndToEnd, BetweenTwoLabelsTheCalledRoutinesStayWithTheirCaller) {
  testing::Run whole = profile({"--from", "C18_main"});
  testing::Run loop = profile({"--from", "C18_fletcher16", "--to", "L18_fletcher16_1_exit"});
  ASSERT_EQ(whole.status, 0) << whole.out << whole.err;
  ASSERT_EQ(loop.status, 0) << loop.out << loop.err;
  Report main = readReport(whole.out), part = readReport(loop.out);
  EXPECT_GT(main.total, 0u);
  EXPECT_EQ(main.total, main.counter);  // no table reads after the start-up
  EXPECT_EQ(sum(main.functions), main.total);
  EXPECT_EQ(main.functions.count("(startup)"), 0u);
  EXPECT_EQ(part.functions.size(), 1u);
  EXPECT_EQ(part.functions["fletcher16"], part.total);
  EXPECT_EQ(part.total, part.counter);
  EXPECT_LT(part.total, main.functions["fletcher16"]);
  EXPECT_GT(part.routines["rtl_div16u"], 0u);
}

TEST_F(ProfEndToEnd, TheJsonFormHasTheFiguresOfTheText) {
  testing::Run text = profile({"--lines"});
  testing::Run json = profile({"--json"});
  ASSERT_EQ(text.status, 0) << text.err;
  ASSERT_EQ(json.status, 0) << json.err;
  Report report = readReport(text.out);
  std::smatch totals;
  ASSERT_TRUE(std::regex_search(json.out, totals,
                                std::regex(R"("cycles": (\d+),\n  "gpsimCycles": (\d+),\n  "counter": (\d+),)")))
      << json.out;
  EXPECT_EQ(std::stoull(totals[1]), report.total);
  EXPECT_EQ(std::stoull(totals[2]), report.asGpsimCounts);
  EXPECT_EQ(std::stoull(totals[3]), report.counter);
  ASSERT_FALSE(report.functions.empty());
  for (const auto& function : report.functions) {
    std::string entry = "{\"name\": \"" + function.first + "\", \"cycles\": " + std::to_string(function.second) + ",";
    EXPECT_NE(json.out.find(entry), std::string::npos) << entry;
  }
  EXPECT_NE(json.out.find("\"text\": \"sum1 = (sum1 + *data++) % 255UL;\", \"cycles\": " +
                          std::to_string(report.lines["sum1 = (sum1 + *data++) % 255UL;"]) + "}"),
            std::string::npos);
}

TEST_F(ProfEndToEnd, AnInterruptHandlerIsAFunctionEnteredByEachInterrupt) {
  build("ticks");
  testing::Run run = profile({"--lines"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  Report report = readReport(run.out);
  EXPECT_GT(report.total, 0u);
  EXPECT_EQ(report.asGpsimCounts, report.counter);
  EXPECT_EQ(sum(report.functions), report.total);
  EXPECT_GT(report.functions["hi_pri_ISR"], 0u);
  EXPECT_GT(report.functions["(interrupts)"], 0u);
  EXPECT_EQ(report.routines.count("C18_hi_pri_ISR"), 0u);  // not the runtime's default handler
  EXPECT_GT(report.lines["overflows++;"], 0u);
  EXPECT_EQ(report.hottestLine, "waited++;");
  // main waits for three overflows of timer 0: three interrupts enter the handler.
  std::smatch calls;
  ASSERT_TRUE(std::regex_search(run.out, calls, std::regex(R"(\n  hi_pri_ISR\s+\d+\s+[\d.]+%  (\d+)\n)")));
  EXPECT_EQ(calls[1], "3");
}

TEST_F(ProfEndToEnd, AnUnknownLabelIsAnError) {
  testing::Run run = profile({"--to", "no_such_label"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("no label no_such_label"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vorn
