#include "semantic/symbol_table.h"

#include <algorithm>
#include <utility>

#include "semantic/internal_check.h"

namespace vorn {

namespace {

constexpr char kSymtabSource[] = "symtab";

using Scopes = std::vector<SymbolTable::Scope>;

// The first entity of `scope` named `name` that is a typedef exactly when `typedefs` is.
Centity findIn(const SymbolTable::Scope& scope, const std::string& name, bool typedefs) {
  if (scope.indexed > scope.entities.size()) {  // emptied from outside: index afresh
    scope.positions.clear();
    scope.indexed = 0;
  }
  for (; scope.indexed < scope.entities.size(); ++scope.indexed) {
    const Centity& e = scope.entities[scope.indexed];
    if (e) scope.positions[e->name].push_back(scope.indexed);
  }
  auto found = scope.positions.find(name);
  if (found == scope.positions.end()) return 0;
  for (size_t k : found->second) {
    if (k >= scope.entities.size()) break;
    const Centity& e = scope.entities[k];
    if (e && e->name == name && e->isTypedef() == typedefs) return e;
  }
  return 0;
}

// Searches the scopes from `highest` down to `lowest` (both included); the innermost
// match hides the others.
Centity search(const Scopes& scopes, const std::string& name, int lowest, int highest,
               bool typedefs) {
  if (name.empty()) return 0;
  for (int level = highest; level >= std::max(lowest, 0); --level) {
    Centity found = findIn(scopes[static_cast<size_t>(level)], name, typedefs);
    if (found) return found;
  }
  return 0;
}

// Every insertion goes into an open scope; the driver opens the file scope before parsing.
void requireScope(const Scopes& scopes) {
  if (scopes.empty()) internalAssertFailed(kSymtabSource, "currentLevel() >= 0");
}

std::string quotedName(const std::string& name) { return "'" + name + "'"; }

// Two declarations of one file-scope name agree when their types are the same, or when
// both are arrays of the same element and one leaves the dimension out
// (extern const char table[]; before const char table[] = {...};).
bool sameDeclaredType(const Ctype& a, const Ctype& b) {
  if (sameType(a, b)) return true;
  return a && b && a->isArray() && b->isArray() && (a->dimension == 0 || b->dimension == 0) &&
         sameType(a->subtype, b->subtype);
}

// The declaration that stays takes the array dimension that only the other one gives.
void takeDimension(const Centity& kept, const Ctype& other) {
  if (kept->type->isArray() && kept->type->dimension == 0 && other->isArray() && other->dimension != 0)
    kept->type = other;
}

}  // namespace

SymbolTable::~SymbolTable() { clear(); }

void SymbolTable::clear() {
  while (leaveScope()) {
  }
  // A member of a structure may point back to the structure: a cycle of handles that
  // only the end of the translation unit can break.
  for (const Ctype& t : structures_) {
    t->members.clear();
    t->anonymousMembers.clear();
  }
  structures_.clear();
  tentative_.clear();
}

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
  int level = currentLevel();
  if (scopes_.size() >= 3) {  // a block inside a function: its enclosing scope learns its extent
    const Scope& block = scopes_.back();
    Scope& enclosing = scopes_[scopes_.size() - 2];
    enclosing.nestedEnd = std::max({enclosing.nestedEnd, block.nextOffset, block.nestedEnd});
  }
  scopes_.pop_back();
  if (currentLevel() != level - 1) internalAssertFailed(kSymtabSource, "currentLevel() == level -1");
  return true;
}

std::vector<Centity>& SymbolTable::fileScope() {
  if (scopes_.empty()) {
    noEntities_.clear();
    return noEntities_;
  }
  return scopes_.front().entities;
}

int SymbolTable::place(int level, const Centity& e) {
  if (level < 0 || level > currentLevel())
    internalAssertFailed(kSymtabSource, "level >= 0 && level <= currentLevel()");
  Scope& scope = scopes_[static_cast<size_t>(level)];
  // Typedefs and enumerators occupy no frame space.
  const bool occupies = !e->isTypedef() && !e->isEnumerator();
  if (occupies) scope.nextOffset = std::max(scope.nextOffset, scope.nestedEnd);
  int offset = scope.nextOffset;
  scope.entities.push_back(e);
  if (occupies) scope.nextOffset += e->sizeInBytes();
  return offset;
}

Centity SymbolTable::lookup(const std::string& name, int lowestLevel) const {
  return search(scopes_, name, lowestLevel, currentLevel(), false);
}

Centity SymbolTable::lookupInnermost(const std::string& name) const {
  return search(scopes_, name, currentLevel(), currentLevel(), false);
}

Centity SymbolTable::lookupLocal(const std::string& name) const {
  return search(scopes_, name, 1, currentLevel(), false);
}

Centity SymbolTable::lookupFileScope(const std::string& name) const {
  return search(scopes_, name, 0, std::min(currentLevel(), 0), false);
}

Ctype SymbolTable::lookupTypedef(const std::string& name, int lowestLevel) const {
  if (name.empty()) return 0;
  for (int level = currentLevel(); level >= std::max(lowestLevel, 0); --level) {
    const Scope& scope = scopes_[static_cast<size_t>(level)];
    if (Centity found = findIn(scope, name, true)) return found->type;
    // A variable, parameter or enumerator declared inside the typedef's scope hides it.
    if (findIn(scope, name, false)) return 0;
  }
  return 0;
}

