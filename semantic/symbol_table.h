// The stack of scopes of a translation unit; level 0 is the file scope.
#pragma once

namespace vorn {

class SymbolTable {
 public:
  void enterScope() { ++level_; }
  int currentLevel() const { return level_ - 1; }

 private:
  int level_ = 0;
};

}  // namespace vorn
