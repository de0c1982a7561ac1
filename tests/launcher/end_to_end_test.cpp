// The built programs together, as a user meets them: hrlog starts hrmain and
// hands it commands, hrdos keeps off while it runs, and a signal ends it with
// its close steps. Each test runs them in a home of its own on the offscreen
// platform.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "database/time_database.h"
#include "platform/profile.h"
#include "support/program.h"
#include "support/test_support.h"

namespace hr {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

// Generous: the sanitizer build starts Qt slowly. A program that runs into
// this limit is hanging (a message box on the offscreen platform blocks).
constexpr std::chrono::seconds kLimit{30};

struct Finished {
  int code = -1;  // 128 + signal when killed
  std::string out;
  std::string err;
};

// The exit code, or nothing when `pid` still runs after `limit`.
std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (done < 0) return -1;
    if (Clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// "In Alpha", "Out Project X"; a comment follows in brackets.
std::string Describe(const TimeDBObject& record) {
  std::string text = (record.IsPunchIn() ? "In " : "Out ") + record.project;
  if (!record.comment.empty()) text += " [" + record.comment + "]";
  return text;
}

class SystemTest : public ::testing::Test {
 protected:
  // hrlog starts hrmain in a session of its own and ends; as subreaper this
  // process inherits hrmain and can wait for it and collect it.
  static void SetUpTestSuite() { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }

  void SetUp() override {
    for (const char* dir : {"home", "config", "run", "work"}) fs::create_directory(root_.File(dir));
    fs::permissions(root_.File("run"), fs::perms::owner_all);  // as a session's would be
    work_ = fs::canonical(root_.File("work")).string();
    env_ = {
        "HOME=" + root_.File("home"),
        "XDG_CONFIG_HOME=" + root_.File("config"),
        "XDG_RUNTIME_DIR=" + root_.File("run"),
        "TZ=EST5EDT",
        "QT_QPA_PLATFORM=offscreen",
        "LANG=C",
        "PATH=/usr/bin:/bin",
    };
    // The sanitizer build's settings reach the programs too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name)) env_.push_back(std::string(name) + "=" + value);
    }
  }

  // No test leaves a main program running, whatever it failed on.
  void TearDown() override {
    for (pid_t pid : Children()) ::kill(pid, SIGKILL);
    while (::waitpid(-1, nullptr, 0) > 0) {
    }
  }

  // A path in the test's own directory.
  std::string Scratch(const std::string& name) const { return root_.File(name); }
  // The programs' current directory.
  const std::string& Work() const { return work_; }
  std::string Settings() const { return root_.File("config") + "/chronotallyware/HRLOG.INI"; }
  std::string Socket() const { return root_.File("run") + "/chronotallyware/HRLOGCLASS"; }
  std::string Database() const { return work_ + "/DEFAULT.HRD"; }
  platform::PrivateProfile Profile() const { return platform::PrivateProfile(Settings()); }

  // Starts `program` in the work directory with the test's environment and
  // `extraEnv`; its output goes to files read by Wait.
  pid_t Start(const std::string& program, const Strings& args, const Strings& extraEnv = {}) {
    test::ProgramSpec launch;
    launch.path = program;
    launch.args = {program};
    launch.env = env_;
    launch.cwd = work_;
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    launch.env->insert(launch.env->end(), extraEnv.begin(), extraEnv.end());
    ++runs_;
    launch.outPath = OutFile();
    launch.errPath = ErrFile();
    return test::StartProgram(launch);
  }

  // Waits for the program of the last Start; one that hangs is killed.
  Finished Wait(pid_t pid) {
    Finished finished;
    std::optional<int> code = WaitExit(pid, kLimit);
    if (!code) {
      ::kill(pid, SIGKILL);
      code = WaitExit(pid, kLimit);
      ADD_FAILURE() << "still running after " << kLimit.count() << " s, killed";
    }
    finished.code = code.value_or(-1);
    finished.out = test::ReadFile(OutFile());
    finished.err = test::ReadFile(ErrFile());
    return finished;
  }

  Finished Run(const std::string& program, const Strings& args, const Strings& extraEnv = {}) {
    const pid_t pid = Start(program, args, extraEnv);
    EXPECT_GT(pid, 0) << program;
    if (pid <= 0) return {};
    return Wait(pid);
  }

  // hrlog returns only once the running main program has acted, or once it
  // has started one; it always ends with 0 and prints nothing here.
  void Hrlog(const Strings& args, const Strings& extraEnv = {}) {
    const Finished finished = Run(HRLOG_PROGRAM, args, extraEnv);
    EXPECT_EQ(finished.code, 0);
    EXPECT_EQ(finished.out, "");
    EXPECT_EQ(finished.err, "");
  }

  // The process listening on the main window's socket, by the peer
  // credentials of a connection; 0 when nothing listens. The main program
  // takes a connection that sends nothing as a probe and drops it.
  pid_t Listener() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, Socket().c_str(), sizeof addr.sun_path - 1);
    pid_t pid = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
      ucred cred{};
      socklen_t size = sizeof cred;
      if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0) pid = cred.pid;
    }
    ::close(fd);
    return pid;
  }

  // Waits until a main program listens, then until it has finished starting:
  // an empty command through hrlog is answered only from its event loop, so
  // after its start-up command. The pid, or 0.
  pid_t WaitForMainProgram() {
    const auto end = Clock::now() + kLimit;
    pid_t pid = 0;
    while ((pid = Listener()) == 0 && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pid != 0) Hrlog({});
    return pid;
  }

  // SIGTERM or SIGINT: the close steps, then the end. The exit code, -1 when
  // it hangs.
  int Terminate(pid_t pid, int signal = SIGTERM) {
    ::kill(pid, signal);
    return WaitExit(pid, kLimit).value_or(-1);
  }

  // The database's records, described, and its punched-in byte.
  Strings Records() const {
    TimeDatabase db;
    db.SetFileName(Database());
    Strings described;
    if (!db.LoadRecords()) {
      ADD_FAILURE() << "cannot read " << Database();
      return described;
    }
    for (const TimeDBObject& record : db.Records()) described.push_back(Describe(record));
    return described;
  }
  int PunchedInByte() const {
    TimeDatabase db;
    db.SetFileName(Database());
    return db.ReadHeader() ? db.Header().punchedInByte : -1;
  }
  // Every record was punched between `since` and now, in order.
  void ExpectTimesSince(std::time_t since) const {
    TimeDatabase db;
    db.SetFileName(Database());
    ASSERT_TRUE(db.LoadRecords());
    std::int32_t previous = static_cast<std::int32_t>(since);
    for (const TimeDBObject& record : db.Records()) {
      EXPECT_GE(record.time, previous) << Describe(record);
      EXPECT_LE(record.time, std::time(nullptr)) << Describe(record);
      previous = record.time;
    }
  }

  // The lines of the settings file that are not blank.
  Strings SettingsLines() const {
    Strings lines;
    std::string text = test::ReadFile(Settings());
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) lines.push_back(line);
      start = end + 1;
    }
    return lines;
  }

  void WriteSettings(const Strings& lines) {
    fs::create_directories(root_.File("config") + "/chronotallyware");
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    test::WriteFile(Settings(), text);
  }

 private:
  std::string OutFile() const { return root_.File("out." + std::to_string(runs_)); }
  std::string ErrFile() const { return root_.File("err." + std::to_string(runs_)); }

  // This process's children, the inherited main programs among them.
  static std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    DIR* proc = ::opendir("/proc");
    if (!proc) return children;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(proc)) {
      char* end = nullptr;
      const long pid = std::strtol(entry->d_name, &end, 10);
      if (pid <= 0 || *end != '\0') continue;
      // "pid (name) state ppid ...": the name may hold blanks and brackets.
      const std::string stat = test::ReadFile("/proc/" + std::string(entry->d_name) + "/stat");
      const std::size_t close = stat.rfind(')');
      if (close == std::string::npos || close + 4 >= stat.size()) continue;
      if (std::atol(stat.c_str() + close + 4) == self) children.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(proc);
    return children;
  }

  test::TempDir root_;
  std::string work_;
  Strings env_;
  int runs_ = 0;
};

