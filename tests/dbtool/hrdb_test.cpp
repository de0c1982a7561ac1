// hrdb and hrreport --db run as programs, in an environment of their own: a
// fixed zone, its own home, settings and runtime directory.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "database/time_database.h"
#include "dbtool/hrdb.h"
#include "platform/channel.h"
#include "support/archive_bytes.h"
#include "support/program.h"
#include "support/test_support.h"

namespace hr::test {
namespace {

// Other times are this one plus seconds: k0900 + 5400 is 10:30 the same day, k0900 + 86400 is
// 09:00 a day later. They stay within the December 2026 range that the report tests ask for.
constexpr std::int32_t k0900 = 1797757200;  // 2026-12-20T09:00:00Z

// Store lays a database down byte by byte, Run starts the program on it as a child process, and
// Records or ReadFile looks at what is left. Input is therefore not made by the database writer
// that the programs use, and a mistake there cannot cancel itself out.
class HrdbTest : public ::testing::Test {
 protected:
  // The folders have to exist before a program starts: Run uses cwd as the working folder and Env
  // points at the others. The runtime folder gets mode 0700 because the XDG rules want it open to
  // its owner alone.
  void SetUp() override {
    for (const char* d : {"home", "config/chronotallyware", "run", "cwd"}) {
      std::filesystem::create_directories(dir_.File(d));
    }
    ::chmod(dir_.File("run").c_str(), 0700);
  }

  // TZ=UTC makes the printed times end in +00:00, so expected text can be written out in full, and
  // LC_ALL=C keeps messages in one language. The paths follow dir_, so no user's own settings or
  // running program come into play.
  std::vector<std::string> Env() const {
    return {"TZ=UTC", "HOME=" + dir_.File("home"), "XDG_CONFIG_HOME=" + dir_.File("config"),
            "XDG_RUNTIME_DIR=" + dir_.File("run"), "PATH=/usr/bin:/bin", "LC_ALL=C"};
  }

  // The args leave out the program's name, which is put in front here as argv[0]. A fileSizeLimit
  // in bytes stands in for a disk that fills up; without one the launch carries no limit.
  ProgramRun Run(const char* program, const std::vector<std::string>& args,
                 std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    ProgramSpec launch;
    launch.fileSizeLimit = fileSizeLimit;
    launch.path = program;
    launch.cwd = dir_.File("cwd");
    launch.args = {program};
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    launch.env = Env();
    return RunProgram(launch);
  }
  ProgramRun Hrdb(const std::vector<std::string>& args) { return Run(HRDB_PATH, args); }

  // Sessions of (project, start, end) written as punches.
  struct S {
    std::string project;
    std::int32_t start, end;
    std::string comment = "";
  };
  // Each punch opens a batch of its own, so one session makes two records in two batches, as the
  // first test sees in check's output. The comment goes on the punch in, the punch out has none.
  // Sessions are written in the order given, unsorted and unchecked. Returns the full path.
  std::string Store(const std::string& name, const std::vector<S>& sessions) {
    std::string bytes = DbHeader();
    for (const S& s : sessions) {
      bytes += Punch(s.project, s.start, 1, s.comment) + Punch(s.project, s.end, 0);
    }
    WriteFile(dir_.File(name), bytes);
    return dir_.File(name);
  }

  // Reading back is a check too: a load that ends before the whole file is read fails the test.
  // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a value.
  std::vector<TimeDBObject> Records(const std::string& path) {
    TimeDatabase db;
    db.SetFileName(path);
    EXPECT_TRUE(db.LoadRecords());
    EXPECT_EQ(db.LastLoad().end, LoadEnd::kWhole);
    return db.Records();
  }

  // One line per record, such as "in Alpha 1797757200 note". An empty comment still leaves the
  // space before it, which is why expected texts have a blank ahead of the line break.
  static std::string Text(const std::vector<TimeDBObject>& records) {
    std::string text;
    for (const TimeDBObject& r : records) {
      text += (r.IsPunchIn() ? "in " : "out ") + r.project + " " + std::to_string(r.time) + " " +
              r.comment + "\n";
    }
    return text;
  }

