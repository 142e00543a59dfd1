// Support for vorn's tests: scratch folders, files and running programs.
#pragma once

#include <string>
#include <vector>

namespace vorn::testing {

// A fresh folder under the system's temporary directory. The folders a test program made
// are removed when it ends with every test passed, and left for inspection otherwise.
std::string makeScratchDir(const std::string& label);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
bool exists(const std::string& path);

struct Run {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs argv in folder cwd; pathPrefix, when given, is put before PATH.
Run runCommand(const std::vector<std::string>& argv, const std::string& cwd = ".",
               const std::string& pathPrefix = "");

// The built vorn with these arguments.
Run runVorn(const std::vector<std::string>& args, const std::string& cwd = ".",
            const std::string& pathPrefix = "");

std::string vornPath();        // <build>/bin/vorn
std::string installPath(const std::string& sub);  // <build>/<sub>

// True when the program can be found on PATH (gpasm, gpsim, cpp).
bool onPath(const std::string& program);

}  // namespace vorn::testing
