// The bytes of an Intel hex image, for tests that read back what gpasm wrote.
#pragma once

#include <map>
#include <string>

namespace vorn::testing {

// The bytes by address; extended linear address records are honoured.
std::map<unsigned long, int> readHex(const std::string& text);

}  // namespace vorn::testing
