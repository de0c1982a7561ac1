#include "launcher/launcher.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/channel.h"
#include "platform/command_line.h"
#include "support/program.h"
#include "support/test_support.h"

namespace hr::launcher {
namespace {

namespace fs = std::filesystem;
using platform::ChannelServer;
using platform::JoinCommandLine;
using Strings = std::vector<std::string>;

// A command line longer than the start command leaves room for, ending in
// characters of two bytes each.
const Strings kLongArgs = {std::string(110, 'x'), "\xC3\xA4\xC3\xB6\xC3\xBC", "more"};
const Strings kLongFitted = {std::string(110, 'x'), "\xC3\xA4\xC3\xB6"};

TEST(FitArgumentsTest, CutsBetweenCharactersAtTheLimit) {
  const std::string x112(112, 'x'), x113(113, 'x');
  struct Case {
    Strings args;
    Strings fitted;
    bool cut;
  } cases[] = {
      {{}, {}, false},
      {{"Project", "X"}, {"Project", "X"}, false},
      {{"", ""}, {"", ""}, false},
      {{x113}, {x113}, false},
      {{x113 + "y"}, {x113}, true},
      {{x113, "y"}, {x113}, true},
      {{x112, "y"}, {x112, ""}, true},  // the blank still fits
      {{std::string(111, 'x'), "\xC3\xA4"}, {std::string(111, 'x'), "\xC3\xA4"}, false},
      {{std::string(112, 'x') + "\xF0\x9F\x98\x80"},
       {std::string(112, 'x') + "\xF0\x9F\x98\x80"},
       false},
      {{x113 + "\xF0\x9F\x98\x80"}, {x113}, true},
      {kLongArgs, kLongFitted, true},
  };
  for (const Case& c : cases) {
    bool cut = !c.cut;
    EXPECT_EQ(FitArguments(c.args, &cut), c.fitted) << JoinCommandLine(c.args);
    EXPECT_EQ(cut, c.cut) << JoinCommandLine(c.args);
  }
}

// Starts `program` with `args` and this process's environment; its standard
// output and error go to `output` when given.
pid_t Spawn(const std::string& program, const Strings& args, int output = -1) {
  test::ProgramSpec launch;
  launch.path = program;
  launch.args = {program};
  launch.outFd = output;
  launch.args.insert(launch.args.end(), args.begin(), args.end());
  return test::StartProgram(launch);
}

// The exit code, or nothing when the process still runs after `limit`.
std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 1000; ++i) {
    if (test::FileExists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

constexpr std::chrono::seconds kLongEnough{10};

// An installed tree in a temporary directory: bin/hrlog, a copy of the built
// launcher, with fake main programs where a test puts them.
class LauncherTest : public ::testing::Test {
 protected:
  enum Place { kBeside = 1, kLibexec = 2 };

  void Install(int places) {
    fs::create_directories(Bin());
    fs::copy_file(HRLOG_PROGRAM, Hrlog());
    for (Place place : {kBeside, kLibexec}) {
      if (!(places & place)) continue;
      fs::create_directories(FakeDir(place));
      fs::copy_file(FAKE_HRMAIN_PROGRAM, FakeDir(place) + "/hrmain");
    }
  }
  // A started main program outlives its launcher; as subreaper this process
  // inherits it and can collect it, instead of leaving that to an init that
  // may not.
  static void SetUpTestSuite() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
  void TearDown() override {
    ReleaseFakes();
    for (int i = 0; i < 500; ++i) {
      const pid_t pid = ::waitpid(-1, nullptr, WNOHANG);
      if (pid < 0) break;  // no children left
      if (pid == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  void ReleaseFakes() {
    for (Place place : {kBeside, kLibexec}) {
      if (fs::exists(FakeDir(place))) test::WriteFile(FakeDir(place) + "/release", "");
    }
  }

  std::string Bin() const { return root_.File("bin"); }
  std::string Hrlog() const { return Bin() + "/hrlog"; }
  std::string FakeDir(Place place) const {
    return place == kBeside ? Bin() : root_.File("libexec/chronotallyware");
  }
  std::string Record(Place place) const { return FakeDir(place) + "/record"; }
  // The fake main program's record, one line each.
  Strings ReadRecord(Place place) const {
    Strings lines;
    std::istringstream in(test::ReadFile(Record(place)));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  test::TempDir root_;
  test::TempDir runtime_;
  test::ScopedEnv xdg_{"XDG_RUNTIME_DIR", runtime_.Path().c_str()};
};

// The values of one key of the record, in order.
Strings Values(const Strings& record, const std::string& key) {
  Strings values;
  for (const std::string& line : record) {
    if (line.rfind(key + "=", 0) == 0) values.push_back(line.substr(key.size() + 1));
  }
  return values;
}

TEST_F(LauncherTest, RunningWindowReceivesTheCommandLineAndHoldsTheLauncher) {
  Install(kBeside);
  ChannelServer server;
  ASSERT_EQ(server.Listen(), ChannelServer::ListenResult::kListening);
  struct Case {
    Strings args;
    std::string block;
  } cases[] = {
      {{"Project", "X"}, "Project X"},
      {{}, ""},
      {{"-out"}, "-out"},
      {{" two  blanks "}, " two  blanks "},
      {kLongArgs, JoinCommandLine(kLongFitted)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(JoinCommandLine(c.args));
    const pid_t pid = Spawn(Hrlog(), c.args);
    ASSERT_GT(pid, 0);
    pollfd pfd{server.Fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&pfd, 1, 10000), 1);
    ChannelServer::Message message;
    ASSERT_TRUE(server.Receive(message));
    EXPECT_EQ(message.number, 0x464u);
    // Receive takes only a block that is this text and one zero after it.
    EXPECT_EQ(message.block, c.block);
    // Still waiting: the answer has not come yet.
    EXPECT_EQ(WaitExit(pid, std::chrono::milliseconds(200)), std::nullopt);
    server.Reply(message, 0);
    EXPECT_EQ(WaitExit(pid, kLongEnough), 0);
  }
  EXPECT_FALSE(test::FileExists(Record(kBeside)));  // no main program started
}

TEST_F(LauncherTest, CommandDroppedByTheWindowStartsNothing) {
  Install(kBeside);
  ChannelServer server;
  ASSERT_EQ(server.Listen(), ChannelServer::ListenResult::kListening);
  const pid_t pid = Spawn(Hrlog(), {"Alpha"});
  pollfd pfd{server.Fd(), POLLIN, 0};
  ASSERT_EQ(::poll(&pfd, 1, 10000), 1);
  ChannelServer::Message message;
  ASSERT_TRUE(server.Receive(message));
  ::close(message.connection);  // no answer: perhaps carried out, perhaps not
  EXPECT_EQ(WaitExit(pid, kLongEnough), 1);
  EXPECT_FALSE(test::FileExists(Record(kBeside)));
}

TEST_F(LauncherTest, StartedMainProgramGetsPrefixArgumentsAndEnvironment) {
  char* cwd = ::getcwd(nullptr, 0);
  const std::string here = cwd;
  std::free(cwd);
  struct Case {
    int places;
    Place started;
    Strings args;
    const char* minimized;
  } cases[] = {
      {kBeside | kLibexec, kBeside, {"Project", "X"}, "1"},
      {kLibexec, kLibexec, {"Project", "X"}, nullptr},
      {kBeside, kBeside, {}, nullptr},
      {kBeside, kBeside, {"-in"}, "1"},
      {kBeside, kBeside, kLongArgs, nullptr},
  };
  // A descriptor left open to the launcher, as a script's pipe would be.
  int inherited[2];
  ASSERT_EQ(::pipe(inherited), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(JoinCommandLine(c.args));
    fs::remove_all(root_.Path() + "/bin");
    fs::remove_all(root_.Path() + "/libexec");
    Install(c.places);
    test::ScopedEnv minimized("CHRONOTALLYWARE_SHOW_MINIMIZED", c.minimized);
    const pid_t pid = Spawn(Hrlog(), c.args);
    EXPECT_EQ(WaitExit(pid, kLongEnough), 0);
    ASSERT_TRUE(WaitForFile(Record(c.started)));
    const Strings record = ReadRecord(c.started);

    bool cut = false;
    Strings argv{"hrmain", "+wv"};
    for (const std::string& arg : FitArguments(c.args, &cut)) argv.push_back(arg);
    EXPECT_EQ(Values(record, "argv"), argv);
    EXPECT_EQ(Values(record, "exe"),
              Strings{fs::canonical(FakeDir(c.started) + "/hrmain").string()});
    EXPECT_EQ(Values(record, "minimized"), Strings{c.minimized ? c.minimized : "(unset)"});
    EXPECT_EQ(Values(record, "input and output on /dev/null"), Strings{"1"});
    // Read by the launcher while it waits, for what to say if it ends.
    EXPECT_EQ(Values(record, "errors to a pipe"), Strings{"1"});
    EXPECT_EQ(Values(record, "session leader"), Strings{"1"});
    EXPECT_EQ(Values(record, "other descriptors"), Strings{"0"});
    EXPECT_EQ(Values(record, "cwd"), Strings{here});
    if (c.places & kLibexec && c.started == kBeside) {
      EXPECT_FALSE(test::FileExists(Record(kLibexec)));
    }
    TearDown();
  }
  ::close(inherited[0]);
  ::close(inherited[1]);
}

TEST_F(LauncherTest, CapturedOutputEndsWhileTheMainProgramRuns) {
  Install(kBeside);
  // As a script would run it; the fake main program stays until released.
  const std::string result = root_.File("result");
  const pid_t shell = Spawn(
      "/bin/sh",
      {"-c", "out=$(\"$0\" Alpha); printf '%s|%s' \"$?\" \"$out\" > \"$1\"", Hrlog(), result});
  ASSERT_GT(shell, 0);
  const std::optional<int> code = WaitExit(shell, kLongEnough);
  EXPECT_EQ(code, 0) << "the main program kept the launcher's output open";
  if (!code) {
    ReleaseFakes();
    WaitExit(shell, std::chrono::minutes(2));
  }
  EXPECT_EQ(test::ReadFile(result), "0|");
  ASSERT_TRUE(WaitForFile(Record(kBeside)));
  EXPECT_FALSE(test::FileExists(Bin() + "/release"));  // so it was still running
}

// hrlog's standard error and exit code, the output collected through a pipe.
std::pair<std::string, std::optional<int>> RunCollecting(const std::string& hrlog,
                                                         const Strings& args) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t pid = Spawn(hrlog, args, pipeFds[1]);
  ::close(pipeFds[1]);
  const std::optional<int> code = WaitExit(pid, kLongEnough);
  // One still running would hold the pipe open for good.
  if (!code) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  return {text, code};
}

// A window that asks its user before it answers (its start-up warning, a
// message box) keeps the command; the launcher does not wait on that user.
TEST_F(LauncherTest, UnansweredCommandEndsTheLauncherWithANote) {
  Install(kBeside);
  ChannelServer server;
  ASSERT_EQ(server.Listen(), ChannelServer::ListenResult::kListening);
  const auto [text, code] = RunCollecting(Hrlog(), {"Alpha"});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(text, "hrlog: the command waits for the answer in Chronotallyware's window\n");
  // The command went whole to the window, which answers when it can.
  ChannelServer::Message message;
  ASSERT_TRUE(server.Receive(message));
  EXPECT_EQ(message.block, "Alpha");
  server.Reply(message, 0);
  EXPECT_FALSE(test::FileExists(Record(kBeside)));  // no main program started
}

TEST_F(LauncherTest, CommandNotCarriedOutEndsWithAnErrorAndOne) {
  // A main program that ends before it listens: it could not listen (1), or
  // ended quietly for another one that is gone again (0).
  const struct {
    const char* hrmain;  // the script in hrmain's place; null: none there
    const char* error;
  } cases[] = {
      {nullptr, "hrmain not found"},
      {"#!/bin/sh\nexit 1\n", "Chronotallyware could not listen on"},
      {"#!/bin/sh\nexit 0\n", "Chronotallyware ended before it took the command"},
      {"#!/bin/sh\nkill -9 $$\n", "Chronotallyware ended with status 137"},
      // What it says before it ends is passed on, its first line alone.
      {"#!/bin/sh\necho 'hrmain: cannot connect to a display' >&2\necho more >&2\nexit 2\n",
       "hrlog: cannot connect to a display\n"},
      {"#!/bin/sh\necho >&2\necho 'qt.qpa.xcb: could not connect to display :9' >&2\n"
       "kill -6 $$\n",
       "hrlog: qt.qpa.xcb: could not connect to display :9\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    fs::remove_all(Bin());
    Install(0);
    if (c.hrmain) {
      test::WriteFile(Bin() + "/hrmain", c.hrmain);
      fs::permissions(Bin() + "/hrmain", fs::perms::owner_all);
    }
    const auto [text, code] = RunCollecting(Hrlog(), {"Alpha"});
    EXPECT_EQ(code, 1);
    EXPECT_NE(text.find(c.error), std::string::npos) << text;
  }
}

TEST_F(LauncherTest, RuntimeDirectoryThatMayNotBeUsedStartsNothing) {
  Install(kBeside);
  const std::string dir = runtime_.File("chronotallyware");
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  const auto [text, code] = RunCollecting(Hrlog(), {"Alpha"});
  EXPECT_EQ(code, 1);
  EXPECT_EQ(text, "hrlog: the runtime directory " + dir +
                      " may be used by other users (it must have mode 0700); Chronotallyware "
                      "cannot be started\n");
  EXPECT_FALSE(test::FileExists(Record(kBeside)));
}

TEST(FindMainProgramTest, BesideFirstThenLibexec) {
  test::TempDir root;
  const std::string bin = root.File("bin");
  const std::string libexec = root.File("libexec/chronotallyware");
  fs::create_directories(bin);
  fs::create_directories(libexec);
  EXPECT_EQ(FindMainProgram(bin), "");
  test::WriteFile(libexec + "/hrmain", "#!/bin/sh\n");
  EXPECT_EQ(FindMainProgram(bin), "");  // not executable
  fs::permissions(libexec + "/hrmain", fs::perms::owner_all);
  EXPECT_EQ(FindMainProgram(bin), libexec + "/hrmain");
  fs::create_directory(bin + "/hrmain");  // a directory is no program
  EXPECT_EQ(FindMainProgram(bin), libexec + "/hrmain");
  fs::remove(bin + "/hrmain");
  test::WriteFile(bin + "/hrmain", "#!/bin/sh\n");
  fs::permissions(bin + "/hrmain", fs::perms::owner_all);
  EXPECT_EQ(FindMainProgram(bin), bin + "/hrmain");
  EXPECT_EQ(FindMainProgram(""), "");
}

}  // namespace
}  // namespace hr::launcher
