// Character-level matching over the reader's current line.
//
// Each operation that can fail takes its mark only after a peek, so the line it marks is
// the one it reads: a mark taken on an exhausted line would point into the next line
// once a peek loads it.
#include "frontend/scanner.h"

#include <cstdint>

namespace vorn {

namespace {

bool isAsciiLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isAsciiDigit(int c) { return c >= '0' && c <= '9'; }

int asciiLower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Texts are compared with what the reader serves: signed bytes.
int served(char c) { return static_cast<signed char>(c); }

// An escape stands for one byte: the value built from its digits is kept to its low
// eight bits and served as a signed byte, like every other character (so \377 and \xff
// are -1, \200 is -128).
int asSignedByte(uint32_t value) { return static_cast<signed char>(value & 0xFF); }

}  // namespace

bool Scanner::isBlank(int c) { return c == ' ' || c == '\t' || c == '\n'; }

bool Scanner::isIdentifierStart(int c) { return isAsciiLetter(c) || c == '_' || c == '$'; }

bool Scanner::isIdentifierCharacter(int c) { return isIdentifierStart(c) || isAsciiDigit(c); }

int Scanner::digitValue(int c, int base) {
  int worth = -1;
  if (isAsciiDigit(c))
    worth = c - '0';
  else if (c >= 'a' && c <= 'z')
    worth = c - 'a' + 10;
  else if (c >= 'A' && c <= 'Z')
    worth = c - 'A' + 10;
  return worth < base ? worth : -1;
}

bool Scanner::skipBlanks() {
  bool skipped = false;
  while (isBlank(peek())) {
    get();
    skipped = true;
  }
  return skipped;
}

bool Scanner::matchText(const std::string& text) {
  peek();
  int start = mark();
  for (char c : text) {
    if (peek() != served(c)) {
      rewind(start);
      return false;
    }
    get();
  }
  return true;
}

bool Scanner::matchToken(const std::string& text) {
  skipBlanks();
  bool matched = matchText(text);
  skipBlanks();
  return matched;
}

bool Scanner::matchOperator(const std::string& text, const std::string& excluded) {
  skipBlanks();
  int start = mark();
  if (!matchText(text)) return false;
  // The operator text never ends a line, so the character after it is in this line.
  int next = peekAt(0);
  if (next != 0 && excluded.find(static_cast<char>(next)) != std::string::npos) {
    rewind(start);
    return false;
  }
  return true;
}

bool Scanner::matchKeyword(const std::string& word) {
  skipBlanks();
  int start = mark();
  if (!matchText(word)) return false;
  if (isIdentifierCharacter(peekAt(0))) {
    rewind(start);
    return false;
  }
  return true;
}

bool Scanner::lookKeyword(const std::string& word) {
  skipBlanks();
  int start = mark();
  bool matched = matchKeyword(word);
  rewind(start);
  return matched;
}

bool Scanner::matchTextNoCase(const std::string& text) {
  peek();
  int start = mark();
  for (char c : text) {
    if (asciiLower(peek()) != asciiLower(served(c))) {
      rewind(start);
      return false;
    }
    get();
  }
  return true;
}

bool Scanner::readIdentifier(std::string& name) {
  if (!isIdentifierStart(peek())) return false;
  name.clear();
  while (isIdentifierCharacter(peek())) name += static_cast<char>(get());
  return true;
}

bool Scanner::readInteger(int32_t& value) {
  peek();
  int start = mark();
  bool negative = false;
  if (peek() == '+' || peek() == '-') negative = get() == '-';

  // The prefixes are case-sensitive: 0X1F is the integer 0 followed by the text X1F.
  int base = 10;
  if (matchText("0x"))
    base = 16;
  else if (matchText("0b"))
    base = 2;
  else if (matchText("0"))
    base = 8;

  uint32_t magnitude = 0;
  bool anyDigit = false;
  if (digitValue(peek(), base) >= 0) {
    anyDigit = true;
    for (int c = peek(); c == '_' || digitValue(c, base) >= 0; c = peek()) {
      get();
      if (c != '_') magnitude = magnitude * base + digitValue(c, base);
    }
  }
  // The leading 0 of an octal constant is a digit itself, so a lone 0 is the value 0.
  if (!anyDigit && base != 8) {
    // A sign with no number after it is given back; a "0x" or "0b" prefix stays read.
    if (base == 10) rewind(start);
    return false;
  }
  value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
  return true;
}

int Scanner::readEscape() {
  get();  // the backslash
  int c = peek();
  switch (c) {
    case '\\':
    case '\'':
    case '"':
      get();
      return c;
    case 'n': get(); return 10;
    case 'r': get(); return 13;
    case 't': get(); return 9;
    default: break;
  }
  int base = 0;
  if (digitValue(c, 8) >= 0) {
    base = 8;
  } else if (c == 'x') {
    get();
    base = 16;
  } else {
    // An unknown escape keeps its backslash; the character after it is read next.
    return '\\';
  }
  // Octal escapes take every following octal digit, not at most three.
  uint32_t value = 0;
  for (int digit = digitValue(peek(), base); digit >= 0; digit = digitValue(peek(), base)) {
    get();
    value = value * base + digit;
  }
  return asSignedByte(value);
}

void Scanner::skipPast(char c) {
  for (int next = get(); next != EndOfInput && next != served(c); next = get()) {
  }
}

void Scanner::skipBraces() {
  int depth = 0;
  for (int next = get(); next != EndOfInput; next = get()) {
    if (next == '{') {
      ++depth;
    } else if (next == '}') {
      if (--depth == 0) return;
    } else if (next == '"' || next == '\'') {
      // A literal ends at its unescaped quote or, broken, at the end of its line.
      for (int inner = peek(); inner != EndOfInput && inner != '\n'; inner = peek()) {
        get();
        if (inner == next) break;
        if (inner == '\\' && peek() != EndOfInput && peek() != '\n') get();
      }
    }
  }
}

std::string Scanner::preview(int n) {
  // On an exhausted line the next character is the first of the next line: loading it
  // moves nothing the parser could still back up to.
  if (peek() == EndOfInput) return "<EOF>";
  std::string text;
  std::size_t at = position_;
  for (; static_cast<int>(text.size()) < n && at < line_.size() && line_[at] != '\n'; ++at)
    text += line_[at];
  // Only a character pushed back at the end of the input leaves a line without its line
  // feed; running off such a line meets the end when nothing more can be read.
  if (static_cast<int>(text.size()) < n && at == line_.size() &&
      (!input_ || input_->peek() == std::char_traits<char>::eof()))
    text += "<EOF>";
  return text;
}

}  // namespace vorn
