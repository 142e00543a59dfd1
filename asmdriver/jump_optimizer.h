// Runs gpasm on a linked file, giving every jump macro the shortest form that reaches.
#pragma once

#include <string>

#include "driver/message.h"

namespace vorn {

class JumpOptimizer {
 public:
  std::string assembler = "gpasm";

  Message assemble(const std::string& asmFile, const std::string& hexFile);
};

}  // namespace vorn