TEST_F(SystemTest, LauncherStartsTheMainProgramAndHandsItCommands) {
  ASSERT_FALSE(test::FileExists(Settings()));
  const std::time_t started = std::time(nullptr);
  Hrlog({"Alpha"});
  const pid_t pid = WaitForMainProgram();
  ASSERT_NE(pid, 0) << "no main program listens";

  // The first start made the database in the launcher's current directory
  // and wrote its full path, and nothing else, to the settings.
  EXPECT_EQ(SettingsLines(), (Strings{"[Database]", "Filename=" + Database()}));
  EXPECT_EQ(Records(), Strings{"In Alpha"});
  EXPECT_EQ(PunchedInByte(), 1);

  // Each is checked as soon as hrlog returns: it waits for the answer.
  struct Step {
    Strings args;
    Strings appended;
    int punchedIn;
  } steps[] = {
      {{"Project", "X"}, {"Out Alpha", "In Project X"}, 1},
      {{"-out"}, {"Out Project X"}, 0},
      {{"-out"}, {}, 0},
      {{"-in"}, {"In Project X"}, 1},
      {{"-in"}, {}, 1},
      {{}, {}, 1},
  };
  Strings expected = Records();
  for (const Step& step : steps) {
    SCOPED_TRACE("hrlog " + testing::PrintToString(step.args));
    const std::string before = test::ReadFile(Database());
    Hrlog(step.args);
    expected.insert(expected.end(), step.appended.begin(), step.appended.end());
    EXPECT_EQ(Records(), expected);
    EXPECT_EQ(PunchedInByte(), step.punchedIn);
    if (step.appended.empty()) {
      EXPECT_EQ(test::ReadFile(Database()), before);
    }
  }
  ExpectTimesSince(started);
  EXPECT_EQ(Listener(), pid);  // the same main program took every command
}