Ctype SymbolTable::lookupTag(const std::string& name, int lowestLevel) const {
  if (name.empty()) return 0;
  for (int level = currentLevel(); level >= std::max(lowestLevel, 0); --level) {
    const auto& tags = scopes_[static_cast<size_t>(level)].tags;
    auto found = tags.find(name);
    if (found != tags.end()) return found->second;
  }
  return 0;
}

namespace {

// Every byte of a literal's data, zero bytes included: "a\0b" and "a" are different
// literals, though they hold the same non-zero characters.
void appendBytes(const Initializer& record, std::string& bytes) {
  if (record.form == formNumber) bytes += static_cast<char>(record.number & 0xFF);
  for (const Initializer& element : record.elements) appendBytes(element, bytes);
}

}  // namespace

Centity SymbolTable::findStringLiteral(const std::string& text) const {
  if (scopes_.empty()) return 0;
  const std::vector<Centity>& entities = scopes_.front().entities;
  // A literal's data is its characters and a terminating 0.
  const std::string wanted = text + '\0';
  // The walk starts at the second entity: the first one is never taken.
  for (size_t i = 1; i < entities.size(); ++i) {
    const Centity& e = entities[i];
    if (!e || e->name.empty() || e->name[0] != '#' || e->initializer.isEmpty()) continue;
    std::string bytes;
    appendBytes(e->initializer, bytes);
    if (bytes == wanted) return e;
  }
  return 0;
}

Message SymbolTable::insertTag(const Ctype& t) {
  if (!t || !(t->isStruct() || t->isUnion()))
    return std::string("Internal error : cannot insert non-struct item in struct table");
  requireScope(scopes_);
  auto& tags = scopes_.back().tags;
  auto found = tags.find(t->tagName);
  if (found == tags.end()) {
    tags.emplace(t->tagName, t);
    structures_.push_back(t);
    return std::nullopt;
  }
  const Ctype& earlier = found->second;
  if (earlier->isStruct() && t->isStruct()) return "Redefinition of 'struct " + t->tagName + "'.";
  if (earlier->isUnion() && t->isUnion()) return "Redefinition of 'union " + t->tagName + "'.";
  return quotedName(t->tagName) + " defined as wrong kind of tag.";
}

Message SymbolTable::insert(const Centity& e, bool toFileScope, bool tentative) {
  requireScope(scopes_);
  const std::string& name = e->name;

  if (e->isTypedef()) {
    const Scope& innermost = scopes_.back();
    if (findIn(innermost, name, true)) return "Conflicting typedef for " + quotedName(name) + ".";
    if (findIn(innermost, name, false))
      return quotedName(name) + " redeclared as different kind of symbol.";
    place(currentLevel(), e);
    return std::nullopt;
  }

  if (e->type && e->type->isArray() && e->type->sizeInBytes() < 0)
    return "Invalid size of array " + quotedName(name) + ".";

  if (toFileScope || currentLevel() == 0) {
    std::vector<Centity>& file = scopes_.front().entities;
    Centity earlier = lookup(name, 0);
    // File-scope objects get no offset: their address is fixed or left to the linker.
    if (!earlier) {
      file.push_back(e);
      if (tentative) tentative_.insert(name);
      return std::nullopt;
    }
    if (!e->type || !(e->type->isFunction() || e->type->isObject()))
      return "Duplicate symbol " + quotedName(name) + ".";
    const std::string what = e->type->isFunction() ? "function" : "variable";
    if (!sameDeclaredType(e->type, earlier->type))
      return "Definition mismatch for " + what + " " + quotedName(name) + ".";
    // The earlier declaration or definition stays when e declares it again, or defines
    // again without an initializer an object already defined.
    if (e->isExtern() || (tentative && !earlier->isExtern())) {
      takeDimension(earlier, e->type);
      return std::nullopt;
    }
    const bool earlierTentative = tentative_.count(name) != 0;
    if (earlier->isExtern() || earlierTentative) {
      // The definition takes the declaration's place, so the order of the module's data
      // follows the first mention. A tentative definition's fixed address stays.
      takeDimension(e, earlier->type);
      if (earlierTentative && e->value == -1) e->value = earlier->value;
      auto at = std::find(file.begin(), file.end(), earlier);
      if (at != file.end())
        *at = e;
      else
        file.push_back(e);
      if (tentative)
        tentative_.insert(name);
      else
        tentative_.erase(name);
      return std::nullopt;
    }
    return "Duplicate definition of " + what + " " + quotedName(name) + ".";
  }

  Centity earlier = lookupLocal(name);
  if (earlier) {
    if (earlier == lookupInnermost(name) && earlier->entityKind == entityAuto)
      return "Conflicting type for " + quotedName(name) + ".";
    if (earlier->entityKind == entityParameter)
      return "Declaration of " + quotedName(name) + " shadows a parameter.";
    return "Declaration of " + quotedName(name) + " shadows a local var.";
  }
  e->setFrameOffset(place(currentLevel(), e));
  return std::nullopt;
}

void SymbolTable::dump(const std::string& title, std::ostream& out) const {
  out << " *** Begin " << title << "\n";
  for (size_t level = 0; level < scopes_.size(); ++level) {
    out << "(" << level << ")\n";
    for (const Centity& e : scopes_[level].entities) {
      if (e) e->dump(out);
      out << "\n";
    }
  }
  out << " *** End " << title << "\n";
}

}  // namespace vorn
