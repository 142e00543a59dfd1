// vorn-map prog.asm: the memory and stack report of a program that `vorn -a` assembled.
#include <iostream>
#include <string>

#include <climits>
#include <unistd.h>

#include "tools/map/map.h"

namespace {

const char* kUsage =
    "usage: vorn-map [--json] [--root DIR] prog.asm\n"
    "  prog.asm   a program linked by vorn and assembled with vorn -a (prog.lst beside it)\n"
    "  --json     the report as one JSON object (docs/memory-map.md)\n"
    "  --access N the first address above the access bank's RAM half (default 0x60)\n"
    "  --root DIR the installation with lib/ and lkr/ (default: two levels above vorn-map)\n"
    "exit status: 0 the worst-case stack fits, 1 it does not, 2 unusable input\n";

// Strips the file name and one directory from the program's path: "/opt/vorn/bin/vorn-map" gives
// "/opt/vorn". A bare "vorn-map" gives ".".
std::string defaultRoot(const char* argv0) {
  char buffer[PATH_MAX];
  std::string self;
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink does not end its result with a zero, so the length has to come from n.
  if (n > 0) self.assign(buffer, static_cast<size_t>(n));
  else self = argv0;
  for (int i = 0; i < 2; ++i) {
    const auto slash = self.rfind('/');
    self = slash == std::string::npos ? "." : self.substr(0, slash);
  }
  // "/bin/vorn-map" is stripped down to nothing, which stands for the root directory.
  return self.empty() ? "/" : self;
}

}  // namespace

int main(int argc, char** argv) {
  vorn::map::Options options;
  std::string program;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--json") options.json = true;
    else if (a == "--root" && i + 1 < argc) options.root = argv[++i];
    else if (a == "--access" && i + 1 < argc) {
      try {
        // Base 0 lets the prefix decide, so 0x60 and 96 mean the same; text that is no number
        // throws.
        options.accessSplit = static_cast<unsigned>(std::stoul(argv[++i], nullptr, 0));
      } catch (...) {
        std::cerr << "vorn-map: --access takes an address, for example 0x60\n" << kUsage;
        return 2;
      }
    }
    else if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (!a.empty() && a[0] != '-' && program.empty()) program = a;
    else {
      // An option that lacks its value at the end of the line also arrives here, as does a second
      // program name.
      std::cerr << "vorn-map: unexpected argument " << a << "\n" << kUsage;
      return 2;
    }
  }
  if (program.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  if (options.root.empty()) options.root = defaultRoot(argv[0]);
  std::string out, message;
  const int status = vorn::map::report(program, options, out, message);
  // With status 2 out is empty and the message alone is shown; with status 1 both the report and
  // the message appear.
  std::cout << out;
  if (!message.empty()) std::cerr << message << "\n";
  return status;
}
