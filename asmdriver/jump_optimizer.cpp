#include "asmdriver/jump_optimizer.h"

namespace vorn {

Message JumpOptimizer::assemble(const std::string&, const std::string&) {
  return std::string("Assembler not available.");
}

}  // namespace vorn
