// Fuzz harness of the link run: the input is one source library, linked with the
// runtime library and prologue of this build's lib/ into an assembly file. The input
// and the output are two files of one scratch folder, overwritten by every input, and
// each input gets a linker of its own.
#include <cstddef>
#include <cstdint>

#include "linker/linker.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vorn::fuzzing::quietStreams();
  vorn::fuzzing::scratch();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = vorn::fuzzing::scratch().path("input.slb");
  vorn::fuzzing::writeBytes(input, data, size);
  vorn::Linker linker;
  linker.deviceName = "p18f452";
  linker.inputs.push_back(input);
  linker.outputName = vorn::fuzzing::scratch().path("linked.asm");
  linker.link();
  return 0;
}
