// Translates code lists into PIC18 assembly modules of the source library.
#pragma once

#include <ostream>
#include <string>

namespace vorn {

class SymbolTable;

class CodeGen {
 public:
  CodeGen(std::ostream& out, SymbolTable& symbols) : out_(out), symbols_(symbols) {}
  // Writes one line of the library: the text and an end of line.
  void emitLine(const std::string& text) { out_ << text << '\n'; }

 private:
  std::ostream& out_;
  SymbolTable& symbols_;
};

}  // namespace vorn
