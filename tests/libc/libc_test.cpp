// The C library: programs that include the standard headers and call every function,
// compiled, linked and run in gpsim, their results compared with what the host's C
// library computes from the same source (built with the host's own headers); what only
// vorn defines, with listed values; and a link that takes only the functions called.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

const std::string kSource = std::string(VORN_SOURCE_DIR) + "/tests/libc";

// A program compared with the host, in the dialect or in C's integer model (-std=c99,
// which links lib/libc-int16.slb).
struct HostProgram {
  const char* file;
  bool c99;
};

class HostCompared : public ::testing::TestWithParam<HostProgram> {};

TEST_P(HostCompared, ComputesWhatTheHostLibraryComputes) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const std::string file = GetParam().file;
  const std::string dir = testing::makeScratchDir("libc");
  testing::writeFile(dir + "/prog.c", testing::readFile(kSource + "/" + file));
  testing::ProgramSettings settings;
  settings.cycleLimit = 20000000;
  if (GetParam().c99) settings.compileOptions.push_back("-std=c99");
  const testing::ProgramRun program = testing::runProgram(dir, settings);
  ASSERT_TRUE(program.run.ok()) << program.run.error;
  EXPECT_EQ(program.compileMessages, "") << "a statement with a warning is left out of the program";

  const testing::HostReport host = testing::hostReport(kSource + "/" + file, dir);
  ASSERT_EQ(host.error, "");
  for (const std::string& difference : testing::differences(program.run, host.results))
    ADD_FAILURE() << difference;
}

INSTANTIATE_TEST_SUITE_P(Programs, HostCompared,
                         ::testing::Values(HostProgram{"strings.c", false}, HostProgram{"numbers.c", false},
                                           HostProgram{"strings.c", true}),
                         [](const ::testing::TestParamInfo<HostProgram>& info) {
                           const std::string name = info.param.file;
                           return name.substr(0, name.find('.')) + (info.param.c99 ? "_c99" : "");
                         });

// The line of target.c that holds text.
unsigned lineOf(const std::string& path, const std::string& text) {
  std::istringstream lines(testing::readFile(path));
  std::string line;
  for (unsigned number = 1; std::getline(lines, line); ++number)
    if (line.find(text) != std::string::npos) return number;
  return 0;
}

TEST(Target, TypesLimitsOpenCasesRandomNumbersAndAssert) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const std::string dir = testing::makeScratchDir("libc-target");
  testing::writeFile(dir + "/prog.c", testing::readFile(kSource + "/target.c"));
  testing::ProgramSettings settings;
  settings.until = "__vorn_assert_stop";  // where a failed assert leaves the processor
  const testing::ProgramRun program = testing::runProgram(dir, settings);
  ASSERT_TRUE(program.run.ok()) << program.run.error;
  EXPECT_EQ(program.compileMessages, "");

  const unsigned failing = lineOf(kSource + "/target.c", "assert(counted(0) == 1);");
  ASSERT_NE(failing, 0u);
  const std::vector<testing::HostResult> expected = {
      // int8_t, int16_t, uint32_t, int_fast16_t, uint_least32_t, intptr_t, intmax_t,
      // size_t, ptrdiff_t, bool, div_t, lldiv_t
      {"sizes", {1, 2, 4, 2, 4, 2, 4, 2, 2, 1, 2, 8}},
      {"limits_hold", {1}},
      {"bools", {0x0f}},         // true, false, UINT16_C and INT32_C's sizes
      {"offsets", {1, 5}},       // no padding: value after the char, count after it
      {"device", {1}},           // __18F452 and the freestanding C99 macros
      {"bad_bases", {1, 1, 1, 1, 1, 1}},  // no digits, the end at the text, errno kept; ""
      {"rand_first", {65}},      // bits 24-30 of 1 * 1103515245 + 12345 = 0x41c67ea6
      {"rand_default", {1}},
      {"rand_repeats", {1}},
      {"rand_in_range", {1}},
      {"rand_spread", {0xff}},
      {"reached", {1}},
      {"after_failure", {0}},
      {"evaluations", {2}},      // the two asserts without NDEBUG; not the one with it
      {"__vorn_assert_line", {static_cast<uint8_t>(failing), static_cast<uint8_t>(failing >> 8)}},
  };
  for (const std::string& difference : testing::differences(program.run, expected)) ADD_FAILURE() << difference;
}

