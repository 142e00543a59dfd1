// The abstract machine code of one function.
#pragma once

namespace vorn {

class SymbolTable;

class CodeList {
 public:
  explicit CodeList(SymbolTable& symbols) : symbols_(symbols) {}

 private:
  SymbolTable& symbols_;
};

}  // namespace vorn
