// The scanner's matching operations over crafted text: what each consumes, what it
// leaves, and where it stands after a failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>

#include "driver/compiler_driver.h"

namespace vorn {
namespace {

// A scanner over the given text, reading for a driver of its own.
struct Scanning {
  CompilerDriver owner;
  std::istringstream input;
  // The scanner under test is this one, not the driver's own; the driver is handed over in
  // attach() as the owner it reads for.
  Scanner scanner;

  explicit Scanning(const std::string& text) : input(text) { scanner.attach(input, owner); }

  // Everything still to be served, line feeds included: where the scanner stands.
  std::string rest() {
    std::string text;
    // Reads on to the end, so a test calls this after its other checks. A last line without a line
    // feed is served with one, which is why most expected rests end in one.
    for (int c = scanner.get(); c != SourceReader::EndOfInput; c = scanner.get())
      text += static_cast<char>(c);
    return text;
  }
};

using Operation = std::function<bool(Scanner&)>;

TEST(Scanner, CharacterClasses) {
  // EndOfInput is passed to the predicates as well: callers may hand them whatever get() returns,
  // and the end must belong to no class.
  const int eof = SourceReader::EndOfInput;
  struct Row {
    int c;
    // A digit may continue an identifier but not start one, while $ may do both. The row for -23
    // is the byte 0xE9 as a signed char, which must fall in no class.
    bool blank, identifierStart, identifierCharacter;
  } rows[] = {
      {' ', true, false, false},  {'\t', true, false, false}, {'\n', true, false, false},
      {'\r', false, false, false}, {'\f', false, false, false}, {'\v', false, false, false},
      {'a', false, true, true},   {'Z', false, true, true},   {'_', false, true, true},
      {'$', false, true, true},   {'0', false, false, true},  {'9', false, false, true},
      {'@', false, false, false}, {-23, false, false, false}, {eof, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("character " + std::to_string(row.c));
    EXPECT_EQ(Scanner::isBlank(row.c), row.blank);
    EXPECT_EQ(Scanner::isIdentifierStart(row.c), row.identifierStart);
    EXPECT_EQ(Scanner::isIdentifierCharacter(row.c), row.identifierCharacter);
  }
}

TEST(Scanner, DigitValues) {
  struct Row {
    // -1 marks a character that is no digit in the base. The characters / : @ [ ` { sit directly
    // beside the ranges 0-9, A-Z and a-z, so a bound that is off by one shows up; z in base 36 is
    // 10 + 25 = 35.
    int c, base, expected;
  } rows[] = {
      {'0', 2, 0},   {'1', 2, 1},    {'2', 2, -1},  {'7', 8, 7},   {'8', 8, -1},
      {'9', 10, 9},  {'a', 10, -1},  {'a', 16, 10}, {'F', 16, 15}, {'g', 16, -1},
      {'z', 36, 35}, {'Z', 36, 35},  {'_', 16, -1}, {'/', 10, -1}, {':', 10, -1},
      {'@', 36, -1}, {'[', 36, -1},  {'`', 36, -1}, {'{', 36, -1}, {-23, 16, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(1, static_cast<char>(row.c)) + " in base " +
                 std::to_string(row.base));
    EXPECT_EQ(Scanner::digitValue(row.c, row.base), row.expected);
  }
}

TEST(Scanner, MatchingConsumesWhatMatchedAndRestoresOnFailure) {
  // The result tells whether a blank was consumed, so standing on a carriage return gives false
  // and moves nothing.
  const Operation blanks = [](Scanner& s) { return s.skipBlanks(); };
  // The lambda keeps only the pointer, which stays valid because the rows pass string literals.
  auto text = [](const char* t) -> Operation {
    return [t](Scanner& s) { return s.matchText(t); };
  };
  // Blanks are skipped before the token and again after it. On failure the leading blanks stay
  // consumed, so only the token's own characters are given back.
  auto token = [](const char* t) -> Operation {
    return [t](Scanner& s) { return s.matchToken(t); };
  };
  // The second text is a set of characters, none of which may directly follow the operator. With
  // &= as the set, && is refused because of its second &, while & followed by a blank and = is
  // accepted.
  auto op = [](const char* t, const char* excluded) -> Operation {
    return [t, excluded](Scanner& s) { return s.matchOperator(t, excluded); };
  };
  // The word must not run on into an identifier character, so if9 and if$ are refused. Blanks
  // before the word are consumed either way; those after it are left.
  auto keyword = [](const char* w) -> Operation {
    return [w](Scanner& s) { return s.matchKeyword(w); };
  };
  // Leaves the word unread even when it matches; only the blanks before it are gone.
  auto look = [](const char* w) -> Operation {
    return [w](Scanner& s) { return s.lookKeyword(w); };
  };
  // The rows give the wanted text in lower case and vary the case of the input only.
  auto noCase = [](const char* t) -> Operation {
    return [t](Scanner& s) { return s.matchTextNoCase(t); };
  };
  struct Row {
    const char* what;
    const char* input;
    Operation operation;
    bool expected;
    // Shows how far a failed match goes back. In the row with yz, matching starts on a used-up
    // line, loads the next one, takes y, and must then return to the start of that new line.
    const char* rest;
  } rows[] = {
      {"skipBlanks: space, tab, line feeds", " \t\n\n x", blanks, true, "x\n"},
      {"skipBlanks: a carriage return is no blank", "\r x", blanks, false, "\r x\n"},
      {"matchText consumes a full match", "abcd", text("abc"), true, "d\n"},
      {"matchText restores on a partial match", "abcd", text("abd"), false, "abcd\n"},
      {"matchText skips no blank", " ab", text("ab"), false, " ab\n"},
      {"matchText on an exhausted line restores into the next line", "a\nyz",
       [](Scanner& s) { s.skipPast('\n'); return s.matchText("yx"); }, false, "yz\n"},
      {"matchToken skips blanks on both sides", "  (\n\n  x", token("("), true, "x\n"},
      {"matchToken skips blanks after a failure too", "  ) x", token("("), false, ") x\n"},
      {"& excluding = on &=", " &= b", op("&", "="), false, "&= b\n"},
      {"& excluding = on & =", "& = b", op("&", "="), true, " = b\n"},
      {"& excluding & and = on &&", "&&", op("&", "&="), false, "&&\n"},
      {"<< excluding = on <<=", "<<=", op("<<", "="), false, "<<=\n"},
      {"<< excluding = on <<1", "<<1", op("<<", "="), true, "1\n"},
      {"& excluding = at the end of a line", "&\n=", op("&", "="), true, "\n=\n"},
      {"keyword if on ifx", "  ifx", keyword("if"), false, "ifx\n"},
      {"keyword if on if(", " if(", keyword("if"), true, "(\n"},
      {"keyword if on if_", "if_", keyword("if"), false, "if_\n"},
      {"keyword if on if$", "if$", keyword("if"), false, "if$\n"},
      {"keyword if on if9", "if9", keyword("if"), false, "if9\n"},
      {"keyword if at the end of a line", "if\nx", keyword("if"), true, "\nx\n"},
      {"keyword int on in", "in", keyword("int"), false, "in\n"},
      {"lookKeyword int stays after the blanks", "  int x", look("int"), true, "int x\n"},
      {"lookKeyword int on integer", "  integer", look("int"), false, "integer\n"},
      {"no case: llu on LlU", "LlUx", noCase("llu"), true, "x\n"},
      {"no case: ul on uX", "uX", noCase("ul"), false, "uX\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scanning s(row.input);
    EXPECT_EQ(row.operation(s.scanner), row.expected);
    EXPECT_EQ(s.rest(), row.rest);
  }
}

TEST(Scanner, ReadIdentifier) {
  // Long enough to show that a name of 300 characters comes back whole.
  const std::string longName(300, 'q');
  struct Row {
    std::string input;
    bool expected;
    // The name stays empty when no identifier starts at the position, and blanks are not skipped
    // to find one.
    std::string name, rest;
  } rows[] = {
      {"$a_1 b", true, "$a_1", " b\n"},
      {"_", true, "_", "\n"},
      {"Ab9(", true, "Ab9", "(\n"},
      {"9a", false, "", "9a\n"},
      {" a", false, "", " a\n"},
      {"a\xe9", true, "a", "\xe9\n"},
      {longName + ";", true, longName, ";\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    Scanning s(row.input);
    std::string name;
    EXPECT_EQ(s.scanner.readIdentifier(name), row.expected);
    EXPECT_EQ(name, row.name);
    EXPECT_EQ(s.rest(), row.rest);
  }
}

TEST(Scanner, ReadInteger) {
  struct Row {
    // Some rows carry their explanation after a colon. It is part of the text read, so it turns up
    // again in rest.
    const char* input;
    // False means no digit was found. A lone sign is then given back, but a prefix is not: 0xg
    // leaves g. Underscores may stand between digits, as in 1__0, but not right after a prefix or
    // a leading 0.
    bool expected;
    // Too many digits are no failure; the value keeps its low 32 bits, read as signed. So
    // 4294967295 is -1, 4294967296 is 0, and 0x123456789 loses its leading 1.
    int32_t value;
    const char* rest;
  } rows[] = {
      {"0", true, 0, "\n"},
      {"0x1F", true, 31, "\n"},
      {"0x1fz", true, 31, "z\n"},
      {"0b1010_0101", true, 165, "\n"},
      {"017", true, 15, "\n"},
      {"1__0", true, 10, "\n"},
      {"1_000;", true, 1000, ";\n"},
      {"-12", true, -12, "\n"},
      {"+7", true, 7, "\n"},
      {"-0x10", true, -16, "\n"},
      {"12L", true, 12, "L\n"},
      {"0X1F: the prefix is lower case only", true, 0, "X1F: the prefix is lower case only\n"},
      {"0B1", true, 0, "B1\n"},
      {"08", true, 0, "8\n"},
      {"0_7", true, 0, "_7\n"},
      {"0xg: fails after the prefix", false, 0, "g: fails after the prefix\n"},
      {"0b2", false, 0, "2\n"},
      {"0x_1", false, 0, "_1\n"},
      {"- 5: a sign alone is given back", false, 0, "- 5: a sign alone is given back\n"},
      {"x", false, 0, "x\n"},
      {" 1", false, 0, " 1\n"},
      {"2147483647", true, INT32_MAX, "\n"},
      {"2147483648", true, INT32_MIN, "\n"},
      {"-2147483648", true, INT32_MIN, "\n"},
      {"4294967295", true, -1, "\n"},
      {"4294967296", true, 0, "\n"},
      {"0xFFFFFFFF", true, -1, "\n"},
      {"0x123456789", true, 0x23456789, "\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    Scanning s(row.input);
    // Failing rows expect 0, so the variable must begin there.
    int32_t value = 0;
    EXPECT_EQ(s.scanner.readInteger(value), row.expected);
    EXPECT_EQ(value, row.value);
    EXPECT_EQ(s.rest(), row.rest);
  }
}

TEST(Scanner, ReadEscape) {
  struct Row {
    const char* input;  // from the backslash
    // The result is one signed byte, however many digits follow. Octal 1014 is 524, and 524 - 2 *
    // 256 = 12; octal 377 is 255, which becomes -1. An unknown escape yields the backslash itself
    // and leaves the next character unread.
    int expected;
    const char* rest;
  } rows[] = {
      {"\\\\", '\\', "\n"},
      {"\\'", '\'', "\n"},
      {"\\\"", '"', "\n"},
      {"\\n", 10, "\n"},
      {"\\r", 13, "\n"},
      {"\\t", 9, "\n"},
      {"\\q", '\\', "q\n"},
      {"\\a", '\\', "a\n"},
      {"\\", '\\', "\n"},
      {"\\0", 0, "\n"},
      {"\\08", 0, "8\n"},
      {"\\101", 'A', "\n"},
      {"\\0000101x", 'A', "x\n"},
      {"\\177", 127, "\n"},
      {"\\200", -128, "\n"},
      {"\\377", -1, "\n"},
      {"\\1014: one byte, the low eight bits", 12, ": one byte, the low eight bits\n"},
      {"\\x41", 'A', "\n"},
      {"\\x0041", 'A', "\n"},
      {"\\xff", -1, "\n"},
      {"\\xFFg", -1, "g\n"},
      {"\\xg", 0, "g\n"},
      {"\\X41", '\\', "X41\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    Scanning s(row.input);
    EXPECT_EQ(s.scanner.readEscape(), row.expected);
    EXPECT_EQ(s.rest(), row.rest);
  }
}

TEST(Scanner, SkipPast) {
  struct Row {
    const char* input;
    // The character itself is consumed too, and the search crosses line feeds; if it never occurs,
    // the whole input is used up. The 0xFF row makes sure that this byte is found and not taken
    // for the end.
    char c;
    const char* rest;
  } rows[] = {
      {"abc;def", ';', "def\n"},
      {"a\nb;c", ';', "c\n"},
      {"ab\ncd", '\n', "cd\n"},
      {"abc\nd", 'z', ""},
      {"a\xff" "b", '\xff', "b\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    Scanning s(row.input);
    s.scanner.skipPast(row.c);
    EXPECT_EQ(s.rest(), row.rest);
  }
}

TEST(Scanner, PreviewQuotesTheLineWithoutMoving) {
  const auto none = [](Scanner&) {};
  // Leaves the scanner between two lines, so preview has to look at the next line, or find that
  // there is none.
  const auto pastLine = [](Scanner& s) { s.skipPast('\n'); };
  struct Row {
    const char* what;
    const char* input;
    std::function<void(Scanner&)> setup;
    // An upper limit for characters of the line; the preview stops earlier at a line feed. The
    // <EOF> mark is not counted, so a limit of 5 still allows ;<EOF>.
    int count;
    const char* expected;
    const char* rest;
  } rows[] = {
      {"five characters of a longer line", "abcdefgh", none, 5, "abcde", "abcdefgh\n"},
      {"the line without its line feed", "abcdefgh\nz", none, 20, "abcdefgh", "abcdefgh\nz\n"},
      {"from the position on", "abcdefgh", [](Scanner& s) { s.matchText("abc"); }, 3, "def",
       "defgh\n"},
      {"standing on a line feed", "ab\ncd", [](Scanner& s) { s.matchText("ab"); }, 5, "", "\ncd\n"},
      {"at the end of input", "", none, 5, "<EOF>", ""},
      {"after the last line feed", "ab", pastLine, 5, "<EOF>", ""},
      {"after a line feed, the next line", "ab\ncd", pastLine, 5, "cd", "cd\n"},
      {"a character put back at the end of input", "ab",
       [](Scanner& s) { s.skipPast('\n'); s.peek(); s.pushBack(';'); }, 5, ";<EOF>", ";"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Scanning s(row.input);
    row.setup(s.scanner);
    EXPECT_EQ(s.scanner.preview(row.count), row.expected);
    // Must equal the text from where setup left the scanner, which proves that preview consumed
    // nothing even when it had to go on to the next line.
    EXPECT_EQ(s.rest(), row.rest);
  }
}

}  // namespace
}  // namespace vorn