TEST_F(SystemTest, LaunchersStartedTogetherLoseNoCommand) {
  // Both find no window; one starts the main program, the other hands its
  // command to that one instead of starting a second copy.
  const pid_t first = Start(HRLOG_PROGRAM, {"Alpha"});
  const pid_t second = Start(HRLOG_PROGRAM, {"Beta"});
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_EQ(Wait(first).code, 0);
  EXPECT_EQ(Wait(second).code, 0);
  const pid_t pid = WaitForMainProgram();
  ASSERT_NE(pid, 0) << "no main program listens";
  const Strings records = Records();
  EXPECT_TRUE(records == (Strings{"In Alpha", "Out Alpha", "In Beta"}) ||
              records == (Strings{"In Beta", "Out Beta", "In Alpha"}))
      << testing::PrintToString(records);
  EXPECT_EQ(Terminate(pid), 0);
}

TEST_F(SystemTest, WhileTheMainProgramRunsOthersKeepOffThenItClosesOnSigterm) {
  // A comment history from an earlier run, to be saved back at the end.
  WriteSettings({"[Comment List]", "Comment1=Drafts", "Comment2=Call with the printer"});
  Hrlog({"Alpha"});
  const pid_t pid = WaitForMainProgram();
  ASSERT_NE(pid, 0) << "no main program listens";
  ASSERT_EQ(Records(), Strings{"In Alpha"});

  // A second copy ends quietly, whatever its command line, and the running
  // one is not told.
  for (const Strings& args : {Strings{"+wv", "Beta"}, Strings{"Beta"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Finished second = Run(HRMAIN_PROGRAM, args);
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "");
  }
  // The command-line tool refuses, whatever it was asked.
  for (const char* command : {"-status", "-out"}) {
    SCOPED_TRACE(command);
    const Finished hrdos = Run(HRDOS_PROGRAM, {command});
    EXPECT_EQ(hrdos.code, 255);
    EXPECT_EQ(hrdos.out.find("Using Database"), std::string::npos) << hrdos.out;
    EXPECT_EQ(hrdos.err,
              "Error: Chronotallyware is running.  Use HRLOG.EXE to punch in or out while it\n"
              "       runs.\n");
  }
  EXPECT_EQ(Records(), Strings{"In Alpha"});
  EXPECT_EQ(Listener(), pid);

  // "PunchOutOnExit" is on by default: the end punches out, stores the
  // position of the window (not minimized) and the comment history.
  EXPECT_EQ(Terminate(pid), 0);
  EXPECT_EQ(Records(), (Strings{"In Alpha", "Out Alpha"}));
  EXPECT_EQ(PunchedInByte(), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(Socket())));
  const platform::PrivateProfile profile = Profile();
  EXPECT_EQ(profile.Find("Options", "X"), "0");
  EXPECT_EQ(profile.Find("Options", "Y"), "0");
  // All ten keys, empty where the history is shorter.
  Strings history;
  for (int i = 1; i <= 10; ++i) {
    history.push_back(
        profile.Find("Comment List", "Comment" + std::to_string(i)).value_or("(missing)"));
  }
  EXPECT_EQ(history, (Strings{"Drafts", "Call with the printer", "", "", "", "", "", "", "", ""}));

  const Finished hrdos = Run(HRDOS_PROGRAM, {"-status"});
  EXPECT_EQ(hrdos.code, 0) << hrdos.err;
  EXPECT_TRUE(
      hrdos.out.ends_with("\nUsing Database: " + Database() + "\nStatus: no projects active.\n"))
      << hrdos.out;
}

