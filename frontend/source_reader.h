// Reads the preprocessed text line by line and serves it one character at a time.
//
// The preprocessor's output holds two kinds of line that are not C: line markers
// (# 7 "main.c" ...), which set the file name and line number of the diagnostics, and
// #pragma lines, whose name and value go into the driver's pragma table. The reader
// consumes both. Every other line is C text: it is copied once, when it is loaded, as a
// PutComment into the driver's current code list, and then served character by
// character. Backing up (mark/rewind) is only valid within the current line.
#pragma once

#include <istream>
#include <string>

namespace vorn {

class CompilerDriver;

class SourceReader {
 public:
  // What peek and get return at end of input. Characters are served as signed bytes
  // (-128 to 127), so a byte 0xFF is -1; end of input lies outside that range and can
  // never be mistaken for a character.
  static constexpr int EndOfInput = 256;
  // Marker file names, pragma names and pragma values are cut to this many bytes.
  static constexpr std::size_t MaxDirectiveText = 511;

  struct Place {
    std::string fileName;  // from the last line marker; empty before the first
    int lineNumber = 0;
  };

  // Makes the stream the one to read. Pragmas and source comments go to the given
  // driver, or to driver() when none is given.
  void attach(std::istream& input);
  void attach(std::istream& input, CompilerDriver& owner);

  // Loads the next C line, consuming the directive lines before it; false at end of input.
  bool readLine();
  // The character at the position, loading the next line when the current one is used up.
  int peek();
  // As peek, and moves past the character unless at end of input.
  int get();
  // The character k places after the position in the current line, or 0 outside it.
  int peekAt(int k) const;
  int mark() const { return position_; }
  void rewind(int mark) { position_ = mark; }
  // Makes c the next character served.
  void pushBack(char c);
  Place currentPlace() const { return {fileName_, lineNumber_}; }

 protected:
  std::istream* input_ = nullptr;
  CompilerDriver* owner_ = nullptr;
  std::string fileName_;
  int lineNumber_ = 0;
  std::string line_;
  int position_ = 0;

 private:
  CompilerDriver& owner() const;
  void countLine();
  bool readLineMarker();
  bool readPragma();
};

}  // namespace vorn
