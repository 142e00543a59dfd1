#include "semantic/symbol_table.h"

namespace vorn {

void SymbolTable::enterScope() {
  Scope scope;
  if (scopes_.empty())
    scope.nextOffset = 16;
  else if (scopes_.size() >= 2)
    scope.nextOffset = scopes_.back().nextOffset;
  scopes_.push_back(std::move(scope));
}

bool SymbolTable::leaveScope() {
  if (scopes_.empty()) return false;
  scopes_.pop_back();
  return true;
}

std::vector<Centity>& SymbolTable::fileScope() {
  if (scopes_.empty()) {
    noEntities_.clear();
    return noEntities_;
  }
  return scopes_.front().entities;
}

}  // namespace vorn
