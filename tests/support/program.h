// Runs a built program as a user would: with its own arguments,
// environment, working directory and file-size limit.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace hr::test {

struct ProgramSpec {
  std::string path;               // the program file
  std::vector<std::string> args;  // from argv[0]; empty: the path alone
  // NAME=VALUE words; none: this process's environment.
  std::optional<std::vector<std::string>> env;
  std::string cwd;  // empty: this process's
  // Writes past this size fail. SIGXFSZ keeps its default, so a program
  // that does not ignore it is killed, as under a quota.
  std::optional<rlim_t> fileSizeLimit;
  // Where StartProgram sends standard output and error: files (created or
  // emptied), else one descriptor for both, else this process's own.
  std::string outPath, errPath;
  int outFd = -1;
};

struct ProgramRun {
  int exitCode = -1;  // 128 + the signal when killed
  std::string out, err;
};

// Starts the program with standard input on /dev/null; -1 when it could
// not be started.
pid_t StartProgram(const ProgramSpec& launch);
// Runs the program to its end and gives its exit code and its output.
ProgramRun RunProgram(const ProgramSpec& launch);
// The exit code of a waitpid status: 128 + the signal when killed.
int ExitCodeOf(int status);

}  // namespace hr::test
