// Runs the built hrdos in a temporary folder with an environment of its own
// and checks its output, its exit code and the database bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "database/time_database.h"
#include "dostool/hrdos.h"
#include "platform/channel.h"
#include "platform/file_identity.h"
#include "platform/paths.h"
#include "platform/unique_fd.h"
#include "support/archive_bytes.h"
#include "support/program.h"
#include "support/test_support.h"

namespace hr {
namespace {

using test::Hex;
using test::Punch;
using test::ReadFile;
using test::ToHex;
using test::WriteFile;
using RunResult = test::ProgramRun;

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
    "       Open it in Chronotallyware (hrlog) to convert it into the latest\n"
    "       format before using hrdos.\n";
const std::string kUsage =
    "Usage: hrdos [-db database] projectname\n"
    "       hrdos [-db database] \"project name\"\n"
    "       hrdos [-db database] -out\n"
    "       hrdos [-db database] -status\n";

// Version 0x12 is the format hrdos writes; tests pass 0x11 for one it refuses and 0x13 for one it
// still reads.
std::string Header(std::uint8_t punchedIn, std::uint8_t version = 0x12) {
  return test::DbHeader(punchedIn, version);
}

std::int32_t TimeAt(const std::string& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  // The lowest byte comes first in the file, so the loop starts at the highest: the bytes 01 02 00
  // 00 give 0x0201, which is 513. The cast keeps a byte of 0x80 or more from being widened as a
  // negative number. The caller makes sure that four bytes are there.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return static_cast<std::int32_t>(v);
}

// Gives each test a temporary folder tree that stands in for the user's home, settings, PATH and
// runtime directories, so a run meets neither the real settings nor a real main program. Tests lay
// out files, change env_ where needed, call Run() and compare output, exit code and database
// bytes.
class HrdosTest : public ::testing::Test {
 protected:
  HrdosTest() {
    for (const char* d :
         {"work", "home", "config", "config/chronotallyware", "bin1", "bin2", "run"}) {
      ::mkdir(dir_.File(d).c_str(), 0700);
    }
    // A run sees these variables and no others. bin1 stands before bin2 in PATH, which the
    // settings search relies on, and windir is absent until a test adds it.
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

  // Runs hrdos in the work folder with exactly the variables of env_.
  // With `fileSizeLimit`, writes beyond that size fail, as on a full disk.
  RunResult Run(std::vector<std::string> args, std::optional<rlim_t> fileSizeLimit = {},
                const std::string& program = "hrdos") {
    // The first argument is what the program sees as its own name, apart from the path that is
    // started, so a test can vary the name in the usage text.
    args.insert(args.begin(), program);
    test::ProgramSpec launch;
    launch.path = HRDOS_PATH;
    launch.args = args;
    launch.cwd = Work("");
    launch.env.emplace();
    for (const auto& [name, value] : env_) launch.env->push_back(name + "=" + value);
    launch.fileSizeLimit = fileSizeLimit;
    // The punch gets its time from the clock during the run, so the two readings around it give
    // the range, in whole seconds, that ExpectPunches allows.
    before_ = static_cast<std::int32_t>(std::time(nullptr));
    RunResult r = test::RunProgram(launch);
    after_ = static_cast<std::int32_t>(std::time(nullptr));
    return r;
  }

  // The file must be `start` followed by these punches made during the last
  // run, with a new header.
  void ExpectPunches(const std::string& path, const std::string& header, const std::string& start,
                     const std::vector<std::pair<std::string, std::uint8_t>>& punches) {
    const std::string actual = ReadFile(path);
    // The header is the first 8 bytes; it is replaced because a punch rewrites it, while the old
    // records must stay byte for byte.
    std::string expected = header + start.substr(8);
    for (const auto& [project, kind] : punches) {
      // A record is 6 bytes, the 12 letters of the class name, one length byte, the project name
      // and then the time. For "Alpha" after a file of 38 bytes the time lies at 38 + 6 + 12 + 1 +
      // 5 = 62. The single length byte holds for the short names used here.
      const std::size_t timeAt = expected.size() + 6 + 12 + 1 + project.size();
      // Stops before TimeAt() would read past the end of a file that is too short.
      ASSERT_GE(actual.size(), timeAt + 4) << ToHex(actual);
      const std::int32_t time = TimeAt(actual, timeAt);
      EXPECT_GE(time, before_);
      EXPECT_LE(time, after_);
      // The time found in the file goes into the expected bytes, having passed the range check, so
      // the rest can be compared exactly and one record too many is noticed as well.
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
  // The second pass has windir set and must give the same text, which shows that the arguments are
  // checked before the environment. The variable stays set for the run after the loop.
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
  RunResult r = Run({}, std::nullopt, "/opt/x/hrdos");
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
      SCOPED_TRACE(::testing::PrintToString(args));
      RunResult r = Run(args);
      EXPECT_EQ(r.out, kBanner);
      EXPECT_EQ(r.err, kWindows);
      EXPECT_EQ(r.exitCode, 255);
    }
  }
  EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(start));
}

const std::string kMainProgramRuns =
    "Error: Chronotallyware is running.  Use hrlog to punch in or out while it\n"
    "       runs.\n";

// A main window on a thread of its own that answers every database query
// with `open` (none: it cannot tell) until it goes.
class AnsweringMainWindow {
 public:
  explicit AnsweringMainWindow(std::optional<file::FileIdentity> open) : open_(open) {
    EXPECT_EQ(server_.Listen(), platform::ChannelServer::ListenResult::kListening);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd pfd{server_.Fd(), POLLIN, 0};
        platform::ChannelServer::Message message;
        if (::poll(&pfd, 1, 20) == 1 && server_.Receive(message)) {
          EXPECT_EQ(message.number, platform::kDatabaseQueryMessage);
          platform::ChannelServer::ReplyDatabase(message, open_);
        }
      }
    });
  }
  ~AnsweringMainWindow() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::optional<file::FileIdentity> open_;
  platform::ChannelServer server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Only the file the main program has open is refused, under any of its
