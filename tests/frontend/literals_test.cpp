// String literals, character constants and integer suffixes as the parser reads them:
// their values, the errors they report (with the place), and where the scanner stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>

#include "driver/compiler_driver.h"

namespace vorn {
namespace {

// A parser reading the given text through the driver's scanner.
struct Reading {
  // The driver brings its own scanner, parser and symbol table. A new Reading for each row
  // therefore starts with no errors counted and no file name or line number left over from another
  // row.
  CompilerDriver owner;
  std::istringstream input;

  explicit Reading(const std::string& text) : input(text) {
    // Both members are built before this body runs, so the scanner attaches to a stream that
    // already holds the text. The parser is given that same scanner, which is why rest() shows
    // what the parser left unread.
    owner.scanner.attach(input, owner);
    owner.parser.attach(owner.scanner, owner.symbolTable);
  }

  // Everything still to be served: where the scanner stands.
  std::string rest() {
    std::string text;
    // The int is compared before it is narrowed to char, because EndOfInput is no char value and
    // must stay distinct from a byte 0xFF served as -1. The loop drains the scanner, so rest() has
    // to be the last look at a Reading.
    for (int c = owner.scanner.get(); c != SourceReader::EndOfInput; c = owner.scanner.get())
      text += static_cast<char>(c);
    return text;
  }
};

// Expected diagnostics hold one line per error, each ended by a line feed, so this gives the error
// count: 0 for an empty text, 2 where a missing quote and a multi-character constant are both
// reported.
int lineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(Literals, StringLiterals) {
  const auto none = [](Scanner&) {};
  struct Row {
    const char* what;
    const char* input;
    // Brings the scanner to a state the text alone cannot give. The last row eats the line, peeks
    // so that the end is reached, then puts back a quote that no line feed follows.
    std::function<void(Scanner&)> setup;
    bool expected;
    // Stays empty on failure even when characters came before the error: with ab ahead of the line
    // feed the row expects an empty text, not ab.
    std::string text;
    // Empty also for the row without an opening quote, where the result is false but no error is
    // counted. The line named is that of the broken piece: after a marker for 3, a break in the
    // second literal, one line down, gives 4.
    const char* diagnostics;
    const char* rest;
  } rows[] = {
      {"a plain literal and the blanks after it", "  \"abc\"  x", none, true, "abc", "", "x\n"},
      {"the empty literal", "\"\";", none, true, "", "", ";\n"},
      {"two literals on two lines are one", "\"ab\"\n  \"cd\" ;", none, true, "abcd", "", ";\n"},
      {"three adjacent literals", "\"a\" \"b\"\"c\"", none, true, "abc", "", ""},
      {"escapes, each one byte", "\"\\\"\\101\\x41\\n\\377\"", none, true, "\"AA\n\xff", "", ""},
      {"an unknown escape keeps its backslash", "\"\\q\"", none, true, "\\q", "", ""},
      {"no literal: only the blanks are consumed", "  x\"a\"", none, false, "", "", "x\"a\"\n"},
      {"a line feed inside", "# 3 \"s.c\"\n\"ab\ncd\"", none, false, "",
       "s.c:3: error: Multi-line litteral.\n", "cd\"\n"},
      {"a line feed inside the second of two", "# 3 \"s.c\"\n\"a\"\n\"b\nc", none, false, "",
       "s.c:4: error: Multi-line litteral.\n", "c\n"},
      {"a backslash at the end of the line", "# 3 \"s.c\"\n\"ab\\\ncd\"", none, false, "",
       "s.c:3: error: Multi-line litteral.\n", "cd\"\n"},
      {"a quote that opens the last line", "# 6 \"s.c\"\n\"", none, false, "",
       "s.c:6: error: Multi-line litteral.\n", ""},
      // Every line the reader serves ends with a line feed; only a quote put back at the
      // end of the input is left without one.
      {"unterminated at the end of input", "# 2 \"s.c\"\nx",
       [](Scanner& s) { s.skipPast('\n'); s.peek(); s.pushBack('"'); }, false, "",
       "s.c:2: error: Unterminated litteral.\n", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reading r(row.input);
    row.setup(r.owner.scanner);
    std::string text;
    ::testing::internal::CaptureStderr();
    bool read = r.owner.parser.readStringLiteral(text);
    // Closes the capture before the next row opens one, since googletest allows only one stderr
    // capture at a time.
    std::string diagnostics = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(read, row.expected);
    EXPECT_EQ(text, row.text);
    EXPECT_EQ(diagnostics, row.diagnostics);
    EXPECT_EQ(r.owner.parser.errorCount(), lineCount(row.diagnostics));
    EXPECT_EQ(r.rest(), row.rest);
  }
}

TEST(Literals, CharacterConstants) {
  const char* multi = "c.c:1: error: Multi-character character constant.\n";
  struct Row {
    const char* what;
    const char* input;  // after a marker for line 1 of c.c
    // The last character is sign-extended and ORed over the low eight bits of the one before it,
    // shifted up by 8. So 'ab' is 97 * 256 + 98 = 24930, a last \xff turns the whole value into
    // -1, and a first \377 contributes just 0xFF00.
    int32_t value;
    // One message covers any surplus of characters, so 'abc' reports once. It names the line where
    // the constant ends, hence c.c:2 for the constant that runs over a line feed.
    std::string diagnostics;
    const char* rest;
  } rows[] = {
      {"one character", "'A';", 65, "", ";\n"},
      {"a byte above 127 is negative", "'\xe9'", -23, "", "\n"},
      {"an octal escape", "'\\377'", -1, "", "\n"},
      {"a hexadecimal escape", "'\\xff'", -1, "", "\n"},
      {"an escaped quote", "'\\''", '\'', "", "\n"},
      {"an escaped line feed", "'\\n'", 10, "", "\n"},
      {"nothing between the quotes", "''", 0, "", "\n"},
      {"two characters", "'ab'", 97 * 256 + 98, multi, "\n"},
      {"three keep the last two", "'abc'", 98 * 256 + 99, multi, "\n"},
      {"a negative last character sets the upper bits", "'a\\xff'", -1, multi, "\n"},
      {"a negative first character is shifted out of sign", "'\\377a'", 0xFF61, multi, "\n"},
      {"without its closing quote it runs on into the next line", "'a\nb'", 10 * 256 + 98,
       "c.c:2: error: Multi-character character constant.\n", "\n"},
      {"a quote alone at the very end of input", "'", '\n',
       "c.c:1: error: Missing terminating ' character.\n", ""},
      {"a character and no quote at the very end of input", "'a", 97 * 256 + 10,
       "c.c:1: error: Missing terminating ' character.\n" + std::string(multi), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reading r(std::string("# 1 \"c.c\"\n") + row.input);
    ::testing::internal::CaptureStderr();
    int32_t value = r.owner.parser.readCharConstant();
    std::string diagnostics = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(value, row.value);
    EXPECT_EQ(diagnostics, row.diagnostics);
    EXPECT_EQ(r.owner.parser.errorCount(), lineCount(row.diagnostics));
    EXPECT_EQ(r.rest(), row.rest);
  }
}

TEST(Literals, IntegerSuffixes) {
  struct Row {
    const char* input;
    // The longest valid suffix wins, with u before or after the l's and either case: LUL gives
    // kindUnsignedLong and leaves the second L unread.
    uint32_t kind;
    const char* rest;
  } rows[] = {
      {"", kindInt, ""},
      {"x", kindInt, "x\n"},
      {"u", kindUnsignedInt, "\n"},
      {"U", kindUnsignedInt, "\n"},
      {"l", kindLong, "\n"},
      {"L;", kindLong, ";\n"},
      {"ll", kindLong32, "\n"},
      {"lL", kindLong32, "\n"},
      {"LL", kindLong32, "\n"},
      {"LU", kindUnsignedLong, "\n"},
      {"lu", kindUnsignedLong, "\n"},
      {"uL", kindUnsignedLong, "\n"},
      {"UL", kindUnsignedLong, "\n"},
      {"LUL", kindUnsignedLong, "L\n"},
      {"LLU", kindUnsignedLong32, "\n"},
      {"llu", kindUnsignedLong32, "\n"},
      {"ULL", kindUnsignedLong32, "\n"},
      {"uLl", kindUnsignedLong32, "\n"},
      {"LLUx", kindUnsignedLong32, "x\n"},
      {" L: no blank before a suffix", kindInt, " L: no blank before a suffix\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    Reading r(row.input);
    // Both arguments are the same in every row, so only the suffix text can change the resulting
    // kind.
    Ctype t = r.owner.parser.readIntegerSuffix(0, true);
    // Asserted rather than expected, because the next check dereferences t.
    ASSERT_TRUE(t);
    EXPECT_EQ(t->kind, row.kind);
    EXPECT_EQ(r.rest(), row.rest);
  }
}

}  // namespace
}  // namespace vorn
