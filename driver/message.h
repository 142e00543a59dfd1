// What a run, a check or a parse step hands back: nothing, or one message text.
#pragma once

#include <optional>
#include <string>

namespace vorn {

using Message = std::optional<std::string>;

}  // namespace vorn
