// Links source libraries into one assembly file.
#pragma once

#include <string>

#include "driver/message.h"
#include <vector>

namespace vorn {

class Linker {
 public:
  std::vector<std::string> inputs;
  std::vector<std::string> libraryDirectories;
  std::string outputName;
  std::string deviceName = "p18f1220";

  Message link();
};

}  // namespace vorn
