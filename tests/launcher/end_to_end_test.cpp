// The built programs together, as a user meets them: hrlog starts hrmain and
// hands it commands, hrdos keeps off while it runs, a signal ends it with
// its close steps, and other programs' windows punch by the rules. Each test
// runs them in a home of its own, on the offscreen platform or on an X
// server of its own.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apppunch/app_list.h"
#include "database/time_database.h"
#include "platform/profile.h"
#include "projects/project_list_file.h"
#include "support/archive_bytes.h"
#include "support/notepad_rules.h"
#include "support/program.h"
#include "support/test_support.h"
#include "x_session.h"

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
  // Where a first start in an empty home makes it.
  std::string Database() const {
    return root_.File("home") + "/.local/share/chronotallyware/DEFAULT.HRD";
  }
  platform::PrivateProfile Profile() const { return platform::PrivateProfile(Settings()); }

  // Starts `program` in the work directory with the test's environment and
  // `extraEnv`; its output goes to files read by Wait.
  pid_t Start(const std::string& program, const Strings& args, const Strings& extraEnv = {}) {
    test::ProgramSpec launch;
    launch.path = program;
    launch.args = {program};
    // An extra entry replaces the test's own of the same name.
    launch.env.emplace();
    for (const std::string& word : env_) {
      const std::string name = word.substr(0, word.find('=') + 1);
      const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(),
                                        [&](const std::string& e) { return e.starts_with(name); });
      if (!replaced) launch.env->push_back(word);
    }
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

  // The process listening on the main window's socket; 0 when none.
  pid_t Listener() const { return test::ListenerOn(Socket()); }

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

  // The first start made the database in the data folder of the empty home,
  // not in the launcher's current directory, and wrote the full paths of
  // the two files, and nothing else, to the settings.
  const std::string list = Scratch("home") + "/.local/share/chronotallyware/DEFAULT.HRP";
  EXPECT_EQ(SettingsLines(),
            (Strings{"[Project List]", "Filename=" + list, "[Database]", "Filename=" + Database()}));
  EXPECT_TRUE(fs::is_empty(Work()));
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

