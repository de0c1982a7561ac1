#include "launcher/launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/channel.h"
#include "platform/command_line.h"

extern char** environ;

namespace hr::launcher {

namespace {

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

bool IsRunnableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::vector<std::string> FitArguments(const std::vector<std::string>& args, bool* cut) {
  std::vector<std::string> fitted;
  std::size_t characters = 0;
  *cut = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) {
      if (characters == kMaxCommandLineCharacters) {
        *cut = true;
        return fitted;
      }
      ++characters;  // the blank before this argument
    }
    const std::string& arg = args[i];
    std::size_t end = 0;
    for (; end < arg.size(); ++end) {
      if (!StartsCharacter(arg[end])) continue;
      if (characters == kMaxCommandLineCharacters) break;
      ++characters;
    }
    fitted.push_back(arg.substr(0, end));
    if (end < arg.size()) {
      *cut = true;
      return fitted;
    }
  }
  return fitted;
}

std::string ProgramDirectory() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return self.parent_path().string();
}

std::string FindMainProgram(const std::string& programDir) {
  if (programDir.empty()) return {};
  const std::filesystem::path dir(programDir);
  for (const std::filesystem::path& candidate :
       {dir / "hrmain",
        (dir / ".." / "libexec" / "chronotallyware" / "hrmain").lexically_normal()}) {
    if (IsRunnableFile(candidate.string())) return candidate.string();
  }
  return {};
}

bool StartMainProgram(const std::string& path, const std::vector<std::string>& args, int* pid,
                      std::string* error) {
  std::vector<std::string> words{"hrmain", "+wv"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attr);
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // A descriptor the caller left open, a pipe of a script say, would be kept
  // open for as long as the main program runs.
  ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(&attr, &none);
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);

  pid_t child = -1;
  // The environment goes on unchanged; CHRONOTALLYWARE_SHOW_MINIMIZED among
  // it is how a launcher started minimized starts the main program minimized.
  const int rc = ::posix_spawn(&child, path.c_str(), &actions, &attr, argv.data(), environ);
  *pid = child;
  ::posix_spawnattr_destroy(&attr);
  ::posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    *error = std::strerror(rc);
    return false;
  }
  return true;
}

namespace {

// Hands the command to a running main window. True when that settled it:
// delivered, or perhaps acted on already, so starting the main program could
// repeat it.
bool Forward(const std::string& commandLine, std::ostream& err) {
  switch (platform::SendMessage(platform::kPunchCommandMessage, commandLine, nullptr)) {
    case platform::SendResult::kDelivered:
      return true;
    case platform::SendResult::kFailed:
      err << "hrlog: the command could not be handed to the running Chronotallyware\n";
      return true;
    case platform::SendResult::kNoWindow:
      break;
  }
  return false;
}

// Until the started main program listens, or ends, or the wait is over.
void WaitUntilListening(pid_t pid) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMilliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (platform::MainWindowExists()) return;
    if (::waitpid(pid, nullptr, WNOHANG) != 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

int RunLauncher(const std::vector<std::string>& args, std::ostream& err) {
  bool cut = false;
  const std::vector<std::string> fitted = FitArguments(args, &cut);
  const std::string commandLine = platform::JoinCommandLine(fitted);
  if (cut) {
    err << "hrlog: command line cut to " << kMaxCommandLineCharacters << " characters: \""
        << commandLine << "\"\n";
  }

  // The connect is the look-up: a window that closed between a separate
  // look-up and the send would lose the command, here it is started instead.
  if (Forward(commandLine, err)) return 0;

  // Launchers that find no window start the main program one at a time; a
  // later one finds the window the earlier one started.
  platform::StartLock startLock;
  startLock.Acquire(kStartWaitMilliseconds);
  if (Forward(commandLine, err)) return 0;

  const std::string mainProgram = FindMainProgram(ProgramDirectory());
  if (mainProgram.empty()) {
    err << "hrlog: hrmain not found beside hrlog or in ../libexec/chronotallyware/\n";
    return 0;
  }
  std::string error;
  int pid = -1;
  if (!StartMainProgram(mainProgram, fitted, &pid, &error)) {
    err << "hrlog: cannot start " << mainProgram << ": " << error << "\n";
    return 0;
  }
  WaitUntilListening(pid);
  return 0;
}

}  // namespace hr::launcher
