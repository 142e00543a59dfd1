/*
 * One table ties each vector number to its handler name, priority word and message text, and the
 * lookups scan it by one of these columns. A name, a word or a number in the source thus becomes
 * the same vector number. InterruptHandlers uses that number as an index and keeps one function
 * name per vector.
 */
#include "semantic/interrupt_vectors.h"

namespace vorn {

namespace {

struct VectorRow {
  int32_t vector;
  const char* handlerName;   // the function the prologue's goto reaches (with C18_)
  const char* priorityWord;  // the word of __interrupt(word)
  const char* description;
};
constexpr VectorRow kVectors[] = {
    // vector     handler        priority word     description
    {vectorHigh, "hi_pri_ISR", "high_priority", "high-priority"},
    {vectorLow,  "lo_pri_ISR", "low_priority",  "low-priority"},
};

const VectorRow* rowOf(int32_t vector) {
  for (const VectorRow& row : kVectors)
    if (row.vector == vector) return &row;
  return nullptr;
}

}  // namespace

const char* handlerNameOf(int32_t vector) {
  const VectorRow* row = rowOf(vector);
  return row ? row->handlerName : nullptr;
}

int32_t vectorNamed(const std::string& functionName) {
  for (const VectorRow& row : kVectors)
    if (functionName == row.handlerName) return row.vector;
  return vectorNone;
}

int32_t vectorOfPriority(const std::string& word) {
  for (const VectorRow& row : kVectors)
    if (word == row.priorityWord) return row.vector;
  return vectorNone;
}

const char* vectorDescription(int32_t vector) {
  const VectorRow* row = rowOf(vector);
  return row ? row->description : "";
}

Message vectorOfNumber(int32_t number, int32_t& vector) {
  constexpr char kWhich[] = "write 1 for the high-priority vector, 2 for the low-priority one";
  // Zero has no row either, but gets a message of its own; 3 falls through to the general one. The
  // output is written only on success.
  if (number == 0)
    return std::string("Interrupt vector 0 is the reset vector, which no function handles: ") + kWhich + ".";
  if (!rowOf(number)) return "No interrupt vector " + std::to_string(number) + ": " + kWhich + ".";
  vector = number;
  return std::nullopt;
}

// The vector is the index, so it must be 0, 1 or 2. An empty name means a free slot. The same
// function may claim its vector again, while a refused claim leaves the first handler recorded.
Message InterruptHandlers::claim(int32_t vector, const std::string& function) {
  std::string& handler = handlers_[vector];
  if (!handler.empty() && handler != function)
    return "Second handler of the " + std::string(vectorDescription(vector)) + " interrupt vector: '" + function +
           "' (the first is '" + handler + "').";
  handler = function;
  return std::nullopt;
}

void InterruptHandlers::clear() {
  for (std::string& handler : handlers_) handler.clear();
}

}  // namespace vorn
