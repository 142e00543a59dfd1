/*
 * Copies, walks and prints instruction lists. Both nextLive overloads share one template, so
 * mutable and const walks skip the same dead instructions.
 */
#include "amc/code_list.h"

namespace vorn {

namespace {

template <typename List, typename Iterator>
bool advanceToLive(List& instructions, Iterator& position) {
  if (position == instructions.end()) return false;
  // Stepping comes before testing, so the starting instruction is not reported even when it is
  // live; the check above keeps end() from being advanced.
  do {
    ++position;
  } while (position != instructions.end() && !position->isLive());
  return position != instructions.end();
}

}  // namespace

void CodeList::appendAll(const CodeList& other) {
  // Copied before inserting, so a list can be appended to itself.
  Instructions copies(other.instructions_);
  instructions_.splice(instructions_.end(), copies);
}

void CodeList::appendComment(const std::string& text) {
  append(AbstractInstr::makeText(op::PutComment, text));
}

bool CodeList::nextLive(Position& position) { return advanceToLive(instructions_, position); }

bool CodeList::nextLive(ConstPosition& position) const {
  return advanceToLive(instructions_, position);
}

void CodeList::dump(const std::string& title, std::ostream& out) const {
  out << "; -- abstract machine code (" << title << ") -- \n";
  for (const AbstractInstr& instr : instructions_) {
    // Comments are not live, yet they belong in the listing, so they need their own exception
    // here.
    if (!instr.isLive() && !instr.is(op::PutComment)) continue;
    out << "; ";
    instr.dump(out);
    out << '\n';
  }
  out << '\n';
}

}  // namespace vorn
