// The source reader over crafted preprocessed text: markers, pragmas, line numbers,
// end of input, and the one PutComment per C line.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/compiler_driver.h"

namespace vorn {
namespace {

// A driver of its own with a current code list, and a scanner reading the given text.
struct Reading {
  CompilerDriver owner;
  std::istringstream input;
  Scanner reader;

  explicit Reading(const std::string& text) : input(text) {
    owner.codeList = std::make_unique<CodeList>(owner.symbolTable);
    reader.attach(input, owner);
  }

  // Every character served, line by line: "file:line text" for each line (taken when
  // its line feed is served), joined with "|".
  std::string trace() {
    std::string result, text;
    for (int c = reader.get(); c != SourceReader::EndOfInput; c = reader.get()) {
      if (c != '\n') {
        text += static_cast<char>(c);
        continue;
      }
      SourceReader::Place place = reader.currentPlace();
      if (!result.empty()) result += '|';
      result += place.fileName + ":" + std::to_string(place.lineNumber) + " " + text;
      text.clear();
    }
    return result;
  }

  std::vector<std::string> comments() const {
    std::vector<std::string> texts;
    for (const AbstractInstr& instr : *owner.codeList) {
      EXPECT_TRUE(instr.is(op::PutComment));
      texts.push_back(instr.text);
    }
    return texts;
  }
};

TEST(SourceReader, MarkersPragmasAndLineNumbers) {
  const std::string longName(600, 'n');
  struct Row {
    const char* what;
    std::string input;
    std::string expected;
  } rows[] = {
      {"the line after a marker for 7 is line 7", "# 7 \"main.c\"\nint x;\nint y;\n",
       "main.c:7 int x;|main.c:8 int y;"},
      {"a marker right after a marker: the second is in force",
       "# 3 \"a.c\"\n# 10 \"b.c\" 2\nx\n", "b.c:10 x"},
      {"flags after the name are ignored", "# 12 \"inc/h.h\" 1 3 4\nq\n", "inc/h.h:12 q"},
      {"cpp's line 0 markers", "# 0 \"p.c\"\n# 0 \"<built-in>\"\n# 1 \"p.c\"\nz\n", "p.c:1 z"},
      {"a pragma line counts as a line", "# 1 \"m.c\"\n#pragma _CONFIG1H 0x22\ny\n", "m.c:2 y"},
      {"a pragma without a value is dropped uncounted", "# 1 \"m.c\"\n#pragma once\ny\n",
       "m.c:1 y"},
      {"other directives are dropped uncounted", "# 1 \"m.c\"\n#ident \"x\"\n#\nz\n", "m.c:1 z"},
      {"a marker without a name is no marker", "# 5 \"m.c\"\n# 9 \"\"\n# x \"a.c\"\nz\n",
       "m.c:5 z"},
      {"an unfinished last line gets its line feed", "# 1 \"m.c\"\na\nb", "m.c:1 a|m.c:2 b"},
      {"an empty line counts", "a\n\nb\n", ":1 a|:2 |:3 b"},
      {"no marker: empty file name", "x\n", ":1 x"},
      {"carriage returns before line feeds are removed",
       "# 4 \"w.c\"\r\n#pragma once\r\nx;\r\n\r\ny\r", "w.c:4 x;|w.c:5 |w.c:6 y"},
      {"a byte 0xFF is a character, not the end", "a\xff" "b\nc\n", ":1 a\xff" "b|:2 c"},
      {"a C line starting with blanks then # is C text", " #x\n", ":1  #x"},
      {"long marker names are cut to 511 bytes", "# 2 \"" + longName + "\"\nk\n",
       longName.substr(0, 511) + ":2 k"},
      {"an absurd line number is clamped, not overflowed", "# 99999999999999 \"m.c\"\nk\n",
       "m.c:2147483647 k"},
      {"lines and pragmas after the largest line number stay at it",
       "# 2147483647 \"m.c\"\nk\nl\n#pragma p v\nm\n",
       "m.c:2147483647 k|m.c:2147483647 l|m.c:2147483647 m"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reading r(row.input);
    EXPECT_EQ(r.trace(), row.expected);
  }
}

TEST(SourceReader, PragmasGoToTheOwnersTableLastValueWinning) {
  const std::string longText(700, 'v');
  Reading r("#pragma _CONFIG2L 0x1F\n"
            "#pragma  _IDLOC0\t1 2 \n"
            "#pragma _CONFIG2L 0x0F\n"
            "#pragma onlyname   \n"
            "#pragma " + longText + " " + longText + "\n"
            "int x;\n");
  r.trace();
  std::map<std::string, std::string> expected = {
      {"_CONFIG2L", "0x0F"},
      {"_IDLOC0", "1 2 "},
      {longText.substr(0, 511), longText.substr(0, 511)},
  };
  EXPECT_EQ(r.owner.pragmas, expected);
  // Four counted pragma lines before the C line.
  EXPECT_EQ(r.reader.currentPlace().lineNumber, 5);
}

TEST(SourceReader, EndOfInputStaysPutAndIsNoCharacter) {
  for (int c = -128; c <= 127; ++c) ASSERT_NE(c, SourceReader::EndOfInput);
  Reading r("# 3 \"e.c\"\nab");
  EXPECT_EQ(r.reader.get(), 'a');
  EXPECT_EQ(r.reader.get(), 'b');
  EXPECT_EQ(r.reader.get(), '\n');
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.reader.peek(), SourceReader::EndOfInput);
    EXPECT_EQ(r.reader.get(), SourceReader::EndOfInput);
    EXPECT_EQ(r.reader.currentPlace().lineNumber, 3);
  }
  EXPECT_FALSE(r.reader.readLine());
  // A character put back at end of input is served before the end comes again.
  r.reader.pushBack(';');
  EXPECT_EQ(r.reader.get(), ';');
  EXPECT_EQ(r.reader.get(), SourceReader::EndOfInput);
}

TEST(SourceReader, PeekAtMarkRewindAndPushBackStayInTheLine) {
  Reading r("abc\ndef\n");
  EXPECT_EQ(r.reader.peekAt(0), 0) << "nothing is loaded yet";
  EXPECT_EQ(r.reader.peek(), 'a');
  EXPECT_EQ(r.reader.peekAt(2), 'c');
  EXPECT_EQ(r.reader.peekAt(3), '\n');
  EXPECT_EQ(r.reader.peekAt(4), 0) << "the next line is not loaded";
  EXPECT_EQ(r.reader.peekAt(-1), 0);
  int start = r.reader.mark();
  r.reader.get();
  r.reader.get();
  r.reader.pushBack('X');
  EXPECT_EQ(r.reader.peek(), 'X');
  EXPECT_EQ(r.reader.peekAt(1), 'c');
  r.reader.rewind(start);
  EXPECT_EQ(r.trace(), ":1 abXc|:2 def");
  EXPECT_EQ(r.reader.peekAt(0), 0) << "past the end";
}

TEST(SourceReader, EachCLineIsOneCommentWhateverTheRewinds) {
  Reading r("# 1 \"f.c\"\nint f()\n#pragma firstsfr 0x60\n{\n\n  return 1;\n}\n");
  // Read each line twice over by rewinding to its start, peeking beyond its end once.
  for (;;) {
    int first = r.reader.peek();
    if (first == SourceReader::EndOfInput) break;
    int start = r.reader.mark();
    while (r.reader.peek() != '\n') r.reader.get();
    r.reader.rewind(start);
    while (r.reader.get() != '\n') {
    }
  }
  EXPECT_EQ(r.reader.peek(), SourceReader::EndOfInput);
  EXPECT_EQ(r.comments(), (std::vector<std::string>{"int f()", "{", "", "  return 1;", "}"}));
}

TEST(SourceReader, CommentsGoToTheListCurrentWhenTheLineIsLoaded) {
  Reading r("one\ntwo\nthree\n");
  EXPECT_EQ(r.reader.get(), 'o');
  // A body's list is installed in the middle of line one: line one stays where it went.
  std::unique_ptr<CodeList> outer = std::move(r.owner.codeList);
  r.owner.codeList = std::make_unique<CodeList>(r.owner.symbolTable);
  while (r.reader.get() != '\n') {
  }
  r.reader.peek();  // loads "two"
  std::vector<std::string> inBody = r.comments();
  // With no current list at all the line is read and nothing is appended.
  r.owner.codeList.reset();
  r.reader.get();
  while (r.reader.get() != '\n') {
  }
  EXPECT_EQ(r.reader.get(), 't');
  EXPECT_EQ(r.reader.currentPlace().lineNumber, 3);

  ASSERT_EQ(outer->size(), 1u);
  EXPECT_EQ(outer->front().text, "one");
  EXPECT_EQ(inBody, std::vector<std::string>{"two"});
}

}  // namespace
}  // namespace vorn