  TempDir dir_;
};

// Three exit codes are told apart: 0 for a sound file, 1 for one that was read and has problems, 2
// for one that could not be opened.
TEST_F(HrdbTest, CheckGivesItsVerdictInTheExitCode) {
  const std::string clean = Store("clean.hrd", {{"A", k0900, k0900 + 60}});
  ProgramRun run = Hrdb({"check", clean});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Looked for inside the output, since the temporary folder's path stands before the file name.
  EXPECT_NE(run.out.find("clean.hrd: clean\nrecords 2, sessions 1, batches 2\n"
                         "first punch 2026-12-20T09:00:00+00:00, last punch "
                         "2026-12-20T09:01:00+00:00\n"),
            std::string::npos)
      << run.out;
  // Three bytes that form no record follow the last good one, so the damage begins exactly where
  // the clean file ended and its size is the expected offset.
  WriteFile(dir_.File("bad.hrd"), ReadFile(clean) + Hex("FF FF 00"));
  run = Hrdb({"check", "--json", dir_.File("bad.hrd")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("\"kind\": \"cut-tail\",\n      \"offset\": " +
                         std::to_string(ReadFile(clean).size())),
            std::string::npos)
      << run.out;
  run = Hrdb({"check", dir_.File("missing.hrd")});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("hrdb: " + dir_.File("missing.hrd") + ": cannot be opened"),
            std::string::npos);
}

// Without a FILE the settings name the database; when they cannot, hrdb
// says why in its own words.
TEST_F(HrdbTest, NoFileAndNoDatabaseInTheSettings) {
  // Run starts hrdb in cwd, so a file here is found as the one in the current folder.
  const std::string settings = dir_.File("cwd/HRLOG.INI");
  const std::string noFile = "hrdb: no FILE named, and ";
  struct Case {
    const char* settings;  // nullptr: no settings file
    std::string err;
  } cases[] = {
      {nullptr, noFile + "no HRLOG.INI found (in the current folder, on PATH or in the "
                         "settings folder) to name one\n"},
      {"[Options]\nX=1\n", noFile + settings + " names no database ([Database] Filename=)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    // Removed first, so that the nullptr case really runs without settings and no case inherits
    // the file of the one before.
    std::filesystem::remove(settings);
    if (c.settings) WriteFile(settings, c.settings);
    const ProgramRun run = Hrdb({"check"});
    EXPECT_EQ(run.exitCode, 2);
    // The whole of stderr is compared, so a second message or a changed ending fails as well.
    EXPECT_EQ(run.err, c.err);
  }
  // The counterpart: with a database named in the same settings file, the same command succeeds,
  // so the errors above came from the settings and not from the command.
  WriteFile(settings, "[Database]\nFilename=" + Store("named.hrd", {{"A", k0900, k0900 + 60}}) +
                          "\n");
  EXPECT_EQ(Hrdb({"check"}).exitCode, 0);
}

// Each wrong call must end with exit code 2 and a message that starts as listed. '--t' is taken as
// the beginning of a longer option and named as it was typed; an empty value for --untagged is
// refused rather than replaced by the default name.
TEST_F(HrdbTest, WrongCommandLinesGetGnuMessages) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "hrdb: missing command"},
      {{"frobnicate"}, "hrdb: unknown command 'frobnicate'"},
      {{"check", "--dry-run"}, "hrdb: option '--dry-run' is not for 'check'"},
      {{"import", "--from=toggl", "x"}, "hrdb: invalid argument 'toggl' for '--from'"},
      {{"export", "--t"}, "hrdb: option '--t' requires an argument"},
      {{"check", "--bogus"}, "hrdb: unrecognized option '--bogus'"},
      {{"import", "x"}, "hrdb: import needs --from"},
      {{"merge", "a.hrd"}, "hrdb: merge needs --into=FILE"},
      {{"repair"}, "hrdb: repair needs the FILE"},
      {{"import", "--from=timewarrior", "--untagged=", "x"},
       "hrdb: invalid argument '' for '--untagged'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ProgramRun run = Hrdb(c.args);
    EXPECT_EQ(run.exitCode, 2);
    // rfind from position 0 finds the text only at the very start, so what follows the message is
    // left open.
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
  }
  EXPECT_EQ(Hrdb({"--version"}).out, "hrdb (Chronotallyware) 1.2\n");
}

// Each case is repaired, then looked at from four sides: what repair said, the backup, the number
// of records left, and a fresh check that must find nothing more.
TEST_F(HrdbTest, RepairKeepsTheOriginalAndEveryRecoverableRecord) {
  // Alpha's two records share a batch, while Beta's punches each open their own. Beta therefore
  // begins with a batch start, where reading can pick up again after the damage put in front of
  // it.
  const std::string a = Punch("Alpha", k0900, 1, "note") + NextRecord("Alpha", k0900 + 60, 0);
  const std::string b = Punch("Beta", k0900 + 120, 1) + Punch("Beta", k0900 + 180, 0);
  // The header takes 8 bytes, so damage after Alpha's records lies at 8 + a.size(). The cut tail
  // keeps 21 bytes of a longer punch, which give no record and are dropped whole. The stale header
  // claims a punch in although the last record is a punch out. The two-byte file holds no record
  // and must still come out as a valid, empty database.
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t records;
    std::string said;
  } cases[] = {
      {"damage in the middle", DbHeader() + a + Hex("00 00 00") + b, 4,
       "dropped 3 bytes at offset " + std::to_string(8 + a.size())},
      {"cut tail", DbHeader() + a + b + Punch("Gamma", k0900 + 240, 1).substr(0, 21), 4,
       "dropped 21 bytes at offset " + std::to_string(8 + a.size() + b.size())},
      {"stale header", DbHeader(1) + a, 2, "header rewritten: the header says punched in"},
      {"header only a cut", Hex("12 00"), 0, "header rewritten"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps the backup's number at 1; a backup left by the case before
    // would already hold that name.
    std::filesystem::remove_all(dir_.File("m"));
    std::filesystem::create_directories(dir_.File("m"));
    const std::string path = dir_.File("m/work.hrd");
    WriteFile(path, c.bytes);
    const ProgramRun run = Hrdb({"repair", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("the original is kept as " + path + ".backup-1"), std::string::npos)
        << run.out;
    // The backup must be the damaged file byte for byte, since it is the way back if the repair
    // kept too little.
    EXPECT_EQ(ReadFile(path + ".backup-1"), c.bytes);
    EXPECT_EQ(Records(path).size(), c.records);
    EXPECT_EQ(Hrdb({"check", path}).exitCode, 0) << Hrdb({"check", path}).out;
  }
  // A sound file is left alone.
  const std::string sound = Store("sound.hrd", {{"A", k0900, k0900 + 60}});
  // Contents and the absence of a backup are both checked: a repair that rewrote a sound file to
  // the same bytes would show by its backup.
  const std::string before = ReadFile(sound);
  EXPECT_NE(Hrdb({"repair", sound}).out.find("nothing to repair"), std::string::npos);
  EXPECT_EQ(ReadFile(sound), before);
  EXPECT_FALSE(FileExists(sound + ".backup-1"));
}

// A flipped version byte names the other layout: check says so, and repair
// reads the records in the layout the whole file reads in, not as damage.
TEST_F(HrdbTest, RepairTakesTheLayoutTheWholeFileReadsIn) {
  const std::string a =
      Punch("Alpha", k0900, 1, "note") + NextRecord("Alpha", k0900 + 60, 0, "done");
  const std::string b = Punch("Beta", k0900 + 120, 1) + Punch("Beta", k0900 + 180, 0, "x");
  // A record in the layout without comments: the last argument leaves the comment field out
  // altogether, which differs from an empty comment. The start is either a batch start or a
  // reference to the class already named.
  const auto old = [](const std::string& start, std::string_view project, std::int32_t time,
                      std::uint8_t kind) {
    return start + RecordBody(project, time, kind, "", false);
  };
  // The same four punches as above, with Alpha's second record again inside the first one's batch,
  // so both layouts are tried on both ways a record can begin.
  const std::string oldRecords =
      old(BatchStart(), "Alpha", k0900, 1) + old(ClassRef(1), "Alpha", k0900 + 60, 0) +
      old(BatchStart(), "Beta", k0900 + 120, 1) + old(BatchStart(), "Beta", k0900 + 180, 0);
  // The times are k0900 plus 0, 60, 120 and 180 seconds. Had the comments been taken for damage or
  // lost with the layout, "note", "done" and "x" would be missing here.
  const std::string commented = "in Alpha 1797757200 note\nout Alpha 1797757260 done\n"
                                "in Beta 1797757320 \nout Beta 1797757380 x\n";
  struct Case {
    const char* name;
    std::string bytes;
    // False for the case with three stray bytes: its version byte is right, and ordinary damage
    // must not be reported as a wrong layout.
    bool layout;  // check names the layout as the problem
    std::string said, records;
  } cases[] = {
      {"0x12 read as 0x10", DbHeader(0, 0x10) + a + b, true, "in the layout with comments",
       commented},
      {"0x10 read as 0x12", DbHeader(0, 0x12) + oldRecords, true,
       "in the layout without comments",
       "in Alpha 1797757200 \nout Alpha 1797757260 \nin Beta 1797757320 \nout Beta 1797757380 \n"},
      {"damaged", DbHeader() + a + Hex("00 00 00") + b, false,
       "dropped 3 bytes at offset " + std::to_string(8 + a.size()), commented},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_.File("m"));
    std::filesystem::create_directories(dir_.File("m"));
    const std::string path = dir_.File("m/work.hrd");
    WriteFile(path, c.bytes);
    // Check has to come before repair, which replaces the file it would report on.
    const ProgramRun check = Hrdb({"check", path});
    EXPECT_EQ(check.exitCode, 1);
    // The problem is reported at offset 0, where the version byte stands. Comparing with c.layout
    // tests both directions: named when it is the problem, absent when it is not.
    EXPECT_EQ(check.out.find(path + ":0: layout: ") != std::string::npos, c.layout) << check.out;
    const ProgramRun run = Hrdb({"repair", path});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(path + ".backup-1"), c.bytes);
    // Whichever layout the records were read in, repair writes the one with comments; records from
    // the old layout get empty ones.
    EXPECT_EQ(ReadFile(path)[0], '\x12');
    EXPECT_EQ(Text(Records(path)), c.records);
    EXPECT_EQ(Hrdb({"check", path}).exitCode, 0) << Hrdb({"check", path}).out;
  }
}

