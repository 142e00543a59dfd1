/*
 * Gives tests scratch folders, file access and child processes. Each scratch folder is recorded in
 * one GoogleTest environment, which decides at the end of the run whether to delete them.
 * runCommand does the process work, with runVorn as a thin layer that puts the path of the built
 * program first; output passes through temporary files that are read back once the child has
 * ended.
 */
#include "tests/support/testing.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorn::testing {

namespace {

class ScratchFolders : public ::testing::Environment {
 public:
  void TearDown() override {
    if (!::testing::UnitTest::GetInstance()->Passed()) return;
    std::error_code ignored;
    // The error_code form keeps a folder that cannot be removed from throwing during teardown.
    for (const std::string& dir : folders) std::filesystem::remove_all(dir, ignored);
  }
  std::vector<std::string> folders;
};

ScratchFolders& scratchFolders() {
  // Created and registered once, on the first scratch folder. GoogleTest deletes the environment,
  // so it is held by pointer and must not be freed here.
  static ScratchFolders* folders = [] {
    auto* environment = new ScratchFolders;  // owned by GoogleTest once added
    ::testing::AddGlobalTestEnvironment(environment);
    return environment;
  }();
  return *folders;
}

}  // namespace

std::string makeScratchDir(const std::string& label) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vorn-" + label + "-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable copy that ends in a null
  // character.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  scratchFolders().folders.push_back(name.data());
  return name.data();
}

std::string readFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string, just like an empty file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

Run runCommand(const std::vector<std::string>& argv, const std::string& cwd,
               const std::string& pathPrefix) {
  Run run;
  // Files instead of pipes: a child with much output cannot block on a full pipe while the parent
  // waits for it.
  char outName[] = "/tmp/vorn-out-XXXXXX";
  char errName[] = "/tmp/vorn-err-XXXXXX";
  int outFd = mkstemp(outName);
  int errFd = mkstemp(errName);
  pid_t child = fork();
  if (child == 0) {
    dup2(outFd, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    // With no input to read, a program that asks for some sees end of file instead of waiting on
    // the terminal.
    int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    // The folder changes before the exec, so a relative program path in argv is resolved against
    // cwd.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    if (!pathPrefix.empty()) {
      const char* path = std::getenv("PATH");
      std::string newPath = pathPrefix + ":" + (path ? path : "");
      // Set in the child only, and before execvp, which searches this PATH for a name without a
      // slash.
      setenv("PATH", newPath.c_str(), 1);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails. _exit leaves the parent's copied stream buffers and exit
    // handlers alone.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Death by a signal is reported as 128 plus its number, so signal 9 gives 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  close(outFd);
  close(errFd);
  run.out = readFile(outName);
  run.err = readFile(errName);
  unlink(outName);
  unlink(errName);
  return run;
}

std::string vornPath() { return std::string(VORN_ROOT) + "/bin/vorn"; }
std::string installPath(const std::string& sub) { return std::string(VORN_ROOT) + "/" + sub; }

Run runVorn(const std::vector<std::string>& args, const std::string& cwd,
            const std::string& pathPrefix) {
  std::vector<std::string> argv = {vornPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return runCommand(argv, cwd, pathPrefix);
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

}  // namespace vorn::testing
