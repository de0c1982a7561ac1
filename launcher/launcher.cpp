#include "launcher/launcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string_view>
#include <thread>

#include "platform/channel.h"
#include "platform/command_line.h"
#include "platform/process.h"
#include "platform/unique_fd.h"

namespace hr::launcher {

namespace {

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

bool IsRunnableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

constexpr const char* kUsage =
    "Usage: hrlog [PROJECT NAME...]\n"
    "       hrlog -in|-out\n"
    "       hrlog -h|--help|--version\n"
    "Starts Chronotallyware, or hands a punch command to its running window.\n"
    "\n"
    "  PROJECT NAME   punches in to the project (the words joined with single\n"
    "                 blanks), punching out of the current one first\n"
    "  -in            punches back in to the previous project\n"
    "  -out           punches out\n"
    "  -h, --help     shows this help and ends\n"
    "      --version  shows the version and ends\n"
    "\n"
    "The command words are not case-sensitive; a command line is cut to 113\n"
    "characters. The answer of a running window is awaited 5 seconds at most.\n"
    "Exit status: 0 when the main window took the command, 1 when it was not\n"
    "carried out (the reason goes to standard error).\n";
static_assert(kAnswerWaitMilliseconds == 5000, "the usage names the wait");

}  // namespace

std::optional<int> AnswerInformationRequest(const std::vector<std::string>& args,
                                            std::ostream& out) {
  switch (platform::ReadInformationRequest(args)) {
    case platform::InformationRequest::kNone:
      return std::nullopt;
    case platform::InformationRequest::kHelp:
      out << kUsage;
      break;
    case platform::InformationRequest::kVersion:
      out << "hrlog (Chronotallyware) " HR_VERSION "\n";
      break;
  }
  return out.flush() ? 0 : 1;
}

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
                      std::string* error, int errorOutput) {
  platform::ProcessRequest request;
  request.program = path;
  request.name = "hrmain";
  request.errorOutput = errorOutput;
  request.arguments.push_back("+wv");
  request.arguments.insert(request.arguments.end(), args.begin(), args.end());
  // The environment goes on unchanged; CHRONOTALLYWARE_SHOW_MINIMIZED among
  // it is how a launcher started minimized starts the main program minimized.
  return platform::StartProcess(request, pid, error);
}

namespace {

constexpr int kNotCarriedOut = 1;

enum class Forwarded { kDelivered, kNoWindow, kFailed };

// Hands the command to a running main window. The connect is the look-up: a
// window that closed between a separate look-up and the send would lose the
// command, here it is started instead.
Forwarded Forward(const std::string& commandLine, std::ostream& err) {
  switch (platform::SendMessage(platform::kPunchCommandMessage, commandLine, nullptr,
                                kAnswerWaitMilliseconds)) {
    case platform::SendResult::kDelivered:
      return Forwarded::kDelivered;
    case platform::SendResult::kUnanswered:
      // The window holds the command; a script must not wait on its user.
      err << "hrlog: the command waits for the answer in Chronotallyware's window\n";
      return Forwarded::kDelivered;
    case platform::SendResult::kFailed:
      // It may or may not have acted on it: starting another could repeat it.
      err << "hrlog: the command could not be handed to the running Chronotallyware\n";
      return Forwarded::kFailed;
    case platform::SendResult::kNoWindow:
      break;
  }
  return Forwarded::kNoWindow;
}

enum class Started { kListening, kEnded, kTimedOut };

// What the started main program writes to standard error while it starts:
// the first line is kept, the rest read and dropped so that it never waits
// on a full pipe. Once the launcher has gone, its writes there fail quietly
// (it ignores SIGPIPE).
class ErrorOutput {
 public:
  ErrorOutput() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      read_.Reset(fds[0]);
      write_.Reset(fds[1]);
    }
  }
  // The end the program writes to, -1 when there is no pipe.
  int WriteEnd() const { return write_.Get(); }
  // Ours is closed once the program holds its own.
  void Started() { write_.Reset(); }
  void Drain() {
    char buffer[4096];
    ssize_t n;
    while (read_.Valid() && (n = ::read(read_.Get(), buffer, sizeof buffer)) > 0) {
      for (ssize_t i = 0; i < n && !complete_; ++i) {
        if (buffer[i] == '\n') {
          complete_ = !first_.empty();
        } else if (first_.size() < kLongestLine) {
          first_ += buffer[i];
        }
      }
    }
  }
  // The first line that is not blank, without the main program's name.
  std::string FirstLine() {
    Drain();
    constexpr std::string_view kName = "hrmain: ";
    return first_.starts_with(kName) ? first_.substr(kName.size()) : first_;
  }

 private:
  static constexpr std::size_t kLongestLine = 400;
  UniqueFd read_;
  UniqueFd write_;
  std::string first_;
  bool complete_ = false;
};

