// Runs an outside program (cpp, gpasm) without a command interpreter: the program is
// looked up on PATH and every argument reaches it as one argument, whatever it holds,
// so no file name can change what is run.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vorn {

struct ProcessResult {
  bool started = false;  // false: the program could not be executed at all
  int exitStatus = 0;    // its exit code; a program killed by signal N gives 128 + N
};

// Starts argv[0] with its standard output on a pipe and hands each piece read to
// onPiece: a line with its line feed, or at most maxPiece bytes of a longer line.
// Standard error is left to the console.
ProcessResult runProgram(const std::vector<std::string>& argv,
                         const std::function<void(const std::string&)>& onPiece,
                         size_t maxPiece = 999);

}  // namespace vorn
