/*
 * Starts programs by fork and exec, with a callable that wires the output streams inside the
 * child. StartProgram returns at once and leaves the waiting to its caller, while RunProgram
 * collects both streams through pipes and then reaps the child. A setup step that fails in the
 * child ends it with code 127, the same as a failed exec.
 */
#include "support/program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace hr::test {

namespace {

// Forks and execs; `child` arranges the streams in the child first.
template <typename Child>
pid_t Spawn(const ProgramSpec& launch, Child child) {
  std::vector<std::string> words = launch.args.empty() ? std::vector{launch.path} : launch.args;
  // These arrays point into the strings of words and envWords, so neither vector may change before
  // the exec.
  std::vector<char*> argv, envp;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // An env that is present but empty starts the program with no variables; only an absent one
  // passes on environ.
  std::vector<std::string> envWords = launch.env.value_or(std::vector<std::string>{});
  for (std::string& word : envWords) envp.push_back(word.data());
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int in = ::open("/dev/null", O_RDONLY);
  if (in < 0 || ::dup2(in, 0) < 0 || !child()) ::_exit(127);
  ::signal(SIGXFSZ, SIG_DFL);
  if (launch.fileSizeLimit) {
    rlimit limit{*launch.fileSizeLimit, *launch.fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
  }
  if (!launch.cwd.empty() && ::chdir(launch.cwd.c_str()) != 0) ::_exit(127);
  ::execve(launch.path.c_str(), argv.data(), launch.env ? envp.data() : environ);
  ::_exit(127);
}

bool OpenOnto(const std::string& path, int target) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  return fd >= 0 && ::dup2(fd, target) >= 0;
}

}  // namespace

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A program killed by SIGKILL, signal 9, gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

pid_t StartProgram(const ProgramSpec& launch) {
  return Spawn(launch, [&] {
    if (!launch.outPath.empty() && !OpenOnto(launch.outPath, 1)) return false;
    if (!launch.errPath.empty() && !OpenOnto(launch.errPath, 2)) return false;
    if (launch.outPath.empty() && launch.outFd >= 0) {
      return ::dup2(launch.outFd, 1) >= 0 && ::dup2(launch.outFd, 2) >= 0;
    }
    return true;
  });
}

ProgramRun RunProgram(const ProgramSpec& launch) {
  ProgramRun run;
  int outPipe[2], errPipe[2];
  // Close-on-exec drops the pipe's own descriptors at the exec, while the copies dup2 makes on 1
  // and 2 stay open. The parent closes its write ends too, since one left open would keep the
  // reads from ever seeing the end.
  if (::pipe2(outPipe, O_CLOEXEC) != 0) return run;
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    ::close(outPipe[0]);
    ::close(outPipe[1]);
    return run;
  }
  const pid_t pid =
      Spawn(launch, [&] { return ::dup2(outPipe[1], 1) >= 0 && ::dup2(errPipe[1], 2) >= 0; });
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  // Both pipes are polled together: draining one to its end first could hang once the program
  // fills the other and blocks.
  for (int open = 2; open > 0;) {
    if (::poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // A hangup without data also sets revents; the read then returns 0 and the pipe is closed.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the finished pipe no longer wakes the loop.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
  int status = 0;
  // After a failed fork the exit code stays -1.
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid) run.exitCode = ExitCodeOf(status);
  return run;
}

}  // namespace hr::test
