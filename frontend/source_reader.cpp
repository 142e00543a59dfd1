#include "frontend/source_reader.h"

namespace vorn {

bool SourceReader::readLine() {
  if (!input_ || !std::getline(*input_, line_)) return false;
  line_ += '\n';
  return true;
}

}  // namespace vorn
