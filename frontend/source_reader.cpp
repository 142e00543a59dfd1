#include "frontend/source_reader.h"

#include <algorithm>
#include <climits>

#include "driver/compiler_driver.h"

namespace vorn {

namespace {

// White space inside directive lines, as the preprocessor writes it.
bool isWhite(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over one directive line, which always ends with a line feed.
struct DirectiveText {
  const std::string& line;
  std::size_t at = 0;

  char current() const { return at < line.size() ? line[at] : '\n'; }
  bool atLineEnd() const { return current() == '\n'; }
  void skipWhite() {
    while (!atLineEnd() && isWhite(current())) ++at;
  }
  bool match(const char* text) {
    std::size_t length = std::char_traits<char>::length(text);
    if (line.compare(at, length, text) != 0) return false;
    at += length;
    return true;
  }
  // A decimal integer with an optional sign; values beyond the int range are clamped,
  // so an absurd marker cannot overflow the line counter.
  bool readInteger(long long& value) {
    bool negative = false;
    if (current() == '-' || current() == '+') {
      negative = current() == '-';
      ++at;
    }
    if (!isDigit(current())) return false;
    value = 0;
    while (isDigit(current())) {
      if (value <= INT_MAX) value = value * 10 + (current() - '0');
      ++at;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN + 1LL) value = INT_MIN + 1LL;
    return true;
  }
  // Every character up to (not including) a stop character or the line end; at least
  // one. Longer texts keep their first MaxDirectiveText bytes: the line is consumed
  // whole either way, so the line count stays right and nothing spills into the next
  // field.
  bool readUpTo(bool (*stops)(char), std::string& text) {
    std::size_t start = at;
    while (!atLineEnd() && !stops(current())) ++at;
    if (at == start) return false;
    text = line.substr(start, std::min(at - start, SourceReader::MaxDirectiveText));
    return true;
  }
};

bool isQuote(char c) { return c == '"'; }
bool neverStops(char) { return false; }

}  // namespace

void SourceReader::attach(std::istream& input) {
  input_ = &input;
  owner_ = nullptr;
}

void SourceReader::attach(std::istream& input, CompilerDriver& owner) {
  input_ = &input;
  owner_ = &owner;
}

CompilerDriver& SourceReader::owner() const { return owner_ ? *owner_ : driver(); }

// A marker may set the counter to the largest int: the lines after it stay there.
void SourceReader::countLine() {
  if (lineNumber_ < INT_MAX) ++lineNumber_;
}

bool SourceReader::readLine() {
  std::string text;
  for (;;) {
    // A read error counts as end of input. The line is emptied with the position at
    // its start, so every later peek tries again and a pushBack still has a place to go.
    if (!input_ || !std::getline(*input_, text)) {
      line_.clear();
      position_ = 0;
      return false;
    }
    // Lines written with carriage return and line feed read like plain ones.
    while (!text.empty() && text.back() == '\r') text.pop_back();
    line_ = text + '\n';
    if (line_[0] != '#') {
      position_ = 0;
      countLine();
      if (owner().codeList) owner().codeList->appendComment(text);
      return true;
    }
    if (!readLineMarker()) readPragma();
  }
}

// # N "name" flags...: the next C line is line N of that file.
bool SourceReader::readLineMarker() {
  DirectiveText d{line_, 1};
  d.skipWhite();
  long long number = 0;
  if (!d.readInteger(number)) return false;
  d.skipWhite();
  if (!d.match("\"")) return false;
  std::string name;
  if (!d.readUpTo(isQuote, name)) return false;
  lineNumber_ = static_cast<int>(number - 1);
  fileName_ = name;
  return true;
}

// #pragma name value: filed with the driver by name, the last value of a name winning.
// A pragma line counts as a line of the source; one without a value is dropped, except
// #pragma config, whose settings are filed whole, however long (a setting cut short
// would be another one), and whose errors are reported at its line.
bool SourceReader::readPragma() {
  DirectiveText d{line_, 0};
  if (!d.match("#pragma")) return false;
  d.skipWhite();
  std::string name, value;
  if (!d.readUpTo(isWhite, name)) return false;
  d.skipWhite();
  if (name == "config") {
    countLine();
    owner().fileConfigPragma(line_.substr(d.at, line_.size() - 1 - d.at));
    return true;
  }
  if (!d.readUpTo(neverStops, value)) return false;
  countLine();
  owner().filePragma(name, value);
  return true;
}

int SourceReader::peek() {
  if (position_ >= static_cast<int>(line_.size()) && !readLine()) return EndOfInput;
  return static_cast<signed char>(line_[position_]);
}

int SourceReader::get() {
  int c = peek();
  if (c != EndOfInput) ++position_;
  return c;
}

int SourceReader::peekAt(int k) const {
  long index = static_cast<long>(position_) + k;
  if (index < 0 || index >= static_cast<long>(line_.size())) return 0;
  return static_cast<signed char>(line_[index]);
}

void SourceReader::pushBack(char c) {
  if (position_ > static_cast<int>(line_.size())) position_ = static_cast<int>(line_.size());
  line_.insert(line_.begin() + position_, c);
}

}  // namespace vorn
