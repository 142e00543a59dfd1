// Reads the preprocessed text line by line for the parser.
#pragma once

#include <istream>
#include <string>

namespace vorn {

class SourceReader {
 public:
  void attach(std::istream& input) { input_ = &input; }
  // Loads the next line; false at end of input.
  bool readLine();

 protected:
  std::istream* input_ = nullptr;
  std::string line_;
};

}  // namespace vorn
