// The stack of scopes of a translation unit; level 0 is the file scope. It answers the
// parser's lookups, enforces the rules against redefinition and shadowing, gives frame
// offsets to locals and parameters, keeps the struct and union tags and pools identical
// string literals. Insertion reports nothing itself: it returns the message, which the
// caller reports as an error, and a failed insertion leaves the table unchanged.
#pragma once

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "driver/message.h"
#include "semantic/entity.h"
#include "semantic/type.h"

namespace vorn {

class SymbolTable {
 public:
  struct Scope {
    std::vector<Centity> entities;  // in insertion order
    int nextOffset = 0;             // frame offset the next variable placed here gets
    // The end of the frame space the blocks nested in this scope have taken so far. A
    // variable declared after such a block is placed beyond it: the variable is alive
    // from the start of this scope, and a goto may run the block again meanwhile.
    int nestedEnd = 0;
    std::map<std::string, Ctype> tags;
    // The positions of each name among the entities, brought up to date lazily with the
    // entities appended since (so that lookups in a file of thousands of names stay
    // cheap); an entity replaced in its place keeps its name.
    mutable std::unordered_map<std::string, std::vector<size_t>> positions;
    mutable size_t indexed = 0;
  };

  SymbolTable() = default;
  ~SymbolTable();  // clear()
  SymbolTable(const SymbolTable&) = delete;
  SymbolTable& operator=(const SymbolTable&) = delete;

  // Pushes an empty scope: a function's first scope counts its frame from 0, a nested
  // block goes on from its enclosing block; the file scope's counter (16) is never read.
  void enterScope();
  // Pops the innermost scope, releasing what it holds; false when there is none. Stops
  // the program ("symtab") if the count of scopes did not drop by exactly one.
  bool leaveScope();
  // Leaves every remaining scope and releases the structures, as at the end of a
  // translation unit; the table can then start another one.
  void clear();
  int currentLevel() const { return static_cast<int>(scopes_.size()) - 1; }
  int currentOffset() const { return scopes_.empty() ? 0 : scopes_.back().nextOffset; }

  // The file scope's entities in order (empty before the file scope is opened).
  std::vector<Centity>& fileScope();

  // Appends e to the scope at `level` and returns the offset it gets: the scope's
  // nextOffset, which then grows by e's size unless e is a typedef or an enumerator. An
  // object placed after a block nested in the scope goes beyond the frame space that
  // block took.
  int place(int level, const Centity& e);

  // Lookups search from the innermost scope outward down to and including lowestLevel;
  // the first match wins, an empty name never matches. Null when nothing is found.
  Centity lookup(const std::string& name, int lowestLevel = 0) const;   // not typedefs
  Centity lookupInnermost(const std::string& name) const;
  Centity lookupLocal(const std::string& name) const;                    // levels 1 and up
  Centity lookupFileScope(const std::string& name) const;
  // A typedef name, unless an ordinary identifier of a scope inside the typedef's hides it.
  Ctype lookupTypedef(const std::string& name, int lowestLevel = 0) const;
  Ctype lookupTag(const std::string& name, int lowestLevel = 0) const;
  // The string literal of the file scope (not its first entity) whose characters are
  // exactly `text`, or null.
  Centity findStringLiteral(const std::string& text) const;

  // Registers a struct or union under its tag in the innermost scope.
  Message insertTag(const Ctype& t);
  // Enters a declared entity: at file level (or with toFileScope) by the rules of
  // definitions and extern declarations, else as a local with its frame offset.
  // `tentative` marks a file-scope object defined without an initializer: such a
  // definition may be repeated, and one definition with an initializer among them
  // completes it; the object stays one.
  Message insert(const Centity& e, bool toFileScope = false, bool tentative = false);

  // " *** Begin " + title, each scope's level and entities, " *** End " + title.
  void dump(const std::string& title, std::ostream& out = std::cout) const;

 private:
  std::vector<Scope> scopes_;
  std::vector<Centity> noEntities_;
  std::vector<Ctype> structures_;  // every tagged struct and union, until the table ends
  // The file-scope objects whose definitions so far have all been tentative.
  std::set<std::string> tentative_;
};

}  // namespace vorn
