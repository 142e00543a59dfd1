// The interrupt vectors of the PIC18 and the functions that handle them.
//
// The prologue jumps from the high-priority vector (0x0008) to C18_hi_pri_ISR and from
// the low-priority one (0x0018) to C18_lo_pri_ISR. A function reaches a vector by its
// name (hi_pri_ISR, lo_pri_ISR) or by an interrupt spelling that names the vector
// (__interrupt(high_priority), __interrupt(2), ...), whatever its own name is; the
// module of such a function then bears the vector's handler name.
#pragma once

#include <cstdint>
#include <string>

#include "driver/message.h"

namespace vorn {

enum InterruptVector : int32_t {
  vectorNone = 0,  // not a handler of a vector (0 is also the reset vector's number)
  vectorHigh = 1,
  vectorLow = 2,
};
inline constexpr int32_t kInterruptVectorCount = 3;

// The name of the function the vector jumps to ("hi_pri_ISR"); null for vectorNone.
const char* handlerNameOf(int32_t vector);
// The vector a function of that name handles; vectorNone for any other name.
int32_t vectorNamed(const std::string& functionName);
// The vector of a priority word of the interrupt spelling ("high_priority");
// vectorNone for any other word.
int32_t vectorOfPriority(const std::string& word);
// "high-priority" or "low-priority", for messages.
const char* vectorDescription(int32_t vector);
// The vector that the number in __interrupt(n) gives, or the message why none does.
Message vectorOfNumber(int32_t number, int32_t& vector);

// The functions of one translation unit defined as handlers of each vector.
class InterruptHandlers {
 public:
  // Records `function` as the handler of `vector`; the message when another function
  // handles it already.
  Message claim(int32_t vector, const std::string& function);
  void clear();

 private:
  std::string handlers_[kInterruptVectorCount];
};

}  // namespace vorn
