#include "linker/linker.h"

namespace vorn {

Message Linker::link() { return std::string("Link: not available yet."); }

}  // namespace vorn