TEST_F(SystemTest, StaleSocketOfAKilledMainProgramDoesNotStopTheNextStart) {
  Hrlog({"Alpha"});
  const pid_t killed = WaitForMainProgram();
  ASSERT_NE(killed, 0) << "no main program listens";
  ::kill(killed, SIGKILL);
  ASSERT_EQ(WaitExit(killed, kLimit), 128 + SIGKILL);
  ASSERT_TRUE(fs::is_socket(Socket())) << "the killed program left no socket behind";
  ASSERT_EQ(Listener(), 0);
  // Nothing listens there, so the command-line tool works again.
  const Finished status = Run(HRDOS_PROGRAM, {"-status"});
  EXPECT_EQ(status.code, 0) << status.err;
  EXPECT_TRUE(status.out.ends_with("\nStatus: Alpha active.\n")) << status.out;

  // Started punched in: no active-project warning, which would block here.
  // Minimized, and without the punch out at the end.
  const platform::PrivateProfile profile = Profile();
  ASSERT_TRUE(profile.WriteText("Options", "WarnIfActive", "NO"));
  ASSERT_TRUE(profile.WriteText("Options", "PunchOutOnExit", "NO"));
  ASSERT_TRUE(profile.WriteText("Options", "X", "40"));
  Hrlog({"Beta"}, {"CHRONOTALLYWARE_SHOW_MINIMIZED=1"});
  const pid_t pid = WaitForMainProgram();
  ASSERT_NE(pid, 0) << "the stale socket stopped the next start";
  EXPECT_NE(pid, killed);
  // The punch state came from the file: Alpha is punched out first.
  EXPECT_EQ(Records(), (Strings{"In Alpha", "Out Alpha", "In Beta"}));

  EXPECT_EQ(Terminate(pid, SIGINT), 0);
  EXPECT_EQ(Records(), (Strings{"In Alpha", "Out Alpha", "In Beta"}));
  EXPECT_EQ(PunchedInByte(), 1);
  // Closed while minimized: the stored place stays as it was.
  EXPECT_EQ(profile.Find("Options", "X"), "40");
  EXPECT_EQ(profile.Find("Options", "Y"), std::nullopt);

  const Finished hrdos = Run(HRDOS_PROGRAM, {"-status"});
  EXPECT_EQ(hrdos.code, 0) << hrdos.err;
  EXPECT_TRUE(hrdos.out.ends_with("\nUsing Database: " + Database() + "\nStatus: Beta active.\n"))
      << hrdos.out;
}

