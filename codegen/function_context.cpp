/*
 * Gathers facts about one function while it is compiled: reset() empties the state, labels and
 * stack entities are then noted in any order, and checkLabels() gives a final verdict only after
 * the whole body is read.
 */
#include "codegen/function_context.h"

#include <algorithm>

#include "driver/helpers.h"

namespace vorn {

std::string LabelStack::pop() {
  if (labels_.empty()) return std::string();
  std::string label = labels_.back();
  labels_.pop_back();
  return label;
}

void FunctionContext::reset() {
  function = 0;
  frameSize = paramSize = 0;
  exitLabel.clear();
  labels.clear();
  referencedSymbols.clear();
  breakLabels.clear();
  continueLabels.clear();
  caseLabels.clear();
  caseValueStack.clear();
  caseValues.clear();
  poolBytes = 0;
  poolLoads.clear();
}

std::string FunctionContext::functionName() const {
  return function == 0 ? std::string() : function->name;
}

void FunctionContext::noteStackEntity(const Centity& e) {
  if (e == 0 || !e->isOnStack()) return;
  // An entity of 2 bytes at offset 3 needs a frame of 5; max makes order and repeats irrelevant.
  frameSize = std::max(frameSize, static_cast<int32_t>(e->value + e->sizeInBytes()));
}

void FunctionContext::recordSymbol(const std::string& symbolText) {
  referencedSymbols.insert(symbolBase(symbolText));
}

Message FunctionContext::defineLabel(const std::string& name) {
  // A first mention creates the entry with flags 0, so a use may precede the definition: 2, then
  // 3.
  int& flags = labels[name];
  if (flags & LabelDefined) return "Duplicate label '" + name + "'.";
  flags |= LabelDefined;
  return std::nullopt;
}

void FunctionContext::useLabel(const std::string& name) { labels[name] |= LabelUsed; }

Message FunctionContext::checkLabels() const {
  for (const auto& [name, flags] : labels) {
    if (!(flags & LabelDefined)) return "Undefined label '" + name + "'.";
    if (!(flags & LabelUsed)) return "\tUnused label '" + name + "'.";
  }
  return std::nullopt;
}

}  // namespace vorn