// names; a main program that cannot tell which it has keeps every file.
TEST_F(HrdosTest, RefusesTheDatabaseTheMainProgramHasOpen) {
  const std::string start = Header(1) + Punch("Beta", 1000, 1);
  WriteFile(Work("db.hrd"), start);
  WriteFile(Work("other.hrd"), Header(0));
  ASSERT_EQ(::link(Work("db.hrd").c_str(), Work("link.hrd").c_str()), 0);
  ASSERT_EQ(::symlink("db.hrd", Work("symlink.hrd").c_str()), 0);
  WriteFile(Work("hrlog.ini"), "[Database]\nFilename=db.hrd\n");
  test::ScopedEnv runtime("XDG_RUNTIME_DIR", Dir("run").c_str());
  using Args = std::vector<std::string>;
  const struct {
    bool tells;  // the main program tells which file it has open: db.hrd
    Args args;
    bool refused;
  } cases[] = {
      {true, {"-db", "db.hrd", "-status"}, true},
      {true, {"-db", "./db.hrd", "Alpha"}, true},
      {true, {"-db", Work("db.hrd"), "-out"}, true},
      {true, {"-db", "link.hrd", "-status"}, true},
      {true, {"-db", "symlink.hrd", "-status"}, true},
      {true, {"-out"}, true},  // the settings name it
      {true, {"-db", "other.hrd", "-status"}, false},
      {false, {"-db", "other.hrd", "-status"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + (c.tells ? "" : ", cannot tell"));
    AnsweringMainWindow mainWindow(c.tells ? file::IdentityOfPath(Work("db.hrd")) : std::nullopt);
    RunResult r = Run(c.args);
    if (c.refused) {
      EXPECT_EQ(r.out, kBanner);
      EXPECT_EQ(r.err, kMainProgramRuns);
      EXPECT_EQ(r.exitCode, 255);
    } else {
      EXPECT_EQ(r.out, kBanner + "Using Database: other.hrd\nStatus: no projects active.\n");
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.exitCode, 0);
    }
  }
  {
    // Wrong arguments still get the usage first.
    AnsweringMainWindow mainWindow(file::IdentityOfPath(Work("db.hrd")));
    EXPECT_EQ(Run({"a", "b"}).err, kUsage);
  }
  EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(start));

  RunResult r = Run({"-status"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\nStatus: Beta active.\n");
}

TEST_F(HrdosTest, StatusFollowsTheHeaderAndTheLastRecord) {
  // Each case is a whole file and the state it must show. A kind of 2 counts as a punch in just as
  // 1 does. The record cut to 24 bytes has its 23 bytes up to the end of "Beta" and one of the
  // four time bytes, so the one before it decides.
  const std::pair<std::string, std::string> cases[] = {
      {Header(0), "Status: no projects active.\n"},
      // The last record decides; the header byte is a hint that a run killed
      // between its two writes leaves stale either way.
      {Header(0) + Punch("Beta", 1000, 1), "Status: Beta active.\n"},
      {Header(1), "Status: no projects active.\n"},
      {Header(1) + Punch("Beta", 1000, 1), "Status: Beta active.\n"},
      {Header(1) + Punch("Beta", 1000, 1) + Punch("Beta", 2000, 0),
       "Status: no projects active.\n"},
      {Header(2) + Punch("Beta", 1000, 1), "Status: Beta active.\n"},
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
    // Asking for the status writes nothing, even where the header disagrees with the records or
    // the end of the file is damaged.
    EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(bytes));
  }
}

