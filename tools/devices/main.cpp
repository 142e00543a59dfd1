// vorn-device-headers: writes one C header per PIC18 device and the device list, from
// gputils' include files and linker scripts. The build runs it:
//
//   vorn-device-headers /usr/share/gputils/header /usr/share/gputils/lkr build/include build/lkr/devices.txt
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/devices/device_file.h"
#include "tools/devices/device_header.h"

namespace fs = std::filesystem;
using namespace vorn::devices;

namespace {

// False means that the file could not be opened, and text then keeps its old value. An empty file
// gives true and an empty text.
bool readText(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

// Writes only when the text changed, so that what depends on a header is not rebuilt
// for nothing.
bool writeText(const fs::path& path, const std::string& text) {
  std::string old;
  // A missing file makes readText fail and is written, even when the new text is empty.
  if (readText(path, old) && old == text) return true;
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: vorn-device-headers INC_DIR LKR_DIR INCLUDE_OUT_DIR DEVICE_LIST\n";
    return 1;
  }
  const fs::path incDir = argv[1], lkrDir = argv[2], outDir = argv[3], listPath = argv[4];
  std::vector<fs::path> includes;
  std::error_code error;
  // With the error code a missing directory does not throw here: the loop runs zero times and the
  // check below reports it.
  for (const auto& entry : fs::directory_iterator(incDir, error)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("p18", 0) == 0 && entry.path().extension() == ".inc") includes.push_back(entry.path());
  }
  if (error || includes.empty()) {
    std::cerr << "vorn-device-headers: no p18*.inc in " << incDir << "\n";
    return 1;
  }
  // The order of a directory listing is unspecified; sorting keeps the device list the same from
  // run to run, which the comparison in writeText depends on.
  std::sort(includes.begin(), includes.end());
  fs::create_directories(outDir);
  std::string list = deviceListHeading();
  int headers = 0;
  for (const fs::path& inc : includes) {
    std::string text;
    if (!readText(inc, text)) {
      std::cerr << "vorn-device-headers: cannot read " << inc << "\n";
      return 1;
    }
    const std::string name = inc.stem().string();
    const Device device = readIncludeFile(name, text);
    if (device.registers.empty()) continue;  // p18cxxx.inc, p18macro.inc: no device
    Memory memory;
    std::string script;
    // "p18f452" looks for "18f452_g.lkr". Without that script found stays false: the header is
    // still written, without memory sizes, and the device is absent from the list.
    if (readText(lkrDir / (name.substr(1) + "_g.lkr"), script)) memory = readLinkerScript(script);
    if (memory.found) list += deviceListLine(name, memory);
    if (!writeText(outDir / (name + ".h"), headerText(device, memory))) {
      std::cerr << "vorn-device-headers: cannot write " << (outDir / (name + ".h")) << "\n";
      return 1;
    }
    ++headers;
  }
  // Written last, so a run that stops at a header leaves the old list in place.
  if (!writeText(listPath, list)) {
    std::cerr << "vorn-device-headers: cannot write " << listPath << "\n";
    return 1;
  }
  std::cout << "vorn-device-headers: " << headers << " headers\n";
  return 0;
}