// Repair, import and merge must all refuse while the main program is up, whereas check and export
// go on working. The test process itself plays the main program by holding its channel.
TEST_F(HrdbTest, WritesNothingWhileTheMainProgramRuns) {
  const std::string db = Store("work.hrd", {{"A", k0900, k0900 + 60}});
  // Without this stray byte repair would have no reason to write, and an unchanged file would
  // prove nothing.
  WriteFile(db, ReadFile(db) + Hex("00"));  // something to repair
  const std::string before = ReadFile(db);
  WriteFile(dir_.File("in.csv"), "start,end,project\n2026-12-21T09:00:00Z,2026-12-21T10:00:00Z,B\n");
  // The server below is opened in this process, so this process needs the same runtime folder as
  // the child; otherwise the two would not meet on one channel.
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir_.File("run").c_str());
  platform::ChannelServer mainWindow;
  // If listening failed, hrdb would find no running program and go ahead with its writes, so the
  // test stops here.
  ASSERT_EQ(mainWindow.Listen(), platform::ChannelServer::ListenResult::kListening);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"repair", db},
        {"import", "--from=csv", dir_.File("in.csv"), "--into=" + db},
        {"merge", db, "--into=" + dir_.File("all.hrd")}}) {
    SCOPED_TRACE(args[0]);
    const ProgramRun run = Hrdb(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("Chronotallyware is running"), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadFile(db), before);
  // Exit code 1 stands for the stray byte found in the file. A refusal because of the running
  // program would have given 2.
  EXPECT_EQ(Hrdb({"check", db}).exitCode, 1);  // reading goes on
  EXPECT_EQ(Hrdb({"export", "--to=csv", db}).exitCode, 1);  // exported, the damage named
}

