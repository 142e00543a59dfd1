/*
 * Support code for the fuzz harnesses: it silences the C++ streams, keeps one temporary folder per
 * process and turns input bytes into a string or a file. A folder that cannot be made, or a write
 * the stream reports as failed, aborts the process, so a broken environment does not pass for a
 * clean run.
 */
#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <vector>

namespace vorn::fuzzing {

namespace {

// Accepts every character and keeps none.
class DiscardingBuffer : public std::streambuf {
 protected:
  // Returning eof would put the stream in a failed state; not_eof turns even an eof argument into
  // another value.
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

void quietStreams() {
  if (std::getenv("VORN_FUZZ_VERBOSE") != nullptr) return;
  // Static, because both streams keep the pointer after this function returns.
  static DiscardingBuffer discarded;
  std::cout.rdbuf(&discarded);
  std::cerr.rdbuf(&discarded);
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorn-fuzz-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkdtemp replaces the X's in place, so it needs a writable, terminated copy.
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    std::perror("vorn fuzz: mkdtemp");
    std::abort();
  }
  dir_ = name.data();
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string ScratchDir::path(const std::string& name) const { return dir_ + "/" + name; }

const ScratchDir& scratch() {
  static const ScratchDir dir;
  return dir;
}

std::string bytesText(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

void writeBytes(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!file) {
    std::perror(("vorn fuzz: writing " + path).c_str());
    std::abort();
  }
}

}  // namespace vorn::fuzzing
