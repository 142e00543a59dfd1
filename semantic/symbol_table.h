// The stack of scopes of a translation unit; level 0 is the file scope. This holds the
// scopes and their order; the declaration rules (insertion, lookups, tags, literal
// pooling) are built on it by the declaration parser.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "semantic/entity.h"
#include "semantic/type.h"

namespace vorn {

class SymbolTable {
 public:
  struct Scope {
    std::vector<Centity> entities;  // in insertion order
    int nextOffset = 0;             // frame offset the next variable placed here gets
    std::map<std::string, Ctype> tags;
  };

  // Pushes an empty scope: a function's first scope counts its frame from 0, a nested
  // block goes on from its enclosing block; the file scope's counter is never read.
  void enterScope();
  // Pops the innermost scope, releasing what it holds; false when there is none.
  bool leaveScope();
  int currentLevel() const { return static_cast<int>(scopes_.size()) - 1; }
  int currentOffset() const { return scopes_.empty() ? 0 : scopes_.back().nextOffset; }

  // The file scope's entities in order (empty before the file scope is opened).
  std::vector<Centity>& fileScope();

 private:
  std::vector<Scope> scopes_;
  std::vector<Centity> noEntities_;
};

}  // namespace vorn
