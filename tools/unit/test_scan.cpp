/*
 * Finds test functions by a regular expression over text whose comments and literals were blanked
 * first. Blanking keeps the length and the line feeds, so a match's offset gives its line in the
 * original.
 */
#include "tools/unit/test_scan.h"

#include <algorithm>
#include <regex>

namespace vorn::unit {

std::string blankCommentsAndLiterals(const std::string& text) {
  std::string out = text;
  size_t i = 0;
  auto blank = [&](size_t k) {
    if (out[k] != '\n') out[k] = ' ';
  };
  while (i < out.size()) {
    if (out.compare(i, 2, "//") == 0) {
      while (i < out.size() && out[i] != '\n') blank(i++);
    } else if (out.compare(i, 2, "/*") == 0) {
      blank(i++);
      blank(i++);
      while (i < out.size() && out.compare(i, 2, "*/") != 0) blank(i++);
      for (int k = 0; k < 2 && i < out.size(); ++k) blank(i++);
    } else if (out[i] == '"' || out[i] == '\'') {
      const char quote = out[i++];
      while (i < out.size() && out[i] != quote && out[i] != '\n') {
        // Blanks the backslash together with the character after it, so an escaped quote does not
        // end the literal.
        if (out[i] == '\\' && i + 1 < out.size()) blank(i++);
        blank(i++);
      }
      if (i < out.size()) ++i;
    } else {
      ++i;
    }
  }
  return out;
}

TestFile scanTests(const std::string& text) {
  // The opening brace is required, so prototypes do not match.
  static const std::regex definition(
      R"((^|[^A-Za-z0-9_])(static\s+)?void\s+(test_[A-Za-z0-9_]*|setUp|tearDown)\s*\(\s*(void)?\s*\)\s*\{)");
  const std::string plain = blankCommentsAndLiterals(text);
  TestFile file;
  for (std::sregex_iterator it(plain.begin(), plain.end(), definition), end; it != end; ++it) {
    const std::smatch& match = *it;
    const std::string name = match[3].str();
    if (name == "setUp") {
      file.hasSetUp = true;
    } else if (name == "tearDown") {
      file.hasTearDown = true;
    } else {
      const auto at = plain.begin() + match.position(3);
      file.tests.push_back({name, static_cast<unsigned>(1 + std::count(plain.begin(), at, '\n'))});
    }
  }
  return file;
}

}  // namespace vorn::unit
