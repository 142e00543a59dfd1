// Fuzz harness of the assemble run without gpasm: the input stands for both the
// assembly file and gpasm's listing of it. The jump scanner rewrites it into the work
// file, reads it as the listing (each range error lengthening the jump it names),
// rewrites it again with the new lengths and counts what was saved; the listing's
// program-memory figure is read as the assemble run reads it.
#include <cstddef>
#include <cstdint>

#include "asmdriver/jump_optimizer.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vorn::fuzzing::quietStreams();
  vorn::fuzzing::scratch();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorn::JumpOptimizer optimizer;
  optimizer.asmFile = optimizer.listFile = vorn::fuzzing::scratch().path("prog.lst");
  optimizer.workFile = vorn::fuzzing::scratch().path("prog.asm.asm");
  vorn::fuzzing::writeBytes(optimizer.listFile, data, size);

  vorn::JumpScanner& jumps = optimizer.lineScanner;
  jumps.writeWorkFile(optimizer.asmFile, optimizer.workFile);
  jumps.readListing(optimizer.listFile);
  jumps.writeWorkFile(optimizer.asmFile, optimizer.workFile);
  jumps.statisticsLine();
  int words = 0;
  optimizer.readMemoryUse(words);
  return 0;
}