// The same import is run four times: refused for an overlap, tried dry, carried out, and repeated.
// The file's bytes may change in the third run alone.
TEST_F(HrdbTest, ImportIsAllOrNothingAndListsOverlaps) {
  const std::string db = Store("work.hrd", {{"Alpha", k0900, k0900 + 3600}});
  const std::string before = ReadFile(db);
  WriteFile(dir_.File("in.csv"),
            "start,end,project,comment\n"
            "2026-12-20T07:00:00Z,2026-12-20T08:00:00Z,Early,first\n"
            "2026-12-20T09:30:00Z,2026-12-20T10:30:00Z,Clash,\n");
  ProgramRun run = Hrdb({"import", "--from=csv", dir_.File("in.csv"), "--into=" + db});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("overlap: line 3: 2026-12-20T09:30:00+00:00 - 2026-12-20T10:30:00+00:00 "
                         "'Clash' overlaps " + db + ": 2026-12-20T09:00:00+00:00"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.err.find("nothing imported: 1 overlap"), std::string::npos);
  // Early had no conflict, yet it is held back as well: one overlap stops the whole import.
  EXPECT_EQ(ReadFile(db), before);

  run = Hrdb({"import", "--from=csv", dir_.File("in.csv"), "--into=" + db, "--allow-overlap",
              "--dry-run"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("would import 2 intervals"), std::string::npos) << run.out;
  // The dry run counts both intervals and still leaves the file as it was.
  EXPECT_EQ(ReadFile(db), before);

  run = Hrdb({"import", "--from=csv", dir_.File("in.csv"), "--into=" + db, "--allow-overlap"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Sessions are put in order of their starts, with each punch in kept next to its own punch out.
  // Clash begins at k0900 + 1800, before Alpha ends at k0900 + 3600, yet its records follow
  // Alpha's; sorting single punches by time would tear the pairs apart.
  EXPECT_EQ(Text(Records(db)),
            "in Early " + std::to_string(k0900 - 7200) + " first\nout Early " +
                std::to_string(k0900 - 3600) + " \nin Alpha " + std::to_string(k0900) +
                " \nout Alpha " + std::to_string(k0900 + 3600) + " \nin Clash " +
                std::to_string(k0900 + 1800) + " \nout Clash " + std::to_string(k0900 + 5400) +
                " \n");
  // The same source again brings nothing new.
  const std::string after = ReadFile(db);
  // Now without --allow-overlap: sessions already stored are recognised as such and not held to
  // overlap Alpha or themselves, so the exit code is 0.
  run = Hrdb({"import", "--from=csv", dir_.File("in.csv"), "--into=" + db});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("nothing to import: 2 intervals"), std::string::npos) << run.out;
  EXPECT_EQ(ReadFile(db), after);
}

// A name with a NUL and a batch start behind it, a comment with a line
// break, a tab and an escape: stored cleaned, every record readable.
TEST_F(HrdbTest, ImportStoresTextsCleaned) {
  const std::string db = dir_.File("work.hrd");
  // The length 6 is needed because the text contains zero bytes, at which a string made from the
  // bare literal would end. The byte 0x0C is 12, the length of the class name that follows.
  const std::string batchStart = std::string("\xFF\xFF\0\0\x0C\0", 6) + "TimeDBObject";
  WriteFile(dir_.File("in.csv"),
            "start,end,project,comment\n"
            "2026-12-20T07:00:00Z,2026-12-20T08:00:00Z,A,\n"
            "2026-12-20T09:00:00Z,2026-12-20T10:00:00Z,\"X" + std::string(1, '\0') + batchStart +
                "Y\",\n"
                "2026-12-20T11:00:00Z,2026-12-20T12:00:00Z,C,\"two\nlines\tand \x1b[2J\"\n");
  const ProgramRun run = Hrdb({"import", "--from=csv", dir_.File("in.csv"), "--into=" + db});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Records also demands that the file reads to its end, which a batch start stored in the middle
  // of a name could upset.
  const std::vector<TimeDBObject> records = Records(db);
  ASSERT_EQ(records.size(), 6u);
  // The name stops at its NUL, so neither the batch start nor the Y behind it is stored.
  EXPECT_EQ(records[2].project, "X");
  EXPECT_EQ(records[4].project, "C");
  // Line break, tab and escape each become one space. The two spaces before "[2J" are the one that
  // was there and the one put in for the escape.
  EXPECT_EQ(records[4].comment, "two lines and  [2J");
}

// An interval without a tag goes to a project the user sees and can type;
// of several tags the first in Timewarrior's sorted order is the project.
TEST_F(HrdbTest, ImportNamesTheProjectOfUntaggedIntervals) {
  // Capitals sort before small letters, so of these two tags Beta is the project and alpha becomes
  // the comment.
  WriteFile(dir_.File("2026-12.data"),
            "inc 20261220T070000Z - 20261220T080000Z # Beta alpha\n"
            "inc 20261220T090000Z - 20261220T100000Z\n");
  const struct {
    std::vector<std::string> options;
    std::string untagged;
  } cases[] = {{{}, "untagged"}, {{"--untagged=No tag"}, "No tag"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.untagged);
    // Each case gets its own target. In a shared one the second run would meet the intervals of
    // the first.
    const std::string db = dir_.File(c.untagged + ".hrd");
    std::vector<std::string> args = {"import", "--from=timewarrior", dir_.File("2026-12.data"),
                                     "--into=" + db};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProgramRun run = Hrdb(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The notice goes to stderr although the import succeeds, so the user learns of a project name
    // that the source did not contain.
    EXPECT_NE(run.err.find("1 intervals without a tag go to the project '" + c.untagged + "'"),
              std::string::npos)
        << run.err;
    const std::vector<TimeDBObject> records = Records(db);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].project, "Beta");
    EXPECT_EQ(records[0].comment, "alpha");
    // Records 0 and 1 are the tagged interval, so record 2 is the punch in of the untagged one.
    EXPECT_EQ(records[2].project, c.untagged);
  }
}

// First two sources that must be refused, then a valid source with targets that cannot take it.
// Each must end with exit code 2 and leave an existing target unchanged.
TEST_F(HrdbTest, ImportRefusesBadInputAndTargetsItCannotWrite) {
  const std::string db = Store("work.hrd", {{"Alpha", k0900, k0900 + 3600}});
  const std::string before = ReadFile(db);
  WriteFile(dir_.File("bad.csv"), "start,end,project\n2026-12-20T11:00:00Z,,A\n"
                                  "2026-12-20T12:00:00Z,2026-12-20T11:00:00Z,B\n");
  ProgramRun run = Hrdb({"import", "--from=csv", dir_.File("bad.csv"), "--into=" + db});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "hrdb: " + dir_.File("bad.csv") + ":line 3: the end lies before the start\n");
  // Both lines are valid alone. The running interval at 11:00 is followed by one at 12:00, and a
  // session can stay open only if nothing starts after it.
  WriteFile(dir_.File("running.csv"), "start,end,project\n2026-12-20T11:00:00Z,,A\n"
                                      "2026-12-20T12:00:00Z,2026-12-20T13:00:00Z,B\n");
  run = Hrdb({"import", "--from=csv", dir_.File("running.csv"), "--into=" + db});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("line 2: a running interval that is not the newest"), std::string::npos)
      << run.err;
  EXPECT_EQ(ReadFile(db), before);

  // One running interval and nothing later is accepted, so the failures from here on come from the
  // target.
  WriteFile(dir_.File("good.csv"), "start,end,project\n2026-12-20T11:00:00Z,,A\n");
  const std::string fifo = dir_.File("fifo.hrd");
  // Opening a pipe can wait for the other end, so a program that did not look at the kind of file
  // first might hang here instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  run = Hrdb({"import", "--from=csv", dir_.File("good.csv"), "--into=" + fifo});
  EXPECT_EQ(run.exitCode, 2);
  // Read-only: refused, also for root, and the file stays as it was.
  const int code = AsUnprivileged(dir_.Path(), [&] {
    ::chmod(db.c_str(), 0444);
    // Run without root's rights, because root may write to a file whatever its mode bits say.
    return Hrdb({"import", "--from=csv", dir_.File("good.csv"), "--into=" + db}).exitCode;
  });
  EXPECT_EQ(code, 2);
  EXPECT_EQ(ReadFile(db), before);
  // A disk that fills up (a file-size limit) while the new file is written.
  run = Run(HRDB_PATH, {"import", "--from=csv", dir_.File("good.csv"), "--into=" + db},
            30);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("could not be written"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(db), before);
  // A missing target that cannot be made or filled stays missing.
  run = Run(HRDB_PATH,
            {"import", "--from=csv", dir_.File("good.csv"), "--into=" + dir_.File("new.hrd")}, 30);
  EXPECT_EQ(run.exitCode, 2);
  // The limit of 30 bytes has room for the 8-byte header but not for a whole punch behind it. No
  // started file may be left under the target's name.
  EXPECT_FALSE(FileExists(dir_.File("new.hrd")));
  run = Hrdb({"import", "--from=csv", dir_.File("good.csv"),
              "--into=" + dir_.File("nowhere/new.hrd")});
  // Here the folder itself is missing, which is an error as well.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_FALSE(FileExists(dir_.File("nowhere/new.hrd")));
}

