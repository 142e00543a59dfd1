// Parses one translation unit and carries the error counter of the diagnostics.
#pragma once

namespace vorn {

class Scanner;

class Parser {
 public:
  // Reads the whole translation unit from the scanner; returns the number of errors.
  int parseTranslationUnit(Scanner& scanner);
  int errorCount() const { return errorCount_; }

 private:
  int errorCount_ = 0;
};

}  // namespace vorn