TEST_F(HrdosTest, CommandsWhilePunchedInToBeta) {
  struct Case {
    std::string command;
    std::string output;  // after the database line
    // In the order written: a switch closes Beta before it opens the new project.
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
  // Nothing is open, so no second Out is added; the next run can go on from the same `start`.
  EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(start));

  r = Run({"-db", "db.hrd", "Alpha"});
  EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\nAlpha active.\n");
  EXPECT_EQ(r.exitCode, 0);
  ExpectPunches(Work("db.hrd"), Header(1), start, {{"Alpha", 1}});
}

// A database of the older program holds "Café “old”" in Windows-1252; typed
// in a UTF-8 terminal it is that project, and the output reads it in UTF-8.
TEST_F(HrdosTest, ANameTypedInUtf8KeepsTheStoredSpelling) {
  // One name in two encodings: é is the byte E9 here and C3 A9 below, and each quotation mark is
  // one byte here and three below. A plain byte comparison would take them for two projects.
  const std::string old = "Caf\xE9 \x93old\x94";
  const std::string typed = "Caf\xC3\xA9 \xE2\x80\x9Cold\xE2\x80\x9D";
  // In the last case only "Café" is stored, which is not the whole name, so nothing is matched and
  // the new project is written as typed.
  const struct {
    std::string start;
    std::string stored;
  } cases[] = {
      {Header(0) + Punch(old, 1000, 1) + Punch(old, 2000, 0), old},
      // Where the file has the UTF-8 spelling too, that is the one typed.
      {Header(0) + Punch(old, 1000, 1) + Punch(old, 2000, 0) + Punch(typed, 3000, 1) +
           Punch(typed, 4000, 0),
       typed},
      {Header(0) + Punch("Caf\xE9", 1000, 1) + Punch("Caf\xE9", 2000, 0), typed},
  };
  for (const auto& c : cases) {
    WriteFile(Work("db.hrd"), c.start);
    RunResult r = Run({"-db", "db.hrd", typed});
    EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\n" + typed + " active.\n");
    EXPECT_EQ(r.exitCode, 0);
    ExpectPunches(Work("db.hrd"), Header(1), c.start, {{c.stored, 1}});
    r = Run({"-db", "db.hrd", "-status"});
    EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\nStatus: " + typed + " active.\n");
  }
}

