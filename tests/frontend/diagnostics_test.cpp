// Errors and warnings: one line on standard error at the reader's place, errors counted.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "driver/compiler_driver.h"

namespace vorn {
namespace {

// Collects what is written to standard error while it lives.
class StderrCapture {
 public:
  // Swaps the buffer under std::cerr for its own and keeps the old one. captured_ must stay
  // declared before saved_: members are built in declaration order, and the initialiser of saved_
  // already uses the buffer of captured_.
  StderrCapture() : saved_(std::cerr.rdbuf(captured_.rdbuf())) {}
  // Without this, std::cerr would go on writing into captured_ after its destruction.
  ~StderrCapture() { std::cerr.rdbuf(saved_); }
  std::string text() const { return captured_.str(); }

 private:
  std::ostringstream captured_;
  std::streambuf* saved_;
};

// The parser method a row goes through. Report leaves the choice between error and warning to the
// message, where a leading tab means a warning.
enum class Via { Error, Warning, Report };

// Reads the whole input, then reports the message: the place is where the reader
// stopped, the last line of the input.
struct Reported {
  std::string text;
  int errors;
};
// Builds a new driver on each call, so the count returned belongs to this one message.
Reported reportAfter(const std::string& input, Via via, const std::string& message) {
  CompilerDriver owner;
  std::istringstream stream(input);
  owner.scanner.attach(stream, owner);
  while (owner.scanner.get() != SourceReader::EndOfInput) {
  }
  // Starts only after the reading, so that text() holds the reported message alone.
  StderrCapture capture;
  switch (via) {
    case Via::Error: owner.parser.reportError(message); break;
    case Via::Warning: owner.parser.reportWarning(message); break;
    case Via::Report: owner.parser.report(message); break;
  }
  return {capture.text(), owner.parser.errorCount()};
}

// The row with two markers shows the counting: the marker with 40 gives 40 to b and 41 to c, and
// the newline after c does not move the place on to 42.
TEST(Diagnostics, LinesNameTheLastMarkerAndOnlyErrorsCount) {
  struct Row {
    const char* what;
    const char* input;
    Via via;
    const char* message;
    const char* expected;
    int errors;
  } rows[] = {
      {"an error on the line after a marker", "# 12 \"main.c\"\nint x\n", Via::Error,
       "Missing ';'.", "main.c:12: error: Missing ';'.\n", 1},
      {"a warning", "# 3 \"a.c\"\nx\n", Via::Warning, "Something.",
       "a.c:3: warning: Something.\n", 0},
      {"report with a tab: a warning that keeps the tab", "# 3 \"a.c\"\nx\n", Via::Report,
       "\tUnused label 'a'.", "a.c:3: warning: \tUnused label 'a'.\n", 0},
      {"report without a tab: an error", "# 3 \"a.c\"\nx\n", Via::Report, "Bad.",
       "a.c:3: error: Bad.\n", 1},
      {"an explicit error is an error even with a tab", "# 3 \"a.c\"\nx\n", Via::Error,
       "\tBad.", "a.c:3: error: \tBad.\n", 1},
      {"the file of the last marker, counting on from it",
       "# 1 \"main.c\"\na\n# 40 \"inc/h.h\" 1\nb\nc\n", Via::Error, "Late.",
       "inc/h.h:41: error: Late.\n", 1},
      {"no marker at all: an empty file name", "a\nb\n", Via::Error, "m", ":2: error: m\n", 1},
      {"report of an empty message is an error", "# 2 \"e.c\"\n\n", Via::Report, "",
       "e.c:2: error: \n", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Reported reported = reportAfter(row.input, row.via, row.message);
    EXPECT_EQ(reported.text, row.expected);
    EXPECT_EQ(reported.errors, row.errors);
  }
}

TEST(Diagnostics, ErrorsAccumulateUntilTheNextTranslationUnit) {
  CompilerDriver owner;
  std::istringstream first("# 1 \"p.c\"\nint x;\n"), second("int y;\n");
  owner.symbolTable.enterScope();
  owner.scanner.attach(first, owner);
  owner.parser.parseTranslationUnit(owner.scanner);
  StderrCapture capture;
  owner.parser.reportError("one");
  owner.parser.report("\tnot counted");
  owner.parser.report("two");
  owner.parser.reportWarning("not counted either");
  owner.parser.reportError("three");
  // "one", "two" and "three" count; the tabbed report and the warning are written but leave the
  // count alone.
  EXPECT_EQ(owner.parser.errorCount(), 3);
  EXPECT_EQ(capture.text(),
            "p.c:1: error: one\np.c:1: warning: \tnot counted\np.c:1: error: two\n"
            "p.c:1: warning: not counted either\np.c:1: error: three\n");
  // A second text through the same driver must start from zero, so the 3 errors above do not carry
  // over.
  owner.scanner.attach(second, owner);
  EXPECT_EQ(owner.parser.parseTranslationUnit(owner.scanner), 0);
  EXPECT_EQ(owner.parser.errorCount(), 0);
}

}  // namespace
}  // namespace vorn
