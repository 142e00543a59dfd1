// C's integer model end to end: programs compiled with -std=c99 (or -std=c89, and
// -funsigned-char) run in gpsim, with the optimiser and without it (VORN_NO_OPTIMIZE=1),
// and give C's results -- the host's where its wider int computes the same, the listed
// values where it does not -- while the same text without the option keeps the dialect's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn {
namespace {

struct Listed {
  std::string name;  // a C global
  unsigned size;
  uint64_t value;
};

std::vector<testing::HostResult> asResults(const std::vector<Listed>& values) {
  std::vector<testing::HostResult> results;
  for (const Listed& v : values) {
    testing::HostResult r{v.name, {}};
    for (unsigned k = 0; k < v.size; ++k) r.bytes.push_back(static_cast<uint8_t>(v.value >> (8 * k)));
    results.push_back(r);
  }
  return results;
}

// Runs `text` compiled with the options, with and without the optimiser: each run must
// end, its compile must write `messages` (the warnings, without the file and line) and
// its globals must hold `expected`.
void checkBothWays(const std::string& text, const std::vector<std::string>& options,
                   const std::vector<testing::HostResult>& expected, const std::string& messages = "") {
  for (const bool optimized : {true, false}) {
    SCOPED_TRACE(optimized ? "optimised" : "VORN_NO_OPTIMIZE=1");
    const std::string dir = testing::makeScratchDir("c-model");
    testing::writeFile(dir + "/prog.c", text);
    testing::ProgramSettings settings;
    settings.compileOptions = options;
    if (!optimized) settings.environment.push_back("VORN_NO_OPTIMIZE=1");
    const testing::ProgramRun program = testing::runProgram(dir, settings);
    ASSERT_TRUE(program.run.ok()) << program.run.error;
    std::string written;
    for (size_t start = 0; start < program.compileMessages.size();) {
      size_t end = program.compileMessages.find('\n', start);
      if (end == std::string::npos) end = program.compileMessages.size();
      const std::string line = program.compileMessages.substr(start, end - start);
      const size_t warning = line.find("warning: ");
      written += (warning == std::string::npos ? line : line.substr(warning + 9)) + "\n";
      start = end + 1;
    }
    EXPECT_EQ(written, messages);
    for (const std::string& difference : testing::differences(program.run, expected)) ADD_FAILURE() << difference;
  }
}

bool toolsPresent() { return testing::programToolsPresent() && testing::c99ModelPresent(); }

// A product of two bytes, an int loop counter past 127 (bounded by a guard, as the
// dialect's does not reach 9999) and two bytes joined by a shift.
constexpr char kIdioms[] = R"(
unsigned char model;
unsigned long product;
unsigned short iterations;
unsigned int joined;
void main(void) {
  unsigned char a = 200, b = 3;
  unsigned char x = 0x12, y = 0x34;
  unsigned short guard = 0;
  int i;
#ifdef __VORN_INT16__
  model = 16;
#else
  model = 8;
#endif
  product = a * b;
  for (i = 0; i < 9999; i++)
    if (++guard == 20000) break;
  iterations = guard;
  joined = (x << 8) | y;
}
)";