// -h, --help and --version alone answer on every program, before any
// punch, file or display; the same words among others keep their meaning.
TEST_F(SystemTest, EveryProgramAnswersHelpAndVersion) {
  const struct {
    std::string program;
    std::string name;
  } programs[] = {{HRLOG_PROGRAM, "hrlog"},
                  {HRDOS_PROGRAM, "hrdos"},
                  {HRMAIN_PROGRAM, "hrmain"},
                  {HRREPORT_PROGRAM, "hrreport"}};
  for (const auto& p : programs) {
    for (const char* word : {"-h", "--help", "--version"}) {
      SCOPED_TRACE(p.name + " " + word);
      // Without a display, as from a terminal on another machine.
      const Finished f = Run(p.program, {word}, {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
      EXPECT_EQ(f.code, 0);
      EXPECT_EQ(f.err, "");
      if (std::string(word) == "--version") {
        EXPECT_EQ(f.out, p.name + " (Chronotallyware) 1.2\n");
      } else {
        EXPECT_TRUE(f.out.starts_with("Usage: ")) << f.out;
        EXPECT_NE(f.out.find("-h, --help"), std::string::npos) << f.out;
        EXPECT_NE(f.out.find("--version"), std::string::npos) << f.out;
      }
    }
  }
  EXPECT_EQ(Listener(), 0);
  EXPECT_FALSE(test::FileExists(Settings()));
  EXPECT_FALSE(test::FileExists(Database()));

  Hrlog({"--help", "desk"});
  ASSERT_NE(WaitForMainProgram(), 0) << "no main program listens";
  Hrlog({"--helpdesk"});
  EXPECT_EQ(Records(), (Strings{"In --help desk", "Out --help desk", "In --helpdesk"}));
}

TEST_F(SystemTest, WithoutADisplayTheLauncherSaysWhy) {
  // No display at all: the main program's own words. A display that is not
  // there: the first line Qt wrote, not a status number.
  const struct {
    Strings env;
    std::string error;
  } cases[] = {
      {{"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="},
       "hrlog: cannot connect to a display (DISPLAY and WAYLAND_DISPLAY are unset)\n"},
      {{"QT_QPA_PLATFORM=xcb", "DISPLAY=:4711", "WAYLAND_DISPLAY="}, "hrlog: qt.qpa.xcb: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const Finished hrlog = Run(HRLOG_PROGRAM, {"Alpha"}, c.env);
    EXPECT_EQ(hrlog.code, 1);
    EXPECT_TRUE(hrlog.err.starts_with(c.error)) << hrlog.err;
    EXPECT_EQ(hrlog.err.find("status"), std::string::npos) << hrlog.err;
    EXPECT_FALSE(test::FileExists(Database()));
  }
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
  // The command-line tool refuses the database the main program has open,
  // whatever it was asked and under any name, and works on another.
  fs::create_symlink(Database(), Work() + "/mine.hrd");
  test::WriteFile(Work() + "/other.hrd", test::DbHeader(0));
  for (const Strings& args :
       {Strings{"-status"}, Strings{"-out"}, Strings{"-db", "mine.hrd", "x"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Finished hrdos = Run(HRDOS_PROGRAM, args);
    EXPECT_EQ(hrdos.code, 255);
    EXPECT_EQ(hrdos.out.find("Using Database"), std::string::npos) << hrdos.out;
    EXPECT_EQ(hrdos.err,
              "Error: Chronotallyware is running.  Use hrlog to punch in or out while it\n"
              "       runs.\n");
  }
  const Finished other = Run(HRDOS_PROGRAM, {"-db", "other.hrd", "Beta"});
  EXPECT_EQ(other.code, 0);
  EXPECT_EQ(other.err, "");
  EXPECT_NE(other.out.find("Beta active."), std::string::npos) << other.out;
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
    fs::create_directories(fs::path(Database()).parent_path());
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

// --- Application punching against a real X server ---------------------------
//
// hrmain runs on the X platform of an Xvfb of the test's own, with
// application punching on; the scripted client opens and closes windows.
// Message boxes are real windows there: the test finds them by their
// caption and closes them.
class AppPunchTest : public SystemTest {
 protected:
  void SetUp() override {
    SystemTest::SetUp();
    std::string error;
    ASSERT_TRUE(server_.Start(error)) << error;
  }

  void WithWindowManager() {
    if (!test::WindowManager::Installed()) GTEST_SKIP() << "no window manager installed";
    std::string error;
    ASSERT_TRUE(wm_.Start(error)) << error;
  }

  // The project list, and settings that name it and switch the rules on.
  void WriteRules(const std::vector<AppObject>& rules) {
    const std::string list = Work() + "/RULES.HRP";
    test::WriteRulesList(list, rules);
    WriteSettings({"[Options]", "EnableAppPunch=YES", "[Project List]", "Filename=" + list});
  }

  // hrmain started through hrlog on the X server; its pid.
  pid_t StartMainProgram() {
    // On a real display the leak checker knows what Qt's X platform keeps
    // to the end.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    Hrlog({}, {"DISPLAY=" + server_.Display(), "QT_QPA_PLATFORM=xcb",
               std::string("LSAN_OPTIONS=") + (lsan ? std::string(lsan) + ":" : "") +
                   "suppressions=" + HR_XCB_LEAKS});
    const pid_t pid = WaitForMainProgram();
    EXPECT_NE(pid, 0) << "no main program listens";
    if (pid != 0) {
      EXPECT_FALSE(FindWindow("Chronotallyware").empty()) << "no main window shown";
    }
    return pid;
  }

  // Waits until the records are `expected`.
  bool RecordsBecome(const Strings& expected) {
    const auto end = Clock::now() + kLimit;
    while (Clock::now() < end) {
      if (fs::exists(Database()) && Records() == expected) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Records() == expected;
  }

  void Client(const std::string& command) {
    std::string error;
    ASSERT_TRUE(client_.Do(command, &error)) << error;
  }

  // The output lines of an X tool, run on the test's server.
  static Strings Tool(const Strings& argv) {
    test::Child tool;
    Strings lines;
    if (!tool.Start(argv, /*piped=*/true)) return lines;
    std::string line;
    while (tool.ReadLine(line, std::chrono::seconds(10))) lines.push_back(line);
    return lines;
  }

  // The id of the shown window titled exactly `title`, waiting up to
  // `limit` for one; empty when none shows.
  static std::string FindWindow(const std::string& title,
                                std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = Clock::now() + limit;
    for (;;) {
      const Strings ids = Tool({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
      if (!ids.empty()) return ids.front();
      if (Clock::now() >= end) return {};
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  // Closes the shown window titled `title` as its close button does; a
  // message box with OK alone takes that as OK. False when none opens or it
  // stays. Not a key: one that Qt has not taken yet when the box goes would
  // answer the next box.
  static bool CloseWindow(const std::string& title) {
    const std::string id = FindWindow(title);
    if (id.empty()) return false;
    // A window that is mapped but not yet running its dialog ignores the
    // request; asking again reaches only this window, never a later one.
    for (int attempt = 0; attempt < 30; ++attempt) {
      if (AskToClose(std::stoul(id)) && Gone(title, std::chrono::seconds(1))) return true;
    }
    return false;
  }
  // Sends WM_DELETE_WINDOW, as a window manager's close button does.
  static bool AskToClose(xcb_window_t window) {
    xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
    auto atom = [conn](const char* name) {
      xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
          conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
          nullptr);
      const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
      std::free(reply);
      return value;
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(conn, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    const bool sent = xcb_flush(conn) > 0 && !xcb_connection_has_error(conn);
    xcb_disconnect(conn);
    return sent;
  }
  // Waits until no window titled `title` shows.
  static bool Gone(const std::string& title, std::chrono::milliseconds limit = kLimit) {
    const auto end = Clock::now() + limit;
    for (;;) {
      if (FindWindow(title, std::chrono::milliseconds(0)).empty()) return true;
      if (Clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // Whether the window's _NET_WM_STATE holds _NET_WM_STATE_ABOVE.
  static bool Above(const std::string& id) {
    for (const std::string& line : Tool({"xprop", "-id", id, "_NET_WM_STATE"})) {
      if (line.find("_NET_WM_STATE_ABOVE") != std::string::npos) return true;
    }
    return false;
  }
  static bool AboveBecomes(const std::string& id, bool wanted) {
    const auto end = Clock::now() + kLimit;
    while (Clock::now() < end) {
      if (Above(id) == wanted) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  void StartClient() {
    std::string error;
    ASSERT_TRUE(client_.Start(error)) << error;
  }

 private:
  // The server goes last, and DISPLAY with it.
  test::ScopedEnv display_{"DISPLAY", nullptr};
  test::XServer server_;
  test::WindowManager wm_;
  test::XClient client_;
};

using test::kNotepadIn;
using test::kNotepadOut;

TEST_F(AppPunchTest, AnApplicationWindowPunchesInAndItsCloseOut) {
  WriteRules({kNotepadIn, kNotepadOut});
  const pid_t pid = StartMainProgram();
  ASSERT_NE(pid, 0);
  StartClient();
  Client("create editor");
  Client("title editor Notepad - LETTER.TXT");
  Client("map editor");
  EXPECT_TRUE(RecordsBecome({"In Letters [Notepad - LETTER.TXT]"}))
      << testing::PrintToString(Records());
  Client("destroy editor");
  EXPECT_TRUE(RecordsBecome({"In Letters [Notepad - LETTER.TXT]", "Out Letters"}))
      << testing::PrintToString(Records());
  // Windows that no rule names punch nothing.
  Client("create other");
  Client("title other Calculator");
  Client("map other");
  Client("destroy other");
  EXPECT_EQ(Terminate(pid), 0);
  EXPECT_EQ(Records(), (Strings{"In Letters [Notepad - LETTER.TXT]", "Out Letters"}));
}

TEST_F(AppPunchTest, NothingPunchesWhileApplicationSetupIsOpen) {
  WriteRules({kNotepadIn, kNotepadOut});
  const pid_t pid = StartMainProgram();
  ASSERT_NE(pid, 0);
  StartClient();
  // Database > Application Setup... from the keyboard.
  const std::string main = FindWindow("Chronotallyware");
  std::string setup;
  for (int attempt = 0; attempt < 5 && setup.empty(); ++attempt) {
    Tool({"xdotool", "windowfocus", "--sync", main});
    Tool({"xdotool", "key", "--window", main, "alt+t"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the menu opens
    Tool({"xdotool", "key", "a"});
    setup = FindWindow("Application Setup", std::chrono::seconds(3));
  }
  ASSERT_FALSE(setup.empty()) << "Application Setup did not open";
  Client("create editor");
  Client("title editor Notepad - LETTER.TXT");
  Client("map editor");
  // The window is heard while the dialog is open: on a loaded machine its
  // title can take a while to come back to the main program, and a dialog
  // closed before that is no test of this.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(CloseWindow("Application Setup"));
  // Dropped, not kept for later: the closed dialog brings no punch either.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(Records(), Strings{});
  Client("destroy editor");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(Records(), Strings{});
  EXPECT_EQ(Terminate(pid), 0);
}

TEST_F(AppPunchTest, ActivateRaisesTheWindowUntilTheNextEvent) {
  WithWindowManager();
  WriteRules({{RuleEvent::kStart, "Calc", RuleAction::kActivate, "", CommentMode::kNone, ""}});
  const pid_t pid = StartMainProgram();
  ASSERT_NE(pid, 0);
  const std::string main = FindWindow("Chronotallyware");
  ASSERT_FALSE(main.empty());
  EXPECT_FALSE(Above(main));
  StartClient();
  Client("create calc");
  Client("title calc Calc");
  Client("map calc");
  EXPECT_TRUE(AboveBecomes(main, true)) << "not raised above the others";
  // Any next event, matching a rule or not, drops it back.
  Client("create other");
  Client("title other Terminal");
  Client("map other");
  EXPECT_TRUE(AboveBecomes(main, false)) << "still above the others";
  EXPECT_EQ(Terminate(pid), 0);
}

// A rule for every window, and a database that cannot be written: each
// punch shows its message, and the message boxes, windows of our own, punch
// nothing more, so each real window brings exactly one.
TEST_F(AppPunchTest, AnUnwritableDatabaseShowsOneMessagePerRealWindow) {
  WriteRules({{RuleEvent::kStart, "", RuleAction::kPunchIn, "Letters", CommentMode::kNone, ""},
              {RuleEvent::kClose, "", RuleAction::kPunchOut, "", CommentMode::kNone, ""}});
  const pid_t pid = StartMainProgram();
  ASSERT_NE(pid, 0);
  // The main window is the program's own and punches nothing; a launcher
  // punch starts the history.
  Hrlog({"Letters"});
  ASSERT_TRUE(RecordsBecome({"In Letters"}));
  Hrlog({"-out"});
  ASSERT_TRUE(RecordsBecome({"In Letters", "Out Letters"}));
  fs::remove(Database());
  fs::create_directory(Database());  // not even root writes a record into that

  StartClient();
  for (const char* window : {"first", "second"}) {
    SCOPED_TRACE(window);
    Client(std::string("create ") + window);
    Client(std::string("title ") + window + " Editor " + window);
    Client(std::string("map ") + window);
    EXPECT_TRUE(CloseWindow("File error")) << "no message at the start";
    EXPECT_TRUE(FindWindow("File error", std::chrono::seconds(1)).empty()) << "a second message";
    Client(std::string("destroy ") + window);
    EXPECT_TRUE(CloseWindow("File error")) << "no message at the close";
    EXPECT_TRUE(FindWindow("File error", std::chrono::seconds(1)).empty()) << "a second message";
  }
  EXPECT_EQ(Terminate(pid), 0);
}

}  // namespace
}  // namespace hr