TEST_F(HrdbTest, AKilledImportLeavesTheOldFileOrTheNewOne) {
  std::string csv = "start,end,project\n";
  // All the intervals cover the same second, hence --allow-overlap below; different project names
  // keep them from counting as duplicates. So many rows give the kill a fair chance of landing in
  // the middle of the work.
  for (int i = 0; i < 50000; ++i) {
    csv += "2020-01-01T00:00:00Z,2020-01-01T00:00:01Z,P" + std::to_string(i) + "\n";
  }
  WriteFile(dir_.File("many.csv"), csv);
  const std::string db = Store("work.hrd", {{"Alpha", k0900, k0900 + 3600}});
  const std::string before = ReadFile(db);
  // Which step a delay hits depends on the machine, so no particular outcome is expected: the old
  // bytes and the complete new file are both accepted, anything between them is not.
  for (int delayMs : {5, 30, 80, 150}) {
    SCOPED_TRACE(delayMs);
    // A run that finished before its kill leaves the new file behind, so the old one is put back
    // each time.
    WriteFile(db, before);
    ProgramSpec launch;
    launch.path = HRDB_PATH;
    launch.args = {HRDB_PATH, "import", "--from=csv", dir_.File("many.csv"), "--into=" + db,
                   "--allow-overlap"};
    launch.env = Env();
    launch.outPath = dir_.File("out.txt");
    launch.errPath = dir_.File("err.txt");
    const pid_t pid = StartProgram(launch);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(pid, SIGKILL);
    int status = 0;
    // Waiting makes sure the process is gone before the file is read. If it had ended by itself,
    // its pid stays reserved until this call, so the kill cannot reach another process.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const std::string now = ReadFile(db);
    if (now != before) {
      // 50000 imported sessions and the one already there make 50001, at two records each.
      EXPECT_EQ(Records(db).size(), 100002u);
    }
  }
}

