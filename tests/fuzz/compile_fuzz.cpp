// Fuzz harness of the compile run: the input is the preprocessed text the source reader
// reads (line markers and pragmas included), compiled through the parser, the checks,
// the lowering, the optimiser and the code generator into the text of a library. cpp is
// not started: the bytes are what it would have written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "driver/compiler_driver.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vorn::fuzzing::quietStreams();
  // A compile run of fuzz.c for the default device: the module base name, the device
  // and the memory size as the command line sets them.
  const char* argv[] = {"vorn", "fuzz.c"};
  if (vorn::driver().parseArguments(2, argv)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorn::CompilerDriver& driver = vorn::driver();
  std::istringstream source(vorn::fuzzing::bytesText(data, size));
  std::ostringstream library;
  driver.compilePreprocessed(source, library);
  driver.resetCompileState();
  return 0;
}
