// What the fuzz harnesses share: quiet standard streams, a scratch folder for the
// files a run reads and writes, and the bytes of an input as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vorn::fuzzing {

// Diagnostics and figures the product writes to std::cout and std::cerr are dropped,
// unless VORN_FUZZ_VERBOSE is set (to read them while reproducing one input). The
// sanitizers and libFuzzer write to the file descriptors and are never silenced.
void quietStreams();

// A fresh folder under the system's temporary directory, removed with the files in it
// when it ends.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string path(const std::string& name) const;  // <folder>/<name>

 private:
  std::string dir_;
};

// The scratch folder of the process, made on first use and removed when the process
// ends normally. Each input overwrites the same few files in it, so nothing grows from
// one input to the next.
const ScratchDir& scratch();

std::string bytesText(const uint8_t* data, size_t size);
// Writes the bytes to the file, replacing what it held.
void writeBytes(const std::string& path, const uint8_t* data, size_t size);

}  // namespace vorn::fuzzing
