// The source reader extended with the character-level matching the parser drives.
#pragma once

#include "frontend/source_reader.h"

namespace vorn {

class Scanner : public SourceReader {};

}  // namespace vorn