TEST(CModel, IdiomsGiveCsResultsUnderStdAndTheDialectsWithout) {
  if (!toolsPresent()) GTEST_SKIP() << "needs cpp, gpasm, gpsim and vorn's -std=c99";
  struct Row {
    std::vector<std::string> options;
    std::vector<Listed> expected;
  };
  const std::vector<Row> rows = {
      {{"-std=c99"}, {{"model", 1, 16}, {"product", 4, 600}, {"iterations", 2, 9999}, {"joined", 2, 0x1234}}},
      {{"-std=c89"}, {{"model", 1, 16}, {"product", 4, 600}, {"iterations", 2, 9999}, {"joined", 2, 0x1234}}},
      // The dialect: an 8-bit product, a comparison with 9999's low byte, a lost byte.
      {{}, {{"model", 1, 8}, {"product", 2, 88}, {"iterations", 2, 15}, {"joined", 1, 0x34}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.options.empty() ? "dialect" : row.options[0]);
    checkBothWays(kIdioms, row.options, asResults(row.expected));
  }
}

// A program of tests/programs compiled with -std=c99 leaves what the host computes.
void checkAgainstHost(const std::string& file) {
  const std::string source = testing::programSource() + "/" + file;
  const testing::HostReport host = testing::hostReport(source, testing::makeScratchDir("c-model-host"));
  ASSERT_EQ(host.error, "");
  checkBothWays(testing::readFile(source), {"-std=c99"}, host.results);
}

TEST(CModel, PromotionsAndConversionsAgreeWithTheHost) {
  if (!toolsPresent()) GTEST_SKIP() << "needs cpp, gpasm, gpsim and vorn's -std=c99";
  checkAgainstHost("c_model_promotions.c");
}

// Element addresses of every element size and index type, and the in-place updates, in
// C's model too: there the index a[j + 1] is an int sum, whose constant joins the base.
TEST(CModel, ElementsAndInPlaceUpdatesAgreeWithTheHost) {
  if (!toolsPresent()) GTEST_SKIP() << "needs cpp, gpasm, gpsim and vorn's -std=c99";
  checkAgainstHost("indexing.c");
}

// The products of every size, signedness and operand place (multiply.c, run in the
// dialect by the programs test) in C's model, where bytes and ints are promoted first.
TEST(CModel, ProductsAgreeWithTheHost) {
  if (!toolsPresent()) GTEST_SKIP() << "needs cpp, gpasm, gpsim and vorn's -std=c99";
  checkAgainstHost("multiply.c");
}

// What the host's 32-bit int computes otherwise: the sizes of the model, constants typed
// by their value, int arithmetic wrapping at 16 bits, unsigned int at 16 bits, and a
// signed operand converted to unsigned in a comparison and a division (the comparison
// of a variable warned of; one of two constants is folded before the warning looks).
constexpr char kSixteenBitCases[] = R"(
unsigned char size_int, size_short, size_long, size_dec, size_hex, size_big_hex, size_char_constant;
unsigned char minus_one_below, wrapped_sum_one, sign_compared;
unsigned int unsigned_quotient;
int unsigned_remainder;
long folded_sum, run_sum;
unsigned int shifted_all_ones;
void main(void) {
  int a = 30000, minus = -1;
  unsigned int all = 0xFFFF, one = 1;
  size_int = sizeof(int);
  size_short = sizeof(short);
  size_long = sizeof(long);
  size_dec = sizeof 40000;
  size_hex = sizeof 0xFFFF;
  size_big_hex = sizeof 0x10000;
  size_char_constant = sizeof 'a';
  minus_one_below = -1 < 0xFFFF;
  folded_sum = 30000 + 30000;
  run_sum = a + a;
  wrapped_sum_one = all + 1 == 0;
  shifted_all_ones = (unsigned)-1 >> 4;
  sign_compared = minus < one;
  unsigned_quotient = one / minus;
  unsigned_remainder = -7;
  unsigned_remainder %= all - 65532u;
}
)";

TEST(CModel, SixteenBitIntValuesAsListed) {
  if (!toolsPresent()) GTEST_SKIP() << "needs cpp, gpasm, gpsim and vorn's -std=c99";
  const std::vector<Listed> expected = {
      {"size_int", 1, 2},           {"size_short", 1, 2},      {"size_long", 1, 4},
      {"size_dec", 1, 4},           {"size_hex", 1, 2},        {"size_big_hex", 1, 4},
      {"size_char_constant", 1, 2}, {"minus_one_below", 1, 0}, {"folded_sum", 4, 0xFFFFEA60},
      {"run_sum", 4, 0xFFFFEA60},   {"wrapped_sum_one", 1, 1}, {"shifted_all_ones", 2, 0x0FFF},
      {"sign_compared", 1, 0},      {"unsigned_quotient", 2, 0},
      {"unsigned_remainder", 2, 0},
  };
  const std::string warning = "comparison of integer expressions of different signedness: 'int' and 'unsigned int'\n";
  checkBothWays(kSixteenBitCases, {"-std=c99"}, asResults(expected), warning);
}

// Plain char is signed, or unsigned with -funsigned-char, in its value, its constants
// and the elements of string literals.
constexpr char kPlainChar[] = R"(
unsigned char unsigned_macro;
int widened, constant, from_string;
char *text = "\xc8";
void main(void) {
#ifdef __CHAR_UNSIGNED__
  unsigned_macro = 1;
#else
  unsigned_macro = 0;
#endif
  char c = 200;
  widened = c;
  constant = '\xff';
  from_string = text[0];
}
)";

TEST(CModel, PlainCharIsSignedUnlessFunsignedChar) {
  if (!toolsPresent()) GTEST_SKIP() << "needs cpp, gpasm, gpsim and vorn's -std=c99";
  checkBothWays(kPlainChar, {"-std=c99"},
                asResults({{"unsigned_macro", 1, 0}, {"widened", 2, 0xFFC8}, {"constant", 2, 0xFFFF},
                           {"from_string", 2, 0xFFC8}}));
  checkBothWays(kPlainChar, {"-std=c99", "-funsigned-char"},
                asResults({{"unsigned_macro", 1, 1}, {"widened", 2, 200}, {"constant", 2, 255},
                           {"from_string", 2, 200}}));
}

}  // namespace
}  // namespace vorn