// The bytes of a string with its terminating zero.
std::vector<uint8_t> textBytes(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// A program of C's integer model links lib/libc-int16.slb and gets the C meaning of each
// prototype in that model.
TEST(C99, FunctionsOfTheSixteenBitIntModel) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const std::string dir = testing::makeScratchDir("libc-c99");
  testing::writeFile(dir + "/prog.c", testing::readFile(kSource + "/c99.c"));
  testing::ProgramSettings settings;
  settings.compileOptions.push_back("-std=c99");
  settings.cycleLimit = 20000000;
  const testing::ProgramRun program = testing::runProgram(dir, settings);
  ASSERT_TRUE(program.run.ok()) << program.run.error;
  EXPECT_EQ(program.compileMessages, "");
  EXPECT_EQ(testing::readFile(dir + "/prog.slb").rfind(";<model int16>", 0), 0u) << "the model's mark";

  const std::vector<testing::HostResult> expected = {
      // int, long, size_t, int16_t, int32_t, ptrdiff_t, div_t, ldiv_t
      {"sizes", {2, 4, 2, 2, 4, 2, 4, 8}},
      {"limits_hold", {1}},
      {"atoi_values", {0xc7, 0xcf, 0xff, 0x7f, 0x40, 0x9c}},  // -12345, 32767, (int)40000
      {"strtol_values", {0xff, 0xff, 0xff, 0x7f, 0x00, 0x00, 0x00, 0x80,  // LONG_MAX, LONG_MIN
                         0xcd, 0xab, 0xff, 0x7f, 0xff, 0xff, 0xff, 0x7f}},  // 0x7fffabcd, LONG_MAX
      {"strtol_errno", {3}},  // kept within the range, ERANGE beyond it
      {"strtoul_max", {0xff, 0xff, 0xff, 0xff}},
      {"formatted", textBytes("-32768")},
      {"formatted+20", textBytes("-80000000")},
      {"formatted+40", textBytes("1111111111111111")},
      {"div_values", {0x34, 0xf3, 0xf9, 0xff}},                           // -3276, -7
      {"ldiv_values", {0xf7, 0xd1, 0xfd, 0xff, 0x01, 0x00, 0x00, 0x00}},  // -142857, 1
      {"labs_value", {0xa0, 0x86, 0x01, 0x00}},
      {"rand_first", {0xc6, 0x41}},  // bits 16-30 of 1 * 1103515245 + 12345 = 0x41c67ea6
      {"rand_in_range", {1}},
      {"block_length", {0x2c, 0x01}},
      {"block_compare", {0, 0}},
      {"classes", {7}},
      {"bad_bases", {7}},  // 258 and 266 are no bases: nothing written, nothing read
  };
  for (const std::string& difference : testing::differences(program.run, expected)) ADD_FAILURE() << difference;
}

// The code labels of a linked program: lines that are a name alone, from column 1.
std::set<std::string> labelsOf(const std::string& assembly) {
  std::set<std::string> labels;
  std::istringstream lines(assembly);
  std::string line;
  const std::regex label("[A-Za-z_][A-Za-z0-9_]*");
  while (std::getline(lines, line))
    if (std::regex_match(line, label)) labels.insert(line);
  return labels;
}

// The modules of the installed C library.
std::vector<std::string> libraryModules() {
  std::vector<std::string> names;
  std::istringstream lines(testing::readFile(std::string(VORN_ROOT) + "/lib/libc.slb"));
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(";<+", 0) == 0) names.push_back(line.substr(3, line.find_first_of("|>") - 3));
  return names;
}