TEST_F(SystemTest, CreateReportInTheMainWindowWritesWhatHrreportWritesAndOpensTheEditor) {
  // Two days of 1994 in the main program's zone.
  {
    TimeDatabase db;
    db.SetFileName(Database());
    const std::int32_t day = 762498000;  // 1 March 1994 00:00 EST
    db.Records() = {
        {"Design", day + 9 * 3600, kPunchIn, "Review \"1\""},
        {"Design", day + 17 * 3600 + 1815, kPunchOut, ""},
        {"Support, phone", day + 86400 + 8 * 3600, kPunchIn, ""},
        {"Support, phone", day + 86400 + 9 * 3600 + 90, kPunchOut, ""},
    };
    ASSERT_TRUE(db.RewriteFile());
  }
  const std::string before = test::ReadFile(Database());
  // The editor's name holds a blank: one program name, never split.
  fs::create_directory(Scratch("my tools"));
  const std::string editor = Scratch("my tools") + "/record-editor";
  const std::string received = Scratch("received");
  test::WriteFile(editor, "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } >\"" +
                              received + ".part\" && mv \"" + received + ".part\" \"" + received +
                              "\"\n");
  fs::permissions(editor, fs::perms::owner_all);
  WriteSettings(
      {"[Database]", "Filename=" + Database(), "[Options]", "Editor=" + editor, "TimeFormat=1"});

  // A name with a blank, a leading "-" and no dot, in the current directory.
  const std::string opened = Scratch("opened"), gate = Scratch("gate");
  const std::string messages = Scratch("messages");
  const pid_t pid = Start(
      SCRIPTED_HRMAIN_PROGRAM, {"+wv"},
      {"SCRIPT_REPORT_TYPE=detailed", "SCRIPT_REPORT_FORMAT=csv", "SCRIPT_REPORT_FROM=03/01/94",
       "SCRIPT_REPORT_TO=03/02/94", "SCRIPT_REPORT_FILE=-week report", "SCRIPT_OPENED=" + opened,
       "SCRIPT_GATE=" + gate, "SCRIPT_MESSAGES=" + messages});
  ASSERT_GT(pid, 0);
  const auto until = Clock::now() + kLimit;
  while (!test::FileExists(opened) && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(test::FileExists(opened)) << "the Create Report dialog did not open";

  // While the dialog is open the main program refuses punch commands.
  Hrlog({"Alpha"});
  EXPECT_EQ(test::ReadFile(Database()), before);
  EXPECT_EQ(test::ReadFile(messages),
            "Chronotallyware Warning: Warning: External command (punch in/out) received but not "
            "accepted.\n");

  test::WriteFile(gate, "");
  while (!test::FileExists(received) && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const std::string report = Work() + "/-week report";
  EXPECT_EQ(test::ReadFile(received), "1\n" + report + "\n");
  const Finished hrreport =
      Run(HRREPORT_PROGRAM, {"--db", Database(), "--type", "detailed", "--format", "csv", "--from",
                             "03/01/94", "--to", "03/02/94"});
  ASSERT_EQ(hrreport.code, 0) << hrreport.err;
  EXPECT_NE(hrreport.out.find("Support, phone"), std::string::npos) << hrreport.out;
  EXPECT_EQ(test::ReadFile(report), hrreport.out);
  EXPECT_EQ(test::ReadFile(Database()), before);

  // The dialog closed after the report: punch commands are taken again.
  Hrlog({"Alpha"});
  EXPECT_EQ(Records().back(), "In Alpha");
  EXPECT_EQ(Terminate(pid), 0);
}

}  // namespace
}  // namespace hr
