/*
 * Finds each record by its colon and decodes the fields at fixed text offsets into a map of bytes
 * by address.
 */
#include "tests/support/hex_image.h"

#include <cstdlib>

namespace vorn::testing {

std::map<unsigned long, int> readHex(const std::string& text) {
  std::map<unsigned long, int> bytes;
  unsigned long upper = 0;
  size_t at = 0;
  while ((at = text.find(':', at)) != std::string::npos) {
    auto field = [&](size_t offset, size_t width) {
      return std::strtoul(text.substr(at + offset, width).c_str(), nullptr, 16);
    };
    unsigned long count = field(1, 2), address = field(3, 4), type = field(7, 2);
    // The upper half holds for later data records: 0001 and address 0010 give 0x10010.
    if (type == 4) upper = field(9, 4) << 16;
    if (type == 0)
      for (unsigned long k = 0; k < count; ++k)
        bytes[upper + address + k] = static_cast<int>(field(9 + 2 * k, 2));
    ++at;
  }
  return bytes;
}

}  // namespace vorn::testing
