// Runs the built hrdos in a temporary folder with an environment of its own
// and checks its output, its exit code and the database bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/channel.h"
#include "platform/paths.h"
#include "support/test_support.h"

namespace hr {
namespace {

using test::Hex;
using test::ReadFile;
using test::ToHex;
using test::WriteFile;

struct RunResult {
  std::string out, err;
  int exitCode = -1;
};

// Runs HRDOS_PATH with `argv` (argv[0] included) in `cwd` with exactly the
// variables of `env`. With `fileSizeLimit`, writes beyond that size fail,
// as on a full disk.
RunResult RunProgram(const std::vector<std::string>& argv, const std::string& cwd,
                     const std::map<std::string, std::string>& env,
                     std::optional<rlim_t> fileSizeLimit = std::nullopt) {
  std::vector<std::string> envText;
  for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
  args.push_back(nullptr);
  envp.push_back(nullptr);

  int outPipe[2], errPipe[2];
  RunResult result;
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(60);  // kept across exec: a program that hangs fails its test
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    if (fileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
      rlimit limit{*fileSizeLimit, *fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (::chdir(cwd.c_str()) == 0) ::execve(HRDOS_PATH, args.data(), envp.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  for (int open = 2; open > 0;) {
    if (::poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  return result;
}

const std::string kBanner = "Chronotallyware 1.2 -- DOS Command Line Interface\n\n";
const std::string kNoSettings =
    "Error: Cannot find HRLOG.INI.  Make sure it is your path.  This file is\n"
    "       Normally in your Windows directory.  Alternatively, specify a\n"
    "       database file with the -db option.\n";
const std::string kNoDatabaseName =
    "Error: No database file specified"
    " in HRLOG.INI.  Use Windows Chronotallyware\n"
    "       to set up database.\n";
const std::string kWindows =
    "Error: You cannot run this program from a Windows DOS box.  Use the\n"
    "       Windows Chronotallyware (HRLOG.EXE) from Windows instead.\n";
const std::string kOldVersion =
    "Error: Database was created with a previous version of Chronotallyware.\n"
    "       You must run HRLOG.EXE from Windows to convert this database\n"
    "       into the latest format before using HRDOS.EXE.\n";
const std::string kUsage =
    "Usage: hrdos [-db database] projectname\n"
    "       hrdos [-db database] \"project name\"\n"
    "       hrdos [-db database] -out\n"
    "       hrdos [-db database] -status\n";

std::string Header(std::uint8_t punchedIn, std::uint8_t version = 0x12) {
  return std::string{static_cast<char>(version), static_cast<char>(punchedIn)} +
         std::string(6, '\0');
}

// One punch as hrdos writes it: a batch of one record, empty comment.
std::string Punch(const std::string& project, std::int32_t time, std::uint8_t kind) {
  std::string bytes = Hex("FF FF 00 00 0C 00") + "TimeDBObject";
  bytes += static_cast<char>(project.size());
  bytes += project;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((time >> (8 * i)) & 0xFF);
  bytes += static_cast<char>(kind);
  bytes += '\0';
  return bytes;
}

std::int32_t TimeAt(const std::string& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return static_cast<std::int32_t>(v);
}

class HrdosTest : public ::testing::Test {
 protected:
  HrdosTest() {
    for (const char* d :
         {"work", "home", "config", "config/chronotallyware", "bin1", "bin2", "run"}) {
      ::mkdir(dir_.File(d).c_str(), 0700);
    }
    env_ = {{"TZ", "UTC0"},
            {"PATH", Dir("bin1") + ":" + Dir("bin2")},
            {"HOME", Dir("home")},
            {"XDG_CONFIG_HOME", Dir("config")},
            {"XDG_RUNTIME_DIR", Dir("run")}};
  }

  std::string Dir(const std::string& name) const { return dir_.File(name); }
  // A file of the current folder of each run.
  std::string Work(const std::string& name) const { return dir_.File("work/" + name); }
  std::string SettingsDir() const { return Dir("config/chronotallyware"); }

  RunResult Run(std::vector<std::string> args, std::optional<rlim_t> fileSizeLimit = {}) {
    args.insert(args.begin(), "hrdos");
    before_ = static_cast<std::int32_t>(std::time(nullptr));
    RunResult r = RunProgram(args, Work(""), env_, fileSizeLimit);
    after_ = static_cast<std::int32_t>(std::time(nullptr));
    return r;
  }

  // The file must be `start` followed by these punches made during the last
  // run, with a new header.
  void ExpectPunches(const std::string& path, const std::string& header, const std::string& start,
                     const std::vector<std::pair<std::string, std::uint8_t>>& punches) {
    const std::string actual = ReadFile(path);
    std::string expected = header + start.substr(8);
    for (const auto& [project, kind] : punches) {
      const std::size_t timeAt = expected.size() + 6 + 12 + 1 + project.size();
      ASSERT_GE(actual.size(), timeAt + 4) << ToHex(actual);
      const std::int32_t time = TimeAt(actual, timeAt);
      EXPECT_GE(time, before_);
      EXPECT_LE(time, after_);
      expected += Punch(project, time, kind);
    }
    EXPECT_EQ(ToHex(actual), ToHex(expected));
  }

  test::TempDir dir_;
  std::map<std::string, std::string> env_;
  std::int32_t before_ = 0, after_ = 0;
};

TEST_F(HrdosTest, MissingDatabaseFileOfTheCommandLine) {
  RunResult r = Run({"-db", "x.hrd", "-status"});
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, "Error: Database file x.hrd does not exist.\n");
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_FALSE(test::FileExists(Work("x.hrd")));
}

TEST_F(HrdosTest, WrongArgumentsShowTheUsageBeforeTheWindowsTest) {
  const std::vector<std::string> wrong[] = {
      {}, {"Alpha", "Beta"}, {"-DB", "x.hrd", "-status"}, {"-db", "x.hrd", "-out", "x"}, {""}};
  for (bool windows : {false, true}) {
    if (windows) env_["windir"] = "C:\\WINDOWS";
    for (const auto& args : wrong) {
      SCOPED_TRACE(::testing::PrintToString(args));
      RunResult r = Run(args);
      EXPECT_EQ(r.out, kBanner);
      EXPECT_EQ(r.err, kUsage);
      EXPECT_EQ(r.exitCode, 255);
    }
  }
  // The usage names the program as it was called.
  RunResult r = RunProgram({"/opt/x/hrdos"}, Work(""), env_);
  EXPECT_EQ(r.err,
            "Usage: /opt/x/hrdos [-db database] projectname\n"
            "       /opt/x/hrdos [-db database] \"project name\"\n"
            "       /opt/x/hrdos [-db database] -out\n"
            "       /opt/x/hrdos [-db database] -status\n");
}

TEST_F(HrdosTest, RefusesToRunWhereWindirIsSet) {
  const std::string start = Header(1) + Punch("Beta", 1000, 1);
  WriteFile(Work("db.hrd"), start);
  WriteFile(Work("hrlog.ini"), "[Database]\nFilename=db.hrd\n");
  for (const char* windir : {"C:\\WINDOWS", ""}) {
    env_["windir"] = windir;
    for (const auto& args :
         {std::vector<std::string>{"-db", "db.hrd", "-status"}, std::vector<std::string>{"-out"}}) {
      RunResult r = Run(args);
      EXPECT_EQ(r.out, kBanner);
      EXPECT_EQ(r.err, kWindows);
      EXPECT_EQ(r.exitCode, 255);
    }
  }
  EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(start));
}

TEST_F(HrdosTest, RefusesToRunWhileTheMainProgramRuns) {
  const std::string start = Header(1) + Punch("Beta", 1000, 1);
  WriteFile(Work("db.hrd"), start);
  WriteFile(Work("hrlog.ini"), "[Database]\nFilename=db.hrd\n");
  test::ScopedEnv runtime("XDG_RUNTIME_DIR", Dir("run").c_str());
  platform::ChannelServer mainWindow;
  ASSERT_EQ(mainWindow.Listen(), platform::ChannelServer::ListenResult::kListening);
  for (const auto& args : {std::vector<std::string>{"-db", "db.hrd", "-status"},
                           std::vector<std::string>{"Alpha"}, std::vector<std::string>{"-out"}}) {
    RunResult r = Run(args);
    EXPECT_EQ(r.out, kBanner);
    EXPECT_EQ(r.err,
              "Error: Chronotallyware is running.  Use HRLOG.EXE to punch in or out while it\n"
              "       runs.\n");
    EXPECT_EQ(r.exitCode, 255);
  }
  // Wrong arguments still get the usage first.
  EXPECT_EQ(Run({"a", "b"}).err, kUsage);
  EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(start));

  mainWindow.Close();
  RunResult r = Run({"-status"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\nStatus: Beta active.\n");
}

TEST_F(HrdosTest, StatusFollowsTheHeaderAndTheLastRecord) {
  const std::pair<std::string, std::string> cases[] = {
      {Header(0), "Status: no projects active.\n"},
      {Header(0) + Punch("Beta", 1000, 1), "Status: no projects active.\n"},
      {Header(1), "Status: no projects active.\n"},
      {Header(1) + Punch("Beta", 1000, 1), "Status: Beta active.\n"},
      {Header(1) + Punch("Beta", 1000, 1) + Punch("Beta", 2000, 0),
       "Status: no projects active.\n"},
      {Header(2) + Punch("Beta", 1000, 1), "Status: no projects active.\n"},
      {Header(1) + Punch("Beta", 1000, 2), "Status: Beta active.\n"},
      {Header(1, 0x13) + Punch("Beta", 1000, 1), "Status: Beta active.\n"},
      // A record cut short by a crash does not count.
      {Header(1) + Punch("Alpha", 1000, 1) + Punch("Beta", 2000, 0).substr(0, 24),
       "Status: Alpha active.\n"},
      // Nor do lengths that run past the end of the file.
      {Header(1) + Punch("Alpha", 1000, 1) + Hex("FF FF 00 00 FF FF") + "TimeDBObject",
       "Status: Alpha active.\n"},
      {Header(1) + Punch("Alpha", 1000, 1) + Hex("01 80 FF FF FF") + "Beta",
       "Status: Alpha active.\n"},
  };
  for (const auto& [bytes, status] : cases) {
    SCOPED_TRACE(ToHex(bytes));
    WriteFile(Work("db.hrd"), bytes);
    RunResult r = Run({"-db", "db.hrd", "-StatusX"});
    EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\n" + status);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(bytes));
  }
}

TEST_F(HrdosTest, CommandsWhilePunchedInToBeta) {
  struct Case {
    std::string command;
    std::string output;  // after the database line
    std::vector<std::pair<std::string, std::uint8_t>> punches;
    std::uint8_t punchedIn;
  };
  const Case cases[] = {
      {"-out",
       "Previously active project: Beta\nNo projects currently active.\n",
       {{"Beta", 0}},
       0},
      {"-Out",
       "Previously active project: Beta\nNo projects currently active.\n",
       {{"Beta", 0}},
       0},
      {"-outlook",
       "Previously active project: Beta\nNo projects currently active.\n",
       {{"Beta", 0}},
       0},
      {"Alpha", "Previously active project: Beta\nAlpha active.\n", {{"Beta", 0}, {"Alpha", 1}}, 1},
      {"-stat", "Previously active project: Beta\n-stat active.\n", {{"Beta", 0}, {"-stat", 1}}, 1},
      {"Project X",
       "Previously active project: Beta\nProject X active.\n",
       {{"Beta", 0}, {"Project X", 1}},
       1},
  };
  const std::string start = Header(1) + Punch("Beta", 1000, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    WriteFile(Work("db.hrd"), start);
    RunResult r = Run({"-db", "db.hrd", c.command});
    EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\n" + c.output);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    ExpectPunches(Work("db.hrd"), Header(c.punchedIn), start, c.punches);
  }
}

TEST_F(HrdosTest, CommandsWhilePunchedOut) {
  const std::string start = Header(0) + Punch("Beta", 1000, 1) + Punch("Beta", 2000, 0);
  WriteFile(Work("db.hrd"), start);
  RunResult r = Run({"-db", "db.hrd", "-out"});
  EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\nNo projects currently active.\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(start));

  r = Run({"-db", "db.hrd", "Alpha"});
  EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\nAlpha active.\n");
  EXPECT_EQ(r.exitCode, 0);
  ExpectPunches(Work("db.hrd"), Header(1), start, {{"Alpha", 1}});
}

TEST_F(HrdosTest, HeaderSaysInButTheLastRecordIsOut) {
  // The stale header byte is not written back until the next punch.
  const std::string start = Header(1) + Punch("Beta", 1000, 1) + Punch("Beta", 2000, 0);
  WriteFile(Work("db.hrd"), start);
  RunResult r = Run({"-db", "db.hrd", "-out"});
  EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\nNo projects currently active.\n");
  EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(start));
  r = Run({"-db", "db.hrd", "Alpha"});
  EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\nAlpha active.\n");
  ExpectPunches(Work("db.hrd"), Header(1), start, {{"Alpha", 1}});
}

TEST_F(HrdosTest, OlderFormatIsRefusedUnchanged) {
  const std::string start = Header(1, 0x11) + Punch("Beta", 1000, 1);
  WriteFile(Work("db.hrd"), start);
  for (const char* command : {"-status", "-out", "Alpha"}) {
    RunResult r = Run({"-db", "db.hrd", command});
    EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\n");
    EXPECT_EQ(r.err, kOldVersion);
    EXPECT_EQ(r.exitCode, 255);
  }
  EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(start));
}

TEST_F(HrdosTest, PunchThatCannotBeStored) {
  const std::string start = Header(1) + Punch("Beta", 1000, 1);
  WriteFile(Work("db.hrd"), start);
  // Writes past the present end fail part way, as on a full disk.
  RunResult r = Run({"-db", "db.hrd", "-out"}, start.size());
  EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\nPreviously active project: Beta\n");
  EXPECT_EQ(r.err, "Error opening database file\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(start));

  r = Run({"-db", "db.hrd", "Alpha"}, start.size());
  EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\nPreviously active project: Beta\n");
  EXPECT_EQ(r.err, "Error opening database file\nError opening database file\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(start));

  // A folder is no database: nothing can be opened for writing.
  ::mkdir(Work("folder.hrd").c_str(), 0700);
  r = Run({"-db", "folder.hrd", "Alpha"});
  EXPECT_EQ(r.out, kBanner + "Using Database: folder.hrd\n");
  EXPECT_EQ(r.err, "Error opening database file\n");
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(HrdosTest, SettingsFileSearchOrder) {
  // Where settings files lie, and which database each names.
  struct Place {
    std::string file;
    std::string database;
  };
  const Place places[] = {{Work("hrlog.ini"), "cwd.hrd"},
                          {Dir("bin1/HRLOG.INI"), "bin1.hrd"},
                          {Dir("bin2/hrlog.ini"), "bin2.hrd"},
                          {SettingsDir() + "/HRLOG.INI", "settings.hrd"}};
  for (const Place& p : places) {
    WriteFile(p.file, "[Database]\r\nFilename=" + p.database + "\r\n");
  }
  for (const Place& p : places) {
    SCOPED_TRACE(p.file);
    RunResult r = Run({"-status"});
    EXPECT_EQ(r.out, kBanner + "Using Database: " + p.database + "\nStatus: no projects active.\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    // A database the settings name is created with a fresh header.
    EXPECT_EQ(ToHex(ReadFile(Work(p.database))), ToHex(Header(0)));
    ::unlink(p.file.c_str());
  }
  RunResult r = Run({"-status"});
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, kNoSettings);
  EXPECT_EQ(r.exitCode, 255);
}

TEST_F(HrdosTest, SettingsFileNamesInAnyLetterCase) {
  WriteFile(SettingsDir() + "/HrLog.Ini", "[Database]\nFilename=" + Work("db.hrd") + "\n");
  env_.erase("XDG_CONFIG_HOME");  // the settings directory under HOME
  ::mkdir(Dir("home/.config").c_str(), 0700);
  ::rename(Dir("config/chronotallyware").c_str(), Dir("home/.config/chronotallyware").c_str());
  RunResult r = Run({"Alpha"});
  EXPECT_EQ(r.out, kBanner + "Using Database: " + Work("db.hrd") + "\nAlpha active.\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitCode, 0);
  ExpectPunches(Work("db.hrd"), Header(1), Header(0), {{"Alpha", 1}});
}

TEST_F(HrdosTest, SettingsFileWithoutDatabaseName) {
  for (const char* text :
       {"[Database]\nfilename=db.hrd\n", "[Database]\n[Options]\nFilename=db.hrd\n",
        "[Database]\r\nFilename=\r\n", ""}) {
    WriteFile(Dir("bin2/hrlog.ini"), text);
    RunResult r = Run({"-status"});
    EXPECT_EQ(r.out, kBanner);
    EXPECT_EQ(r.err, kNoDatabaseName);
    EXPECT_EQ(r.exitCode, 255);
  }
  EXPECT_FALSE(test::FileExists(Work("db.hrd")));
}

TEST_F(HrdosTest, SettingsFileThatCannotBeOpened) {
  WriteFile(Dir("bin1/hrlog.ini"), "[Database]\nFilename=db.hrd\n");
  ::chmod(Dir("bin1/hrlog.ini").c_str(), 0);
  if (::access(Dir("bin1/hrlog.ini").c_str(), R_OK) == 0) GTEST_SKIP() << "runs with root rights";
  env_["PATH"] = "../bin1";  // a relative folder is shown as a full path
  RunResult r = Run({"-status"});
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, "Error: Cannot open " + Work("../bin1/hrlog.ini") + "\n");
  EXPECT_EQ(r.exitCode, 255);
}

TEST_F(HrdosTest, FifoInPlaceOfAFileIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(Work("fifo.hrd").c_str(), 0600), 0);
  RunResult punch = Run({"-db", "fifo.hrd", "Alpha"});
  EXPECT_EQ(punch.out, kBanner + "Using Database: fifo.hrd\n");
  EXPECT_EQ(punch.err, "Error opening database file\n");
  EXPECT_EQ(punch.exitCode, 0);
  struct stat st;
  ASSERT_EQ(::stat(Work("fifo.hrd").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  ASSERT_EQ(::mkfifo(Dir("bin1/hrlog.ini").c_str(), 0600), 0);
  RunResult r = Run({"-status"});
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, "Error: Cannot open " + Dir("bin1/hrlog.ini") + "\n");
  EXPECT_EQ(r.exitCode, 255);
}

TEST_F(HrdosTest, FindsTheMainProgramWhereverItListens) {
  const std::string start = Header(1) + Punch("Beta", 1000, 1);
  WriteFile(Work("db.hrd"), start);
  const std::string userRun = "/run/user/" + std::to_string(::geteuid());
  if (platform::ChooseRuntimeDirectory(nullptr, userRun, "/h") !=
      "/h/.cache/chronotallyware/runtime") {
    GTEST_SKIP() << "this user's /run/user folder is the real one";
  }
  // The main program started without XDG_RUNTIME_DIR listens under home;
  // hrdos is run with a runtime directory of its own, as from another session.
  test::ScopedEnv home("HOME", Dir("home").c_str());
  test::ScopedEnv unset("XDG_RUNTIME_DIR", nullptr);
  platform::ChannelServer mainWindow;
  ASSERT_EQ(mainWindow.Listen(), platform::ChannelServer::ListenResult::kListening);
  for (const bool withVariable : {true, false}) {
    SCOPED_TRACE(withVariable);
    if (!withVariable) env_.erase("XDG_RUNTIME_DIR");
    RunResult r = Run({"-db", "db.hrd", "Alpha"});
    EXPECT_EQ(r.err,
              "Error: Chronotallyware is running.  Use HRLOG.EXE to punch in or out while it\n"
              "       runs.\n");
    EXPECT_EQ(r.exitCode, 255);
  }
  EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(start));
}

}  // namespace
}  // namespace hr