// A punch that makes the missing target between hrdb's look and its write
// is kept: the write refuses, and a run again takes the punch in.
TEST_F(HrdbTest, APunchIntoTheMissingTargetMeanwhileIsKept) {
  // RunHrdb runs inside this process and sees its environment, so the private runtime folder is
  // set here; a main program running on the machine could otherwise get in the way.
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir_.File("run").c_str());
  WriteFile(dir_.File("in.csv"),
            "start,end,project\n2026-12-20T07:00:00Z,2026-12-20T08:00:00Z,A\n");
  // Like the interval in the CSV, this session lies at 07:00 to 08:00, before the punch at 09:00.
  const std::string other = Store("other.hrd", {{"B", k0900 - 7200, k0900 - 3600}});
  const std::string db = dir_.File("new.hrd");
  const std::string punch = "in Punch " + std::to_string(k0900) + " \n";
  // RunHrdb takes the program's name as the first argument, which the Hrdb helper would have added
  // itself.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"hrdb", "import", "--from=csv", dir_.File("in.csv"),
                                 "--into=" + db},
        std::vector<std::string>{"hrdb", "merge", other, "--into=" + db}}) {
    SCOPED_TRACE(args[1]);
    std::filesystem::remove(db);
    // The hook plays another program that punches in at the worst moment: hrdb has seen that the
    // target is missing and has not yet written it. mayCreate lets the append make the file.
    dbtool::SetMissingTargetHookForTesting([&] {
      TimeDatabase hrdos;
      hrdos.SetFileName(db);
      EXPECT_TRUE(hrdos.AppendRecord({"Punch", k0900, kPunchIn, ""}, /*mayCreate=*/true));
    });
    std::ostringstream out, err;
    const int code = dbtool::RunHrdb(args, out, err);
    // Taken out before the second run, which must meet no further punch, and before the local path
    // it refers to goes away.
    dbtool::SetMissingTargetHookForTesting({});
    EXPECT_EQ(code, dbtool::kError) << out.str() << err.str();
    // The punch is the only record: nothing of hrdb's own was written over it or added to it.
    EXPECT_EQ(Text(Records(db)), punch);
    EXPECT_EQ(dbtool::RunHrdb(args, out, err), dbtool::kClean) << err.str();
    const std::string records = Text(Records(db));
    // The session ends at 08:00 and the punch starts at 09:00, so the punch comes last. Together
    // they make three records, as the punch is still open.
    EXPECT_TRUE(records.ends_with(punch)) << records;
    EXPECT_EQ(Records(db).size(), 3u) << records;
  }
}

