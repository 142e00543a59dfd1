// The installed headers in each integer model, read through cpp as a compile reads them:
// the dialect's limits and constant macros, C's model's (__VORN_INT16__, the macro a
// compile with -std=c99 defines) with signed and unsigned char, and no long long in any
// header of C's model, which has none.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/testing.h"

namespace vorn {
namespace {

// Every header goes into one translation unit, so a conflict that makes cpp fail shows up in each
// test.
const char* const kHeaders[] = {"assert.h", "ctype.h", "delay.h",  "errno.h", "limits.h",
                                "stdbool.h", "stddef.h", "stdint.h", "stdlib.h", "string.h"};

// What cpp makes of text after including every header, with the model's macros.
std::string preprocessed(const std::string& text, const std::vector<std::string>& macros) {
  const std::string dir = testing::makeScratchDir("header-models");
  std::string source;
  for (const char* header : kHeaders) source += std::string("#include <") + header + ">\n";
  // The @@ line is no macro, so cpp passes it through; it marks where the headers' own output ends
  // and the expanded text begins.
  testing::writeFile(dir + "/values.c", source + "@@\n" + text + "\n");
  // -nostdinc and -undef keep the host's headers and its system-specific macros out, so the values
  // come from the installed headers and the -D options alone. -P drops the line markers, which
  // would otherwise be read as expansions.
  std::vector<std::string> command = {"cpp", "-nostdinc", "-undef", "-std=gnu99", "-P"};
  for (const std::string& macro : macros) command.push_back("-D" + macro);
  for (const std::string& arg : {std::string("-I"), testing::installPath("include"), dir + "/values.c"})
    command.push_back(arg);
  const testing::Run ran = testing::runCommand(command);
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
  // returns void. After a failure the caller still gets whatever cpp printed.
  EXPECT_EQ(ran.status, 0) << ran.err;
  return ran.out;
}

// The expansion of each name, one line each, in the model of the macros.
std::vector<std::string> expansions(const std::vector<std::string>& names, const std::vector<std::string>& macros) {
  // One name to a line, since cpp keeps the expansion of each on its own line; an expansion with
  // spaces, such as (-127 - 1), therefore stays a single value.
  std::string text;
  for (const std::string& name : names) text += name + "\n";
  const std::string out = preprocessed(text, macros);
  // The 3 skips the two @ characters and the newline after them.
  std::istringstream lines(out.substr(out.find("@@") + 3));
  std::vector<std::string> values;
  std::string line;
  // Blank lines carry no value. A name that expanded to nothing would also vanish here and shift
  // the later values, which is why the caller compares the counts first.
  while (std::getline(lines, line))
    if (!line.empty()) values.push_back(line);
  return values;
}

// The expected spelling of one macro in each model. The text is compared, not the number, so the
// suffix is checked too: UINT16_MAX is 65535UL in the dialect, where the 16-bit type is a long,
// and 65535U in C's model, where it is an int.
struct Row {
  const char* name;
  const char* dialect;
  const char* c;          // C's model, char signed
  const char* unsignedC;  // C's model with -funsigned-char
};
// A column that repeats the row's name means the macro is not defined in that model, since cpp
// leaves an unknown name as it stands: SHRT_MAX in the dialect, LLONG_MAX in C's model. Rows with
// arguments, such as INT16_C(7), check the suffix the macro pastes on.
const Row kRows[] = {
    // name          dialect                   C's model                  unsigned char
    {"CHAR_BIT",     "8",                      "8",                       "8"},
    {"SCHAR_MIN",    "(-127 - 1)",             "(-127 - 1)",              "(-127 - 1)"},
    {"UCHAR_MAX",    "255U",                   "255",                     "255"},
    {"CHAR_MIN",     "(-127 - 1)",             "(-127 - 1)",              "0"},
    {"CHAR_MAX",     "127",                    "127",                     "255"},
    {"SHRT_MAX",     "SHRT_MAX",               "32767",                   "32767"},
    {"USHRT_MAX",    "USHRT_MAX",              "65535U",                  "65535U"},
    {"INT_MIN",      "(-127 - 1)",             "(-32767 - 1)",            "(-32767 - 1)"},
    {"INT_MAX",      "127",                    "32767",                   "32767"},
    {"UINT_MAX",     "255U",                   "65535U",                  "65535U"},
    {"LONG_MIN",     "(-32767L - 1)",          "(-2147483647L - 1)",      "(-2147483647L - 1)"},
    {"LONG_MAX",     "32767L",                 "2147483647L",             "2147483647L"},
    {"ULONG_MAX",    "65535UL",                "4294967295UL",            "4294967295UL"},
    {"LLONG_MAX",    "2147483647LL",           "LLONG_MAX",               "LLONG_MAX"},
    {"ULLONG_MAX",   "4294967295ULL",          "ULLONG_MAX",              "ULLONG_MAX"},
    {"INT8_MAX",     "127",                    "127",                     "127"},
    {"UINT8_MAX",    "255U",                   "255",                     "255"},
    {"INT16_MIN",    "(-32767L - 1)",          "(-32767 - 1)",            "(-32767 - 1)"},
    {"INT16_MAX",    "32767L",                 "32767",                   "32767"},
    {"UINT16_MAX",   "65535UL",                "65535U",                  "65535U"},
    {"INT32_MIN",    "(-2147483647LL - 1)",    "(-2147483647L - 1)",      "(-2147483647L - 1)"},
    {"UINT32_MAX",   "4294967295ULL",          "4294967295UL",            "4294967295UL"},
    {"SIZE_MAX",     "65535UL",                "65535U",                  "65535U"},
    {"PTRDIFF_MAX",  "32767L",                 "32767",                   "32767"},
    {"INTMAX_MAX",   "2147483647LL",           "2147483647L",             "2147483647L"},
    {"INT16_C(7)",   "7L",                     "7",                       "7"},
    {"UINT16_C(7)",  "7UL",                    "7U",                      "7U"},
    {"INT32_C(7)",   "7LL",                    "7L",                      "7L"},
    {"UINT32_C(7)",  "7ULL",                   "7UL",                     "7UL"},
    {"RAND_MAX",     "127",                    "32767",                   "32767"},
};

// Expands all the names of the table once per model, then compares by position: entry k of each
// result belongs to row k. A new row needs no other change here.
TEST(HeaderModels, LimitsAndConstantsOfEachModel) {
  if (!testing::onPath("cpp")) GTEST_SKIP() << "needs cpp";
  std::vector<std::string> names;
  for (const Row& row : kRows) names.push_back(row.name);
  const std::vector<std::string> dialect = expansions(names, {});
  const std::vector<std::string> c = expansions(names, {"__VORN_INT16__"});
  // cpp is run directly, so the macro that stands for an unsigned char has to be given by hand.
  // Against the column before it, only CHAR_MIN and CHAR_MAX differ.
  const std::vector<std::string> unsignedC = expansions(names, {"__VORN_INT16__", "__CHAR_UNSIGNED__"});
  // These stop the test before the loop: with a value missing, indexing by k would pair rows with
  // the wrong expansions or run past the end.
  ASSERT_EQ(dialect.size(), names.size());
  ASSERT_EQ(c.size(), names.size());
  ASSERT_EQ(unsignedC.size(), names.size());
  for (size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(names[k]);
    EXPECT_EQ(dialect[k], kRows[k].dialect);
    EXPECT_EQ(c[k], kRows[k].c);
    EXPECT_EQ(unsignedC[k], kRows[k].unsignedC);
  }
}

// The types of each model, as the headers spell them.
TEST(HeaderModels, TypedefsOfEachModel) {
  if (!testing::onPath("cpp")) GTEST_SKIP() << "needs cpp";
  // With no text of its own, the output holds just what the headers declare, plus the @@ line.
  const std::string dialect = preprocessed("", {});
  const std::string c = preprocessed("", {"__VORN_INT16__"});
  // Spellings that belong to the dialect alone: each must be there and must be gone in C's model.
  // The match includes the word typedef, so "typedef char int8_t;" is not found inside "typedef
  // signed char int8_t;".
  for (const char* typedefLine : {"typedef unsigned long size_t;", "typedef long ptrdiff_t;", "typedef char int8_t;",
                                  "typedef long int16_t;", "typedef long long int32_t;"}) {
    EXPECT_NE(dialect.find(typedefLine), std::string::npos) << typedefLine;
    EXPECT_EQ(c.find(typedefLine), std::string::npos) << typedefLine;
  }
  // For C's model only presence is checked. The last entry is a function, not a type: it pins the
  // parameter type of the assert handler.
  for (const char* typedefLine : {"typedef unsigned int size_t;", "typedef int ptrdiff_t;", "typedef signed char int8_t;",
                                  "typedef int int16_t;", "typedef unsigned int uint16_t;", "typedef long int32_t;",
                                  "typedef unsigned long uint32_t;", "int __vorn_assert_failed(unsigned int line);"})
    EXPECT_NE(c.find(typedefLine), std::string::npos) << typedefLine;
  // C's model has no long long: no header of it names one
  EXPECT_EQ(c.find("long long"), std::string::npos);
  // As a substring this covers both the lldiv function and the lldiv_t type.
  EXPECT_EQ(c.find("lldiv"), std::string::npos);
  // The counterpart in the dialect: long long does appear there, so its absence above comes from
  // the model's macro and not from a header that yields nothing.
  EXPECT_NE(dialect.find("long long strtoll(const char *s, char **endptr, int base);"), std::string::npos);
}

}  // namespace
}  // namespace vorn