// Until the started main program listens, or ends, or the wait is over.
Started WaitUntilListening(pid_t pid, int* exitCode, ErrorOutput& output) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMilliseconds);
  while (std::chrono::steady_clock::now() < deadline) {
    output.Drain();
    if (platform::MainWindowExists()) return Started::kListening;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return Started::kEnded;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Started::kTimedOut;
}

int Outcome(Forwarded forwarded) { return forwarded == Forwarded::kDelivered ? 0 : kNotCarriedOut; }

}  // namespace

int RunLauncher(const std::vector<std::string>& args, std::ostream& err) {
  bool cut = false;
  const std::vector<std::string> fitted = FitArguments(args, &cut);
  const std::string commandLine = platform::JoinCommandLine(fitted);
  if (cut) {
    err << "hrlog: command line cut to " << kMaxCommandLineCharacters << " characters: \""
        << commandLine << "\"\n";
  }

  if (Forwarded f = Forward(commandLine, err); f != Forwarded::kNoWindow) return Outcome(f);

  // No main program could listen in a directory it must refuse.
  std::string problem;
  if (!platform::UsableRuntimeDirectory(&problem)) {
    err << "hrlog: " << problem << "; Chronotallyware cannot be started\n";
    return kNotCarriedOut;
  }

  // Launchers that find no window start the main program one at a time; a
  // later one finds the window the earlier one started.
  platform::StartLock startLock;
  startLock.Acquire(kStartWaitMilliseconds);
  if (Forwarded f = Forward(commandLine, err); f != Forwarded::kNoWindow) return Outcome(f);

  const std::string mainProgram = FindMainProgram(ProgramDirectory());
  if (mainProgram.empty()) {
    err << "hrlog: hrmain not found beside hrlog or in ../libexec/chronotallyware/\n";
    return kNotCarriedOut;
  }
  std::string error;
  int pid = -1;
  ErrorOutput output;
  const bool started = StartMainProgram(mainProgram, fitted, &pid, &error, output.WriteEnd());
  output.Started();
  if (!started) {
    err << "hrlog: cannot start " << mainProgram << ": " << error << "\n";
    return kNotCarriedOut;
  }
  // The command goes with the start: the main program carries it out once
  // it listens.
  int exitCode = 0;
  switch (WaitUntilListening(pid, &exitCode, output)) {
    case Started::kListening:
      return 0;
    case Started::kTimedOut:
      err << "hrlog: Chronotallyware did not start within " << kStartWaitMilliseconds / 1000
          << " seconds; the command may not be carried out\n";
      return kNotCarriedOut;
    case Started::kEnded:
      break;
  }
  // Ended quietly: another main program came first, which takes it instead.
  if (exitCode == 0) {
    if (Forwarded f = Forward(commandLine, err); f != Forwarded::kNoWindow) return Outcome(f);
    err << "hrlog: Chronotallyware ended before it took the command\n";
  } else if (exitCode == 1) {
    // Its failure to listen, in words of ours.
    err << "hrlog: Chronotallyware could not listen on " << platform::ChannelSocketPath()
        << "; the command was not carried out\n";
  } else if (const std::string line = output.FirstLine(); !line.empty()) {
    // What stopped it (no display, a library that will not load) says more
    // than a status.
    err << "hrlog: " << line << "\n";
  } else {
    err << "hrlog: Chronotallyware ended with status " << exitCode
        << " before it took the command\n";
  }
  return kNotCarriedOut;
}

}  // namespace hr::launcher