TEST_F(HrdbTest, ExportsForSpreadsheetsCalendarsAndBack) {
  // The first comment holds a comma and quotes, which each format has to escape in its own way;
  // the second session begins both its texts with a character that a spreadsheet takes for a
  // formula.
  const std::string db =
      Store("work.hrd", {{"Design", k0900, k0900 + 5400, "Review, \"1\""},
                         {"=cmd()", k0900 + 7200, k0900 + 7260, "@home"}});
  ProgramRun run = Hrdb({"export", "--to=csv", db});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // 09:00 to 10:30 gives 5400 seconds. Quotes inside a cell are doubled, and the texts starting
  // with = and @ get an apostrophe in front.
  EXPECT_EQ(run.out,
            "start,end,seconds,project,comment\r\n"
            "2026-12-20T09:00:00+00:00,2026-12-20T10:30:00+00:00,5400,\"Design\",\"Review, "
            "\"\"1\"\"\"\r\n"
            "2026-12-20T11:00:00+00:00,2026-12-20T11:01:00+00:00,60,\"'=cmd()\",\"'@home\"\r\n");
  run = Hrdb({"export", "--to=ical", db});
  EXPECT_NE(run.out.find("BEGIN:VEVENT\r\nUID:1797757200-"), std::string::npos);
  // iCalendar text needs a backslash before a comma but leaves quotes as they are, unlike the CSV
  // above.
  EXPECT_NE(run.out.find("DTSTART:20261220T090000Z\r\nDTEND:20261220T103000Z\r\n"
                         "SUMMARY:Design\r\nDESCRIPTION:Review\\, \"1\"\r\nEND:VEVENT\r\n"),
            std::string::npos)
      << run.out;
  // An export onto its own source is refused, since the output would replace the database.
  EXPECT_EQ(Hrdb({"export", "--to=csv", db, "--output=" + db}).exitCode, 2);

  // Out to Timewarrior's JSON and back in: the same sessions; and the CSV
  // the same way.
  for (const char* to : {"timewarrior", "csv"}) {
    SCOPED_TRACE(to);
    const std::string file = dir_.File(std::string("export.") + to);
    const std::string back = dir_.File(std::string("back-") + to + ".hrd");
    ASSERT_EQ(Hrdb({"export", std::string("--to=") + to, db, "--output=" + file}).exitCode, 0);
    run = Hrdb({"import", std::string("--from=") + (std::string(to) == "csv" ? "csv" : to), file,
                "--into=" + back});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The texts are compared through the records, so the CSV's apostrophe must be gone again from
    // =cmd() and @home.
    EXPECT_EQ(Text(Records(back)), Text(Records(db)));
  }
}

// Every start a spreadsheet reads as a formula, a leading TAB or CR too, gets
// the guard; a CSV import of our export takes it off again.
TEST_F(HrdbTest, TheCsvGuardCoversEveryFormulaStart) {
  // For TAB and CR the way back has two steps: the guard comes off, then cleaning turns the
  // character into a space, so "\t=1" returns as " =1". The last case has its = in the middle and
  // must get no guard.
  const struct {
    std::string project, cell, back;
  } cases[] = {
      {"=1", "'=1", "=1"},   {"+1", "'+1", "+1"},      {"-1", "'-1", "-1"},
      {"@1", "'@1", "@1"},   {"\t=1", "'\t=1", " =1"}, {"\r=1", "'\r=1", " =1"},
      {"a=1", "a=1", "a=1"},
  };
  std::vector<S> sessions;
  for (const auto& c : cases) {
    // Starts lie 600 seconds apart and sessions last 60, so none overlap and their order is that
    // of the cases: case i has its punch in at record 2 * i.
    const std::int32_t start = k0900 + static_cast<std::int32_t>(sessions.size()) * 600;
    sessions.push_back({c.project, start, start + 60, ""});
  }
  const std::string db = Store("work.hrd", sessions);
  const std::string csv = dir_.File("out.csv");
  ASSERT_EQ(Hrdb({"export", "--to=csv", db, "--output=" + csv}).exitCode, 0);
  const std::string out = ReadFile(csv);
  const std::string back = dir_.File("back.hrd");
  ASSERT_EQ(Hrdb({"import", "--from=csv", csv, "--into=" + back}).exitCode, 0);
  const std::vector<TimeDBObject> records = Records(back);
  ASSERT_EQ(records.size(), 2 * std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // The duration in front and the empty comment behind pin down the whole cell, so a missing or
    // doubled apostrophe cannot slip through as part of a longer match.
    EXPECT_NE(out.find(",60,\"" + cases[i].cell + "\",\"\"\r\n"), std::string::npos) << out;
    EXPECT_EQ(records[2 * i].project, cases[i].back);  // the import cleans TAB and CR
  }
}

