/*
 * Spawns a program with its output on a pipe, passes that output on piece by piece, then collects
 * the exit status. The pipe is read to its end before the wait, since a child blocked on a full
 * pipe would never exit.
 */
#include "driver/process.h"

#include <cerrno>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vorn {

ProcessResult runProgram(const std::vector<std::string>& argv,
                         const std::function<void(const std::string&)>& onPiece,
                         size_t maxPiece) {
  ProcessResult result;
  if (argv.empty() || maxPiece == 0) return result;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return result;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);

  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  // Text still buffered here would otherwise appear after the child's own console output.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t child = 0;
  int failure = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds a write end, the read loop below would never see end of file.
  close(pipeEnds[1]);
  if (failure != 0) {
    close(pipeEnds[0]);
    return result;
  }

  FILE* stream = fdopen(pipeEnds[0], "r");
  if (stream) {
    // fgets keeps one byte for the terminating zero.
    std::vector<char> buffer(maxPiece + 1);
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), stream)) onPiece(buffer.data());
    std::fclose(stream);
  } else {
    close(pipeEnds[0]);
  }

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    // A signal can interrupt the wait, which is then simply repeated.
    if (errno != EINTR) return result;
  }
  result.started = true;
  if (WIFEXITED(status)) {
    result.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.exitStatus = 128 + WTERMSIG(status);
  } else {
    result.exitStatus = 1;
  }
  return result;
}

}  // namespace vorn
