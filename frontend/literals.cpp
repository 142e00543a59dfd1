// The three literal forms the parser reads at a primary expression: string literals,
// character constants and the suffix of an integer constant.
#include <cstdint>
#include <string>

#include "frontend/parser.h"
#include "frontend/scanner.h"
#include "semantic/integer_rules.h"

namespace vorn {

namespace {

// The suffixes in the order they are tried: a longer one before any of its prefixes,
// so "LLU" is never read as "LL" followed by "U". The dialect gives each one type; C's
// model gives the suffix's list of types (below).
enum SuffixClass { noSuffix, suffixU, suffixL, suffixUL, suffixLL };
struct IntegerSuffix {
  const char* text;
  uint32_t kind;  // in the dialect
  SuffixClass suffixClass;
};
constexpr IntegerSuffix kIntegerSuffixes[] = {
    // text   dialect's type       class
    {"LLU", kindUnsignedLong32,  suffixLL},
    {"ULL", kindUnsignedLong32,  suffixLL},
    {"LU",  kindUnsignedLong,    suffixUL},
    {"UL",  kindUnsignedLong,    suffixUL},
    {"LL",  kindLong32,          suffixLL},
    {"L",   kindLong,            suffixL},
    {"U",   kindUnsignedInt,     suffixU},
};

// C's model: the first type of the list that holds the value is the constant's. A
// decimal constant without U is only ever signed; the lists end at kindVoid.
struct CConstantRow {
  SuffixClass suffixClass;
  bool decimal;
  uint32_t kinds[4];
};
constexpr CConstantRow kCConstantTypes[] = {
    // class     decimal  int, unsigned int, long, unsigned long as they fit
    {noSuffix, true,  {kindLong, kindLong32}},
    {noSuffix, false, {kindLong, kindUnsignedLong, kindLong32, kindUnsignedLong32}},
    {suffixU,  true,  {kindUnsignedLong, kindUnsignedLong32}},
    {suffixU,  false, {kindUnsignedLong, kindUnsignedLong32}},
    {suffixL,  true,  {kindLong32}},
    {suffixL,  false, {kindLong32, kindUnsignedLong32}},
    {suffixUL, true,  {kindUnsignedLong32}},
    {suffixUL, false, {kindUnsignedLong32}},
};

bool holds(uint32_t kind, uint32_t magnitude) {
  switch (kind) {
    case kindLong: return magnitude <= 0x7FFF;
    case kindUnsignedLong: return magnitude <= 0xFFFF;
    case kindLong32: return magnitude <= 0x7FFFFFFF;
    default: return true;
  }
}

// The type of a constant of C's model, or kindVoid when none of its list holds it.
uint32_t cConstantKind(SuffixClass suffixClass, bool decimal, uint32_t magnitude) {
  for (const CConstantRow& row : kCConstantTypes) {
    if (row.suffixClass != suffixClass || row.decimal != decimal) continue;
    for (uint32_t kind : row.kinds)
      if (kind != kindVoid && holds(kind, magnitude)) return kind;
  }
  return kindVoid;
}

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
  // C's model: an int of the value a plain char holds ('\xff' is -1 where char is
  // signed, 255 where it is not).
  if (cIntegerModel() && count == 1)
    value = plainCharKind() == kindChar ? static_cast<int8_t>(value & 0xFF) : value & 0xFF;
  return value;
}

Ctype Parser::readIntegerSuffix(int32_t value, bool decimal) {
  const IntegerSuffix* found = nullptr;
  for (const IntegerSuffix& suffix : kIntegerSuffixes)
    if (scanner().matchTextNoCase(suffix.text)) {
      found = &suffix;
      break;
    }
  if (!cIntegerModel()) return Ctype::make(found ? found->kind : kindInt);
  const SuffixClass suffixClass = found ? found->suffixClass : noSuffix;
  if (suffixClass == suffixLL) {
    reportError("Integer constant of type 'long long': C's integer model has no 64-bit arithmetic.");
    return Ctype::make(kindLong32);
  }
  const uint32_t kind = cConstantKind(suffixClass, decimal, static_cast<uint32_t>(value));
  if (kind != kindVoid) return Ctype::make(kind);
  reportError("Integer constant " + std::to_string(static_cast<uint32_t>(value)) +
              " is too large for type 'long': write it in hexadecimal or with a U suffix.");
  return Ctype::make(kindLong32);
}

}  // namespace vorn
