// The abstract machine code of one function, or of a piece of it under construction.
//
// A linked list: inserting or erasing an instruction leaves every other position valid,
// which the optimiser relies on while it holds several positions and rewrites around
// them.
#pragma once

#include <list>
#include <ostream>
#include <string>

#include "amc/abstract_instr.h"

namespace vorn {

class SymbolTable;

class CodeList {
 public:
  using Instructions = std::list<AbstractInstr>;
  using Position = Instructions::iterator;
  using ConstPosition = Instructions::const_iterator;

  explicit CodeList(SymbolTable& symbols) : symbols_(&symbols) {}

  void append(const AbstractInstr& instr) { instructions_.push_back(instr); }
  // Copies of all the other list's instructions, in order, at the end.
  void appendAll(const CodeList& other);
  // A PutComment holding the text.
  void appendComment(const std::string& text);
  void clear() { instructions_.clear(); }

  // Moves the position past its instruction to the next live one; false when the end
  // of the list comes first (the position is then end()).
  bool nextLive(Position& position);
  bool nextLive(ConstPosition& position) const;

  // Inserts before the position and returns the new instruction's position.
  Position insert(Position before, const AbstractInstr& instr) {
    return instructions_.insert(before, instr);
  }
  // Erases the instruction and returns the position after it.
  Position erase(Position position) { return instructions_.erase(position); }

  Position begin() { return instructions_.begin(); }
  Position end() { return instructions_.end(); }
  ConstPosition begin() const { return instructions_.begin(); }
  ConstPosition end() const { return instructions_.end(); }
  bool empty() const { return instructions_.empty(); }
  std::size_t size() const { return instructions_.size(); }
  AbstractInstr& front() { return instructions_.front(); }
  AbstractInstr& back() { return instructions_.back(); }

  SymbolTable& symbols() const { return *symbols_; }

  // The list as comment lines, titled; TouchStack and Deleted are left out.
  void dump(const std::string& title, std::ostream& out) const;

 private:
  SymbolTable* symbols_;  // not owned
  Instructions instructions_;
};

}  // namespace vorn
