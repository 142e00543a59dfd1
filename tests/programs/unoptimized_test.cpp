// The optimiser changes no result: programs compiled with it (the default) and without
// it (VORN_NO_OPTIMIZE=1) leave the same bytes in every global they report, and a
// program made of the cases its rules once got wrong computes its known values both ways.
#include <gtest/gtest.h>

#include <algorithm>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn {
namespace {

// Compiles, links, assembles and runs prog.c of dir; the compile without the optimiser
// when asked.
sim::Run build(const std::string& dir, bool optimized) {
  testing::ProgramSettings settings;
  if (!optimized) settings.environment.push_back("VORN_NO_OPTIMIZE=1");
  return testing::runProgram(dir, settings).run;
}

sim::Run buildText(const std::string& label, const std::string& text, bool optimized) {
  const std::string dir = testing::makeScratchDir(label);
  testing::writeFile(dir + "/prog.c", text);
  return build(dir, optimized);
}

// The globals a program reports: REPORT(name) in its text.
std::vector<std::string> reported(const std::string& text) {
  std::vector<std::string> names;
  const std::regex report(R"(REPORT\((\w+)\))");
  for (std::sregex_iterator m(text.begin(), text.end(), report), end; m != end; ++m) names.push_back((*m)[1]);
  return names;
}

TEST(Unoptimized, ProgramsComputeTheSameWithAndWithoutTheOptimizer) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  for (const char* file :
       {"statements.c", "logic.c", "pointers.c", "compare.c", "far_frames.c", "conditional_commas.c",
        "switch_bodies.c", "compound_literals.c", "bit_tests.c", "bit_fields.c", "volatile_flag.c",
        "qualified_types.c", "bit_field_flags.c", "local_pool.c", "assignment_values.c", "byte_sum_index.c",
        "compare_branches.c", "compare_branches_16.c", "compare_branches_32.c", "shifts_and_bits.c",
        "indexing.c", "multiply.c"}) {
    const std::string text = testing::readFile(testing::programSource() + "/" + file);
    const sim::Run optimized = buildText("optimized", text, true);
    const sim::Run plain = buildText("unoptimized", text, false);
    ASSERT_TRUE(optimized.ok()) << file << ": " << optimized.error;
    ASSERT_TRUE(plain.ok()) << file << ": " << plain.error;
    const std::vector<std::string> names = reported(text);
    EXPECT_FALSE(names.empty()) << file;
    for (const std::string& name : names) {
      // Up to four bytes: the neighbours of a smaller global are results as well, up to
      // the end of its data area (beyond lie images and the software stack, which hold
      // what each build and run left there).
      const std::string symbol = "C18_" + name;
      const auto count = [&](const sim::Run& run) {
        unsigned n = 4;
        for (const char* end : {"_UDATA_END", "_IDATA_BEGIN", "soft_stack_start"}) {
          const unsigned at = run.address(symbol), bound = run.address(end);
          if (bound > at) n = std::min(n, bound - at);
        }
        return n;
      };
      EXPECT_EQ(optimized.bytes(symbol, count(optimized)), plain.bytes(symbol, count(plain))) << file << ": " << name;
    }
  }
}

// Each global holds the value the C text promises, with the optimiser and without.
constexpr char kRewriteCases[] = R"(
struct N { char n; };
struct N node;
char r_or_null, r_or_zero, r_or_set, r_cond_null, r_cond_set, r_dead, r_dead_else, r_not;
char pick(struct N *p) { if (p == 0 || p->n == 0) return 1; return 2; }
char deref(char *p) { char x; x = (p == 0) ? 0 : *p; return x; }
char dead(char c, char a, char b) {
  char y = 5;
  if (0) { y = c ? a : b; }
  while (0) { y = c ? a : b; }
  return y + a + b;
}
char deadElse(char c, char a, char b) {
  char y = 1;
  if (1) { y = y + a; } else { y = c ? a : b; }
  return y + b;
}
char notZero(long v) { if (!(v == 0)) return 7; return 3; }
void main(void) {
  r_or_null = pick((struct N *)0);
  node.n = 0; r_or_zero = pick(&node);
  node.n = 4; r_or_set = pick(&node);
  r_cond_null = deref((char *)0);
  r_cond_set = deref(&node.n);
  r_dead = dead(1, 10, 20);
  r_dead_else = deadElse(1, 10, 20);
  r_not = notZero(300);
}
)";

TEST(Unoptimized, RewriteCasesComputeTheirValues) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  struct Expected {
    const char* name;
    uint64_t value;
  };
  const std::vector<Expected> expected = {
    {"r_or_null", 1}, {"r_or_zero", 1}, {"r_or_set", 2}, {"r_cond_null", 0}, {"r_cond_set", 4},
    {"r_dead", 35},   {"r_dead_else", 31}, {"r_not", 7},
  };
  for (bool optimized : {true, false}) {
    const sim::Run run = buildText("rewrites", kRewriteCases, optimized);
    ASSERT_TRUE(run.ok()) << run.error;
    for (const Expected& e : expected)
      EXPECT_EQ(run.value("C18_" + std::string(e.name)), e.value) << e.name << (optimized ? "" : " unoptimized");
  }
}

}  // namespace
}  // namespace vorn
