// The compile run after cpp, on texts in memory: after resetCompileState a run writes
// exactly what it writes in a fresh process, whatever ran before it.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/compiler_driver.h"

namespace vorn {
namespace {

struct Compiled {
  int errors = 0;
  std::string library;
};

Compiled compileText(const std::string& text) {
  std::istringstream source(text);
  std::ostringstream library;
  Compiled result;
  ::testing::internal::CaptureStderr();
  result.errors = driver().compilePreprocessed(source, library);
  ::testing::internal::GetCapturedStderr();
  result.library = library.str();
  driver().resetCompileState();
  return result;
}

TEST(CompileAgain, ARunAfterAnotherWritesWhatAFirstRunWrites) {
  const char* argv[] = {"vorn", "prog.c"};
  ASSERT_FALSE(driver().parseArguments(2, argv).has_value());
  driver().resetCompileState();
  // Local labels, string literal names and the frame of f depend on the counters and
  // the table; the other text leaves a pragma, a structure tag, labels and literals.
  const std::string text =
      "# 1 \"prog.c\"\n"
      "char *s;\n"
      "int f(int a) { if (a) s = \"yes\"; else s = \"no\"; return a; }\n";
  const std::string other =
      "# 1 \"other.c\"\n"
      "#pragma _CONFIG1H 0x22\n"
      "struct t { char c; } v;\n"
      "char *s;\n"
      "int f(int a) { while (a) a--; s = \"x\"; return a; }\n"
      "int g(void) { return 1 }\n";

  Compiled first = compileText(text);
  ASSERT_EQ(first.errors, 0);
  EXPECT_NE(first.library.find("L18_f_0"), std::string::npos) << first.library;
  EXPECT_NE(first.library.find("#prog_0"), std::string::npos) << first.library;
  EXPECT_EQ(compileText(other).errors, 1);
  Compiled again = compileText(text);
  EXPECT_EQ(again.errors, 0);
  EXPECT_EQ(again.library, first.library);
}

}  // namespace
}  // namespace vorn
