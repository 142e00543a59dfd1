// The three literal forms the parser reads at a primary expression: string literals,
// character constants and the suffix of an integer constant.
#include <cstdint>

#include "frontend/parser.h"
#include "frontend/scanner.h"

namespace vorn {

namespace {

// The suffixes in the order they are tried: a longer one before any of its prefixes,
// so "LLU" is never read as "LL" followed by "U".
struct IntegerSuffix {
  const char* text;
  uint32_t kind;
};
constexpr IntegerSuffix kIntegerSuffixes[] = {
    // text   type of the constant
    {"LLU", kindUnsignedLong32},
    {"ULL", kindUnsignedLong32},
    {"LU", kindUnsignedLong},
    {"UL", kindUnsignedLong},
    {"LL", kindLong32},
    {"L", kindLong},
    {"U", kindUnsignedInt},
};

}  // namespace

bool Parser::readStringLiteral(std::string& text) {
  Scanner& s = scanner();
  s.skipBlanks();
  if (s.peek() != '"') return false;
  // Literals that follow one another, also on later lines, are one literal.
  std::string joined;
  do {
    s.get();  // the opening quote
    for (int c = s.peek(); c != '"'; c = s.peek()) {
      if (c == '\n') {
        reportError("Multi-line litteral.");
        s.get();
        return false;
      }
      if (c == SourceReader::EndOfInput) {
        reportError("Unterminated litteral.");
        return false;
      }
      joined += static_cast<char>(c == '\\' ? s.readEscape() : s.get());
    }
    s.get();  // the closing quote
    s.skipBlanks();
  } while (s.peek() == '"');
  text = joined;
  return true;
}

int32_t Parser::readCharConstant() {
  Scanner& s = scanner();
  if (s.peek() != '\'') return 0;
  s.get();
  // Each character shifts the value by a byte, keeping 16 bits; a negative character
  // (a byte above 127) sets every bit above its own.
  int32_t value = 0;
  int count = 0;
  // A line feed is an ordinary character here: an unclosed constant runs on into the
  // following lines.
  for (int c = s.peek(); c != '\'' && c != SourceReader::EndOfInput; c = s.peek()) {
    int character = c == '\\' ? s.readEscape() : s.get();
    value = static_cast<int32_t>((static_cast<uint32_t>(value) << 8) & 0xFFFF) | character;
    ++count;
  }
  if (s.get() != '\'') reportError("Missing terminating ' character.");
  if (count > 1) reportError("Multi-character character constant.");
  return value;
}

Ctype Parser::readIntegerSuffix() {
  for (const IntegerSuffix& suffix : kIntegerSuffixes)
    if (scanner().matchTextNoCase(suffix.text)) return Ctype::make(suffix.kind);
  return Ctype::make(kindInt);
}

}  // namespace vorn