TEST(Link, TakesOnlyTheFunctionsAProgramCalls) {
  const std::vector<std::string> modules = libraryModules();
  ASSERT_GT(modules.size(), 50u);
  struct Row {
    const char* what;
    const char* source;
    std::set<std::string> taken;  // the library's modules the link must take, and no other
  };
  const Row rows[] = {
      {"strlen alone", "#include <string.h>\nunsigned long n;\nvoid main(void) { n = strlen(\"abc\"); }\n",
       {"C18_strlen"}},
      {"strtol and what it needs",
       "#include <stdlib.h>\nlong n;\nvoid main(void) { n = strtol(\"12\", NULL, 10); }\n",
       {"C18_strtol", "C18___vorn_strtou16", "C18___vorn_number_start", "C18___vorn_digit_value",
        "C18_isspace", "C18_errno"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string dir = testing::makeScratchDir("libc-link");
    testing::writeFile(dir + "/prog.c", row.source);
    testing::Run compiled = testing::runVorn({"-p", "p18f452", "prog.c"}, dir);
    ASSERT_EQ(compiled.status, 0) << compiled.err;
    testing::Run linked = testing::runVorn({"-p", "p18f452", "-o", "prog.asm", "prog.slb"}, dir);
    ASSERT_EQ(linked.status, 0) << linked.err;
    const std::string assembly = testing::readFile(dir + "/prog.asm");
    const std::set<std::string> labels = labelsOf(assembly);
    for (const std::string& module : modules) {
      // a function is its label; a variable, the CBLOCK line that places it
      const bool taken = labels.count(module) != 0 || assembly.find("\t" + module + ":") != std::string::npos;
      EXPECT_EQ(taken, row.taken.count(module) != 0) << module;
    }
  }
}

TEST(Link, AProgramsOwnFunctionReplacesTheLibrarys) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const std::string dir = testing::makeScratchDir("libc-own");
  testing::writeFile(dir + "/prog.c",
                     "#include <string.h>\n"
                     "size_t strlen(const char *s) { return 7UL; }\n"
                     "char copy[8];\nsize_t n;\n"
                     "void main(void) { n = strlen(strcpy(copy, \"abc\")); }\n");
  const testing::ProgramRun program = testing::runProgram(dir);
  ASSERT_TRUE(program.run.ok()) << program.run.error;
  const std::vector<testing::HostResult> expected = {
      {"n", {7, 0}},                    // the program's strlen
      {"copy", {'a', 'b', 'c', 0}},     // the library's strcpy
  };
  for (const std::string& difference : testing::differences(program.run, expected)) ADD_FAILURE() << difference;
}

// Through the executable: a library compiled with -std=c99 and one of the dialect are
// not linked together; the message names both.
TEST(Link, RefusesLibrariesOfBothIntegerModels) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const std::string dir = testing::makeScratchDir("libc-models");
  testing::writeFile(dir + "/main.c", "int f(void);\nint n;\nvoid main(void) { n = f(); }\n");
  testing::writeFile(dir + "/f.c", "int f(void) { return 3; }\n");
  ASSERT_EQ(testing::runVorn({"-std=c99", "-p", "p18f452", "main.c"}, dir).status, 0);
  ASSERT_EQ(testing::runVorn({"-p", "p18f452", "f.c"}, dir).status, 0);
  const testing::Run linked = testing::runVorn({"-p", "p18f452", "-o", "prog.asm", "main.slb", "f.slb"}, dir);
  EXPECT_EQ(linked.status, 1);
  EXPECT_EQ(linked.err,
            "Link: \"main.slb\" is of C's integer model (-std=c99), \"f.slb\" of the dialect's integer model: the "
            "libraries of one program are of one model.\n");
}

}  // namespace
}  // namespace vorn
