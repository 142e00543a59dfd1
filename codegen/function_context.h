// The state of the one function being compiled that the parser, the statements and the
// code generator share: its entity and frame, its exit label, its C labels with their
// checks, the symbols its code refers to, the break/continue/case label stacks and the
// case values of the switch statements being compiled.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "driver/message.h"
#include "semantic/entity.h"

namespace vorn {

// A stack of label names, innermost on top. Reading or popping an empty stack gives an
// empty name (the code generator then writes no jump) and changes nothing.
class LabelStack {
 public:
  void push(const std::string& label) { labels_.push_back(label); }
  std::string pop();
  std::string top() const { return labels_.empty() ? std::string() : labels_.back(); }
  bool empty() const { return labels_.empty(); }
  std::size_t size() const { return labels_.size(); }
  void clear() { labels_.clear(); }

 private:
  std::vector<std::string> labels_;
};

// The case labels of one switch body: the width in bytes its selector is compared at,
// and the case values cut to that width, in the order of the body (the default label as
// kDefaultCase).
struct CaseList {
  int32_t width = 1;
  std::vector<int64_t> values;
  bool operator==(const CaseList& other) const { return width == other.width && values == other.values; }
};

class FunctionContext {
 public:
  // Flag bits of a C label in `labels`.
  enum LabelFlag : int { LabelDefined = 1, LabelUsed = 2 };

  // Empties everything; called when a function definition starts.
  void reset();
  // The C name of the function, or "" outside a function definition.
  std::string functionName() const;
  // Grows the frame to cover a local or parameter; other entities change nothing.
  void noteStackEntity(const Centity& e);
  // Notes the symbol a text refers to, without its "+n" or "-n" part.
  void recordSymbol(const std::string& symbolText);

  // "Duplicate label 'x'." when x is defined already; the label stays defined.
  Message defineLabel(const std::string& name);
  void useLabel(const std::string& name);
  // The first problem in name order: "Undefined label 'x'." (error) or, with a leading
  // tab, "\tUnused label 'x'." (warning); none when every label is defined and used.
  Message checkLabels() const;

  void pushBreakLabel(const std::string& label) { breakLabels.push(label); }
  std::string popBreakLabel() { return breakLabels.pop(); }
  std::string topBreakLabel() const { return breakLabels.top(); }
  void pushContinueLabel(const std::string& label) { continueLabels.push(label); }
  std::string popContinueLabel() { return continueLabels.pop(); }
  std::string topContinueLabel() const { return continueLabels.top(); }
  void pushCaseLabel(const std::string& label) { caseLabels.push(label); }
  std::string popCaseLabel() { return caseLabels.pop(); }
  std::string topCaseLabel() const { return caseLabels.top(); }

  Centity function = 0;           // null outside a function definition
  int32_t frameSize = 0;          // largest frame offset + size of the stack entities
  int32_t paramSize = 0;          // size of the parameter area
  std::string exitLabel;          // where every return jumps
  std::map<std::string, int> labels;        // C label -> LabelFlag bits, in name order
  std::set<std::string> referencedSymbols;  // written as ";<?" lines after the function
  LabelStack breakLabels;
  LabelStack continueLabels;
  LabelStack caseLabels;           // label prefixes of the enclosing switch statements
  std::vector<CaseList> caseValueStack;  // one list per switch body being read
  std::vector<int64_t> caseValues;       // the switch being lowered

  // The pool of locals (amc/local_pool.h): the function uses VORN_LOCALS+0 up to
  // poolBytes - 1, saved in the top poolBytes bytes of its frame (the first lowest) at
  // its entry and restored from there at its exit; the parameters it keeps in the pool
  // are then loaded from their frame bytes.
  struct PoolLoad {
    int32_t poolByte;     // VORN_LOCALS + poolByte
    int32_t frameOffset;  // the parameter byte it is loaded from
  };
  int32_t poolBytes = 0;
  std::vector<PoolLoad> poolLoads;
};

}  // namespace vorn