// A punch in later than the clock (a clock set back since): the punch out
// goes in at the punch in's time, with a notice, not before it.
TEST_F(HrdosTest, AClockSetBackStoresNoPunchOutBeforeItsPunchIn) {
  const std::int32_t later = 2'000'000'000;
  const std::string start = Header(1) + Punch("Beta", later, 1);
  WriteFile(Work("db.hrd"), start);
  const RunResult r = Run({"-db", "db.hrd", "-out"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find("the punch out is stored at the time of the punch in"), std::string::npos)
      << r.err;
  EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(Header(0) + start.substr(8) +
                                                   Punch("Beta", later, 0)));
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
  // The status is refused too, although it would only read. The database line is already printed
  // by then, since the version stands in the file itself.
  for (const char* command : {"-status", "-out", "Alpha"}) {
    SCOPED_TRACE(command);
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
  // A punch that is not stored gives a message but exit code 0; 255 goes with runs that are
  // refused.
  EXPECT_EQ(r.err, "Error opening database file\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(start));

  r = Run({"-db", "db.hrd", "Alpha"}, start.size());
  EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\nPreviously active project: Beta\n");
  EXPECT_EQ(r.err, "Error opening database file\n");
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
  // All four files exist at first, and the loop below removes the one just used. Each run thus
  // proves that its file wins over all that are left: current folder, then PATH from left to
  // right, then the settings directory.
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
  // The four texts: a key in lower case, the key under the wrong section, an empty value and an
  // empty file. The name "db.hrd" in the first two must not be picked up, which the last check
  // confirms.
  for (const char* text :
       {"[Database]\nfilename=db.hrd\n", "[Database]\n[Options]\nFilename=db.hrd\n",
        "[Database]\r\nFilename=\r\n", ""}) {
    SCOPED_TRACE(text);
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
  // A process with root rights can read the file in spite of its mode, so the case could not
  // arise.
  if (::access(Dir("bin1/hrlog.ini").c_str(), R_OK) == 0) GTEST_SKIP() << "runs with root rights";
  env_["PATH"] = "../bin1";  // a relative folder is shown as a full path
  RunResult r = Run({"-status"});
  EXPECT_EQ(r.out, kBanner);
  // The path is put behind the current folder without resolving the "..", so it reads
  // work/../bin1/hrlog.ini.
  EXPECT_EQ(r.err, "Error: Cannot open " + Work("../bin1/hrlog.ini") + "\n");
  EXPECT_EQ(r.exitCode, 255);
}

// A file-size limit fails the punch part-way; the limit's signal must not
// end the run before the half record is taken back, or it would hide every
// later punch.
TEST_F(HrdosTest, FileSizeLimitLeavesTheFileWhole) {
  const std::string start = Header(1) + Punch("Alpha", 1000, 1);
  // 8 bytes of header and 30 for the record of "Alpha", which takes 25 besides the name.
  ASSERT_EQ(start.size(), 38u);
  WriteFile(Work("f.hrd"), start);
  // Switching to Beta first writes the Out of Alpha, another 30 bytes up to 68. A limit of 58 lets
  // 20 of them through, so a part of a record has really been written and must be removed again.
  RunResult r = Run({"-db", "f.hrd", "Beta"}, /*fileSizeLimit=*/58);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "Error opening database file\n");
  EXPECT_EQ(ToHex(ReadFile(Work("f.hrd"))), ToHex(start));
  r = Run({"-db", "f.hrd", "Gamma"});
  EXPECT_EQ(r.out,
            kBanner + "Using Database: f.hrd\nPreviously active project: Alpha\nGamma active.\n");
  EXPECT_EQ(Run({"-db", "f.hrd", "-status"}).out,
            kBanner + "Using Database: f.hrd\nStatus: Gamma active.\n");
}

// A switch is one act: wherever the limit cuts the punch out, the In is
// written only behind a stored Out, and a run that stored no Out leaves the
// old project active.
TEST_F(HrdosTest, SwitchUnderAFileSizeLimitNeverLeavesInAfterIn) {
  const std::string project(150, 'p');
  const std::string start = Header(1) + Punch(project, 1000, 1);
  ASSERT_EQ(start.size(), 183u);
  const std::size_t inEnd = start.size() + Punch(project, 0, 0).size() + Punch("X", 0, 1).size();
  const std::string previously =
      kBanner + "Using Database: f.hrd\nPreviously active project: " + project + "\n";
  for (std::size_t limit = start.size(); limit <= inEnd; ++limit) {
    SCOPED_TRACE("file size limit " + std::to_string(limit));
    WriteFile(Work("f.hrd"), start);
    const RunResult r = Run({"-db", "f.hrd", "X"}, limit);
    EXPECT_EQ(r.exitCode, 0);
    const std::string bytes = ReadFile(Work("f.hrd"));
    if (limit < inEnd) {
      // One write for both records: neither is stored, the old project runs.
      EXPECT_EQ(r.out, previously);
      EXPECT_EQ(r.err, "Error opening database file\n");
      EXPECT_EQ(ToHex(bytes), ToHex(start));
      EXPECT_EQ(Run({"-db", "f.hrd", "-status"}).out,
                kBanner + "Using Database: f.hrd\nStatus: " + project + " active.\n");
    } else {
      EXPECT_EQ(r.out, previously + "X active.\n");
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(bytes.size(), inEnd);
    }
    // In and Out alternate, whatever was stored.
    TimeDatabase reader;
    reader.SetFileName(Work("f.hrd"));
    ASSERT_TRUE(reader.LoadRecords());
    for (std::size_t i = 0; i < reader.Records().size(); ++i) {
      EXPECT_EQ(reader.Records()[i].IsPunchIn(), i % 2 == 0) << i;
    }
  }
}

// A run killed after each write of its punches: the next runs see the
// state of the last record and can go on punching.
TEST_F(HrdosTest, KilledRunsLeaveTheLastRecordsState) {
  // The forked child calls RunHrdos() itself instead of going through Run(), so it uses the
  // variables of this process and not env_. For the same reason the database is given by its full
  // path below.
  test::ScopedEnv runtime("XDG_RUNTIME_DIR", Dir("run").c_str());
  test::ScopedEnv windir("windir", nullptr);
  for (const char* command : {"Alpha", "-out"}) {
    for (int killAfter = 1; killAfter <= 4; ++killAfter) {
      SCOPED_TRACE(std::string(command) + ", killed after write " + std::to_string(killAfter));
      WriteFile(Work("db.hrd"), Header(1) + Punch("Beta", 1000, 1));
      const pid_t pid = ::fork();
      if (pid == 0) {
        int writes = 0;
        SetAppendWriteHookForTesting([&](int) {
          // _exit ends the child between two writes without running destructors or flushing, which
          // is what a kill leaves behind, and without touching the parent's temporary folder.
          if (++writes == killAfter) ::_exit(0);
        });
        std::ostringstream out, err;
        dostool::RunHrdos({"hrdos", "-db", Work("db.hrd"), command}, out, err);
        ::_exit(0);
      }
      ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
      TimeDatabase reader;
      reader.SetFileName(Work("db.hrd"));
      ASSERT_TRUE(reader.LoadRecords());
      const TimeDBObject last = *reader.LastRecord();
      // The expected state comes from the file as the child left it, so the test does not need to
      // know which write belongs to which record.
      const std::string status = last.IsPunchIn() ? "Status: " + last.project + " active.\n"
                                                  : "Status: no projects active.\n";
      EXPECT_EQ(Run({"-db", "db.hrd", "-status"}).out,
                kBanner + "Using Database: db.hrd\n" + status);
      RunResult out = Run({"-db", "db.hrd", "-out"});
      // Only the end is compared, because a line about a previous project comes first when the
      // killed run left one open.
      EXPECT_EQ(out.out.ends_with("No projects currently active.\n"), true) << out.out;
      EXPECT_EQ(Run({"-db", "db.hrd", "-status"}).out,
                kBanner + "Using Database: db.hrd\nStatus: no projects active.\n");
    }
  }
}

// Other programs cannot take the database from the moment a run reads the
// state to its last write, so runs started together act one after another.
TEST_F(HrdosTest, TheLockIsHeldFromReadingTheStateToTheLastWrite) {
  test::ScopedEnv runtime("XDG_RUNTIME_DIR", Dir("run").c_str());
  test::ScopedEnv windir("windir", nullptr);
  WriteFile(Work("db.hrd"), Header(1) + Punch("Beta", 1000, 1));
  // One pipe reports each step of the child, the other holds the child there until the parent has
  // tried the lock.
  int toParent[2], toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    dostool::SetStepHookForTesting([&](const char* step) {
      // The first letter stands for the step; the child then blocks until one byte comes back, so
      // it is stopped at a known place with the lock in hand.
      const char c = step[0];
      char go;
      if (::write(toParent[1], &c, 1) != 1 || ::read(toChild[0], &go, 1) != 1) ::_exit(3);
    });
    std::ostringstream out, err;
    ::_exit(dostool::RunHrdos({"hrdos", "-db", Work("db.hrd"), "Alpha"}, out, err));
  }
  ::close(toParent[1]);
  ::close(toChild[0]);
  std::string steps;
  // Ends when the child exits and the last writing end of the pipe is closed, which is why the
  // parent closed its own copy above.
  for (char step; ::read(toParent[0], &step, 1) == 1;) {
    steps += step;
    // Meanwhile a run of another program waits: its state would be stale.
    UniqueFd other(::open(Work("db.hrd").c_str(), O_RDONLY | O_CLOEXEC));
    // A new open() has a lock of its own, so even a shared request fails while the child holds the
    // exclusive one; LOCK_NB makes it fail at once instead of waiting for a child that waits for
    // us.
    EXPECT_NE(::flock(other.Get(), LOCK_SH | LOCK_NB), 0) << "at step " << step;
    if (::write(toChild[1], "g", 1) != 1) break;
  }
  ::close(toParent[0]);
  ::close(toChild[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_EQ(steps, "sp");  // "state read", then "punched out" before the punch in
  RunResult r = Run({"-db", "db.hrd", "-status"});
  EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\nStatus: Alpha active.\n");
}

// Concurrent runs keep the punches in order: no In while in, no Out while
// out, every Out names the open project.
TEST_F(HrdosTest, ConcurrentRunsKeepTheInOutSequence) {
  WriteFile(Work("db.hrd"), Header(0));
  std::vector<pid_t> pids;
  for (int writer = 0; writer < 4; ++writer) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (int i = 0; i < 10; ++i) {
        // Each writer does ten runs: i = 2, 5 and 8 punch out and the other seven punch in to its
        // own project, P0 to P3. Any run can meet a state left by another writer.
        const std::string command = i % 3 == 2 ? "-out" : "P" + std::to_string(writer);
        // A failed check in a child would not reach the test's own result, so the child reports by
        // its exit code.
        if (Run({"-db", "db.hrd", command}).exitCode != 0) ::_exit(1);
      }
      ::_exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TimeDatabase reader;
  reader.SetFileName(Work("db.hrd"));
  ASSERT_TRUE(reader.LoadRecords());
  std::string open;
  for (const TimeDBObject& record : reader.Records()) {
    if (record.IsPunchIn()) {
      EXPECT_EQ(open, "") << "an In while in";
      open = record.project;
    } else {
      EXPECT_EQ(record.project, open) << "an Out that does not close the open project";
      open.clear();
    }
  }
  // The file also has to end with a complete record.
  EXPECT_EQ(reader.LastLoad().end, LoadEnd::kWhole);
}

// A database that exists but cannot be read is not a missing one: nothing
// is written over it, and no state is made up.
TEST_F(HrdosTest, UnreadableDatabaseIsLeftAsItIs) {
  const std::string start = Header(1) + Punch("Beta", 1000, 1);
  WriteFile(Work("db.hrd"), start);
  // Mode 0200 lets the owner write but not read, so a punch could be appended without knowing the
  // state; it must be refused instead.
  ASSERT_EQ(::chmod(Work("db.hrd").c_str(), 0200), 0);
  const int rc = test::AsUnprivileged(dir_.Path(), [&] {
    // Counts the commands that went wrong, so 0 means that each of the three gave the same message
    // and left with 0.
    int failures = 0;
    for (const char* command : {"Alpha", "-out", "-status"}) {
      RunResult r = Run({"-db", "db.hrd", command});
      failures += r.out != kBanner + "Using Database: db.hrd\n" ||
                  r.err != "Error opening database file\n" || r.exitCode != 0;
    }
    return failures;
  });
  EXPECT_EQ(rc, 0);
  ::chmod(Work("db.hrd").c_str(), 0600);
  EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(start));
}

// A read-only database still shows its state, and refuses punches.
TEST_F(HrdosTest, ReadOnlyDatabaseShowsItsStateAndRefusesPunches) {
  const std::string start = Header(1) + Punch("Beta", 1000, 1);
  WriteFile(Work("db.hrd"), start);
  ASSERT_EQ(::chmod(Work("db.hrd").c_str(), 0444), 0);
  const int rc = test::AsUnprivileged(dir_.Path(), [&] {
    RunResult status = Run({"-db", "db.hrd", "-status"});
    RunResult punch = Run({"-db", "db.hrd", "Alpha"});
    // The two checks share one number: 1 is a wrong status, 2 a missing refusal and 3 both.
    return (status.out != kBanner + "Using Database: db.hrd\nStatus: Beta active.\n") +
           (punch.err != "Error opening database file\n") * 2;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(start));
}

// An argument's control bytes are stored as blanks, so no name holds a line
// break or redraws the terminal that prints a report.
TEST_F(HrdosTest, ControlBytesOfTheNameAreStoredAsBlanks) {
  WriteFile(Work("db.hrd"), Header(0));
  // Three bytes are replaced, the escape, the line break and the delete, one blank for each, so
  // the name keeps its 9 characters. The last blank stays too, hence the two blanks before
  // "active".
  RunResult r = Run({"-db", "db.hrd", "A\x1b[2Jb\nc\x7F"});
  EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\nA [2Jb c  active.\n");
  TimeDatabase reader;
  reader.SetFileName(Work("db.hrd"));
  ASSERT_TRUE(reader.LoadRecords());
  ASSERT_EQ(reader.Records().size(), 1u);
  EXPECT_EQ(reader.Records()[0].project, "A [2Jb c ");
}

// A name longer than a record holds is stored cut; the run shows the name
// as stored, and the status shows the same.
TEST_F(HrdosTest, TheNamePrintedIsTheNameStored) {
  // 65535 is the largest length that 16 bits hold, so 4465 of the 70000 letters are dropped.
  const std::string name(70000, 'n');
  const std::string stored(65535, 'n');
  WriteFile(Work("db.hrd"), Header(0));
  RunResult r = Run({"-db", "db.hrd", name});
  EXPECT_EQ(r.out, kBanner + "Using Database: db.hrd\n" + stored + " active.\n");
  EXPECT_EQ(Run({"-db", "db.hrd", "-status"}).out,
            kBanner + "Using Database: db.hrd\nStatus: " + stored + " active.\n");
}

TEST_F(HrdosTest, FifoInPlaceOfAFileIsRefusedAtOnce) {
  // Opening a FIFO can block until another program opens its other end, so the run has to
  // recognise it without waiting.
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
  if (platform::ChooseRuntimeDirectory(nullptr, userRun, "/h") != "/h/chronotallyware/runtime") {
    GTEST_SKIP() << "this user's /run/user folder is the real one";
  }
  // The main program started without XDG_RUNTIME_DIR listens under home;
  // hrdos is run with a runtime directory of its own, as from another session.
  test::ScopedEnv home("HOME", Dir("home").c_str());
  test::ScopedEnv unset("XDG_RUNTIME_DIR", nullptr);
  test::ScopedEnv unsetCache("XDG_CACHE_HOME", nullptr);
  AnsweringMainWindow mainWindow(file::IdentityOfPath(Work("db.hrd")));
  for (const bool withVariable : {true, false}) {
    SCOPED_TRACE(withVariable);
    if (!withVariable) env_.erase("XDG_RUNTIME_DIR");
    RunResult r = Run({"-db", "db.hrd", "Alpha"});
    EXPECT_EQ(r.err, kMainProgramRuns);
    EXPECT_EQ(r.exitCode, 255);
  }
  EXPECT_EQ(ToHex(ReadFile(Work("db.hrd"))), ToHex(start));
}

}  // namespace
}  // namespace hr
