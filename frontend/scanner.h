// The source reader extended with the character-level matching the parser drives.
//
// There is no token stream: the parser asks at each point whether a given text comes
// next, and backs up when it does not. Every operation works on the reader's current
// line and position; an operation either succeeds and consumes exactly what it
// recognised, or fails having consumed at most the blanks it skipped. No operation that
// can fail and restore the position consumes a line feed, so backing up never has to
// cross a line.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/source_reader.h"

namespace vorn {

class Scanner : public SourceReader {
 public:
  // Character classes: blanks are space, tab and line feed only; identifiers are made of
  // ASCII letters, digits, "_" and "$", and do not start with a digit.
  static bool isBlank(int c);
  static bool isIdentifierStart(int c);
  static bool isIdentifierCharacter(int c);
  // The worth of c as a digit of base b ("0"-"9" 0-9, letters 10-35), or -1.
  static int digitValue(int c, int base);

  // Consumes blanks (loading the following lines as needed); true if any was consumed.
  bool skipBlanks();
  // The text at the position, with no blank skipping: consumed on a full match.
  bool matchText(const std::string& text);
  // skipBlanks, matchText, then skipBlanks again whatever the result.
  bool matchToken(const std::string& text);
  // skipBlanks, matchText, and a failure if the character then next is in `excluded`
  // ("&" against "&=": excluded "="). No blanks are skipped afterwards.
  bool matchOperator(const std::string& text, const std::string& excluded);
  // skipBlanks, matchText, and a failure if an identifier character follows the word.
  bool matchKeyword(const std::string& word);
  // As matchKeyword, but always back where it stood after the blanks.
  bool lookKeyword(const std::string& word);
  // As matchText, comparing both sides lowered to lower case.
  bool matchTextNoCase(const std::string& text);
  // No blank skipping: an identifier start and every identifier character after it.
  bool readIdentifier(std::string& name);
  // No blank skipping: an optional sign, then 0x (hexadecimal), 0b (binary), 0 (octal)
  // or decimal digits, "_" between digits skipped, in 32-bit arithmetic that wraps. A
  // lone 0 is 0; "0x" or "0b" with no digit after it fails having consumed them, a sign
  // with no number after it fails having consumed nothing.
  bool readInteger(int32_t& value);
  // On a backslash: consumes the escape and returns its value. A value built from digits
  // is one byte, served signed (\377 and \xff are -1, \200 is -128); an unknown escape
  // gives 92 and leaves the character after the backslash to be read next.
  int readEscape();
  // Consumes up to and including the next c, or to the end of input.
  void skipPast(char c);
  // Standing on an opening brace: consumes it and everything up to and including the
  // brace that closes it, or to the end of input. Braces inside string and character
  // literals do not count.
  void skipBraces();
  // At most n characters from the position, stopping before a line feed; "<EOF>" is
  // appended when the end of input is met. The position does not move.
  std::string preview(int n);
};

}  // namespace vorn
