#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

namespace hr::platform {

namespace {

ProcessStarter& Starter() {
  static ProcessStarter starter;
  return starter;
}

// posix_spawn's attribute and action objects, destroyed on every path.
class SpawnSetup {
 public:
  SpawnSetup() {
    ok_ = ::posix_spawn_file_actions_init(&actions_) == 0;
    ok_ = ::posix_spawnattr_init(&attr_) == 0 && ok_;
  }
  ~SpawnSetup() {
    ::posix_spawnattr_destroy(&attr_);
    ::posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // 0, or the error of the first step that failed.
  int Prepare(int errorOutput) {
    if (!ok_) return ENOMEM;
    int rc = 0;
    auto step = [&rc](int result) {
      if (rc == 0) rc = result;
    };
    step(::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0));
    step(::posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0));
    step(errorOutput >= 0
             ? ::posix_spawn_file_actions_adddup2(&actions_, errorOutput, STDERR_FILENO)
             : ::posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null",
                                                  O_WRONLY, 0));
    // Descriptors opened without close-on-exec, by a library or left to us
    // by the one who started us, would stay open for as long as it runs.
    step(::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1));
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // An ignored SIGPIPE or SIGXFSZ of ours is not the started program's.
    step(::posix_spawnattr_setsigmask(&attr_, &none));
    step(::posix_spawnattr_setsigdefault(&attr_, &all));
    step(::posix_spawnattr_setflags(
        &attr_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
    return rc;
  }

  const posix_spawn_file_actions_t* Actions() const { return &actions_; }
  const posix_spawnattr_t* Attributes() const { return &attr_; }

 private:
  bool ok_ = false;
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

bool Spawn(const ProcessRequest& request, pid_t* pid, std::string* error) {
  std::vector<std::string> words;
  words.push_back(request.name.empty() ? request.program : request.name);
  words.insert(words.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  SpawnSetup setup;
  int rc = setup.Prepare(request.errorOutput);
  if (rc == 0) {
    // glibc reports a program that cannot be run as the result, not as a
    // child that fails at once.
    rc = request.searchPath ? ::posix_spawnp(pid, request.program.c_str(), setup.Actions(),
                                             setup.Attributes(), argv.data(), environ)
                            : ::posix_spawn(pid, request.program.c_str(), setup.Actions(),
                                            setup.Attributes(), argv.data(), environ);
  }
  if (rc != 0) {
    *error = std::strerror(rc);
    return false;
  }
  return true;
}

}  // namespace

bool StartProcess(const ProcessRequest& request, int* pid, std::string* error) {
  *pid = -1;
  if (const ProcessStarter& starter = Starter()) return starter(request, error);
  pid_t child = -1;
  if (!Spawn(request, &child, error)) return false;
  *pid = child;
  return true;
}

bool StartDetachedProcess(const ProcessRequest& request, std::string* error, int* pid) {
  int child = -1;
  if (pid) *pid = -1;
  if (!StartProcess(request, &child, error)) return false;
  if (pid) *pid = child;
  if (child <= 0) return true;  // a test's starter: no child to collect
  try {
    std::thread([child] {
      while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the program runs all the same, and is collected
    // by init once this program ends.
  }
  return true;
}

void SetProcessStarter(ProcessStarter starter) { Starter() = std::move(starter); }

}  // namespace hr::platform