TEST_F(HrdbTest, MergeAndReportsOverSeveralMachines) {
  // The two machines' sessions interleave: laptop 09:00 to 10:00 and 11:00 to 11:30, desktop 10:00
  // to 11:00 and the next morning. They have to be sorted across files, and an end that meets the
  // next start is not an overlap.
  const std::string laptop =
      Store("laptop.hrd", {{"Design", k0900, k0900 + 3600}, {"Design", k0900 + 7200, k0900 + 9000}});
  const std::string desktop = Store("desktop.hrd", {{"Support", k0900 + 3600, k0900 + 7200, "call"},
                                                   {"Design", k0900 + 86400, k0900 + 90000}});
  const std::vector<std::string> report = {"--type=detailed", "--from=2026-12-01",
                                           "--to=2026-12-31"};
  std::vector<std::string> both = report;
  both.insert(both.end(), {"--db", laptop, "--db", desktop});
  // This report over two files is the yardstick: the merged file and the folder must give the same
  // output.
  const ProgramRun several = Run(HRREPORT_PATH, both);
  ASSERT_EQ(several.exitCode, 0) << several.err;

  ProgramRun run = Hrdb({"merge", laptop, desktop, "--into=" + dir_.File("all.hrd")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> one = report;
  one.insert(one.end(), {"--db", dir_.File("all.hrd")});
  EXPECT_EQ(Run(HRREPORT_PATH, one).out, several.out);
  for (const char* type : {"--type=summary", "--type=daily"}) {
    std::vector<std::string> a = {type, "--from=2026-12-01", "--to=2026-12-31", "--db",
                                  dir_.File("all.hrd")};
    // Two files after a single --db, where the detailed report repeated the option; both spellings
    // are accepted.
    std::vector<std::string> b = {type, "--from=2026-12-01", "--to=2026-12-31", "--db", laptop,
                                  desktop};
    EXPECT_EQ(Run(HRREPORT_PATH, a).out, Run(HRREPORT_PATH, b).out) << type;
  }

  // A folder of machines' files reads as one history too.
  std::filesystem::create_directories(dir_.File("sync"));
  std::filesystem::copy_file(laptop, dir_.File("sync/laptop.hrd"));
  // The ending in capitals checks that the folder search does not depend on its case.
  std::filesystem::copy_file(desktop, dir_.File("sync/desktop.HRD"));
  std::vector<std::string> folder = report;
  folder.insert(folder.end(), {"--db", dir_.File("sync")});
  EXPECT_EQ(Run(HRREPORT_PATH, folder).out, several.out);
  // A file named twice, through the folder and by name, counts once.
  folder.insert(folder.end(), {"--db", dir_.File("sync/laptop.hrd")});
  EXPECT_EQ(Run(HRREPORT_PATH, folder).out, several.out);

  // Overlapping machines: listed, nothing written.
  const std::string clash = Store("clash.hrd", {{"Other", k0900 + 1800, k0900 + 2000}});
  run = Hrdb({"merge", laptop, clash, "--into=" + dir_.File("no.hrd")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("overlap: " + clash), std::string::npos) << run.out;
  EXPECT_FALSE(FileExists(dir_.File("no.hrd")));
}

TEST_F(HrdbTest, MergeTakesAConflictCopyBackIn) {
  // A is in both files, B only here and C only in the copy, so the merge has one session to drop
  // and one to add.
  const std::string work = Store("work.hrd", {{"A", k0900, k0900 + 60}, {"B", k0900 + 120, k0900 + 180}});
  const std::string copy = Store("work.sync-conflict-20261220-101010-ABCDEFG.hrd",
                                 {{"A", k0900, k0900 + 60}, {"C\tx", k0900 + 240, k0900 + 300}});
  // The file itself is sound; the problem check reports is the conflict copy lying beside it.
  EXPECT_EQ(Hrdb({"check", work}).exitCode, 1);
  // The file is a source and the target at once, so it must be read in full before it is replaced.
  const ProgramRun run = Hrdb({"merge", work, copy, "--into=" + work});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("1 duplicate sessions kept once"), std::string::npos) << run.out;
  const std::vector<TimeDBObject> records = Records(work);
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[0].project, "A");
  EXPECT_EQ(records[2].project, "B");
  EXPECT_EQ(records[4].project, "C x");  // cleaned as it comes in
  // A second merge finds nothing new and writes nothing.
  const std::string merged = ReadFile(work);
  // The copy still says "C\tx" while the target holds "C x". They count as one session, so names
  // are compared after cleaning; otherwise a repeated merge would not come to rest.
  EXPECT_NE(Hrdb({"merge", copy, "--into=" + work}).out.find("nothing written"),
            std::string::npos);
  EXPECT_EQ(ReadFile(work), merged);
}

}  // namespace
}  // namespace hr::test
