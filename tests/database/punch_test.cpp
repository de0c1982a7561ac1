/*
 * Runs the punch operations and checks both what they show in a window and what they leave in the
 * file. A fake view turns each call into a line of text, so a run of updates compares as a list.
 * The fixture ties together that view, one database and a clock that moves on by one at each
 * reading, which makes stored times predictable. The file is read back through another object, so
 * state in memory cannot stand in for a stored record. Punches cut short by a kill or a size limit
 * run in a forked child, and the parent judges the file.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "database/clock.h"
#include "database/time_database.h"
#include "support/archive_bytes.h"
#include "support/test_support.h"

namespace hr {
namespace {

using test::Hex;
using test::ReadFile;
using test::ToHex;
using test::WriteFile;

// Records what the punch operations show, and answers the warning.
class FakeView : public PunchView {
 public:
  void SetStatusLine(const platform::MessageText& text) override {
    log.push_back("status:" + text.english);
  }
  // The log shows what the main window would: its title and icon names.
  void RefreshTitle() override {
    // The database is asked only when the window is minimized, so `db` must point to a live object
    // before a test sets `minimized`.
    std::string title = "Chronotallyware";
    if (minimized) title = db->PunchedIn() ? "HrLog - " + db->CurrentProject() : "HrLog";
    log.push_back("title:" + title);
  }
  void ShowStateIcon(StateIcon icon) override {
    log.push_back(icon == StateIcon::kPunchedIn ? "icon:TIMEICON" : "icon:OUTICON");
  }
  void ShowFileError(const platform::MessageText& text) override {
    log.push_back("error:" + text.english);
  }
  void ShowNotice(const std::string& text) override { log.push_back("notice:" + text); }
  ActiveAnswer ShowActiveProjectWarning(const std::string& project, std::int32_t time) override {
    log.push_back("warning:" + project + "@" + std::to_string(time));
    return answer;
  }

  // Not owned. A test that gives the view to another database points this at it, and back again
  // before that object goes out of scope.
  TimeDatabase* db = nullptr;
  bool minimized = false;
  ActiveAnswer answer;
  std::vector<std::string> log;
};

class PunchTest : public ::testing::Test {
 protected:
  PunchTest() {
    view_.db = &db_;
    // Returns the old value, then adds one: the first reading is 1000, the next 1001. An operation
    // that reads the clock twice stores two different times.
    SetClockForTesting([this] { return now_++; });
  }
  // The clock function captures this fixture, so it must be taken out before the fixture is gone.
  ~PunchTest() override { SetClockForTesting({}); }

  std::string Path() const { return dir_.File("p.hrd"); }
  std::vector<std::string> TakeLog() { return std::exchange(view_.log, {}); }
  // Reads through an object of its own that has no view, so the records loaded in db_ stay as they
  // are and the log gains no lines.
  std::vector<TimeDBObject> Records() {
    TimeDatabase reader;
    reader.SetFileName(Path());
    EXPECT_TRUE(reader.LoadRecords());
    return reader.Records();
  }

  // The order of these members matters: db_ is built with the address of view_, and it is
  // destroyed first, while the view and the directory still exist.
  test::TempDir dir_;
  FakeView view_;
  TimeDatabase db_{&view_};
  std::int32_t now_ = 1000;
};

using Log = std::vector<std::string>;

// A missing file is made with eight header bytes alone: version 0x12, a punched-in byte of 0 and
// six zeros. A warning is asked for but none appears, as no project is active.
TEST_F(PunchTest, OpenMissingFileCreatesFreshHeader) {
  db_.Open(Path(), false, true);
  EXPECT_EQ(ToHex(ReadFile(Path())), "12 00 00 00 00 00 00 00");
  EXPECT_EQ(TakeLog(), (Log{"status:no project selected", "title:Chronotallyware"}));
}

// The damaged file is loaded twice but gives one error line, and the copy holds the damaged bytes
// exactly as they were.
TEST_F(PunchTest, SkippedBytesAreShownOnceWithTheCopyKept) {
  db_.Open(Path(), false, true);
  db_.PunchIn("A", "");
  db_.PunchOut(true);
  db_.PunchIn("B", "");
  // Eight steps over the header into the first batch start. One wrong byte there makes the reader
  // give up that batch and go on at the next.
  std::string bytes = ReadFile(Path());
  bytes[8 + 2] = 'X';  // the class name of the first batch
  WriteFile(Path(), bytes);
  TakeLog();
  ASSERT_TRUE(db_.LoadRecords());
  ASSERT_TRUE(db_.LoadRecords());
  db_.FreeRecords();
  const std::string copy = std::filesystem::canonical(Path()).string() + ".backup-1";
  EXPECT_EQ(TakeLog(), (Log{"error:" + std::to_string(db_.LastLoad().skippedBytes) +
                            " bytes of the database could not be read; a copy is kept as " +
                            copy}));
  EXPECT_EQ(ReadFile(copy), bytes);
}

// Each step takes the log anew. The clock gives Alpha in at 1000 and out at 1001, because the
// switch to Beta reads it for the punch out first.
TEST_F(PunchTest, PunchSequenceStepsAndRecords) {
  db_.Open(Path(), false, true);
  TakeLog();
  view_.minimized = true;

  db_.PunchIn("Alpha", "first");
  EXPECT_EQ(TakeLog(), (Log{"status:Alpha active", "title:HrLog - Alpha", "icon:TIMEICON"}));

  db_.PunchIn("Beta", "");  // punches out of Alpha first; icon stays
  // Status and title pass through the punched-out state during a switch, but OUTICON is shown only
  // by the plain punch out further down.
  EXPECT_EQ(TakeLog(), (Log{"status:no project selected", "title:HrLog", "status:Beta active",
                            "title:HrLog - Beta"}));

  db_.PunchOut(true);
  EXPECT_EQ(TakeLog(), (Log{"status:no project selected", "title:HrLog", "icon:OUTICON"}));
  db_.PunchOut(true);  // already out: nothing
  EXPECT_TRUE(TakeLog().empty());

  std::string previous;
  ASSERT_TRUE(db_.PreviousProject(previous));
  EXPECT_EQ(previous, "Beta");

  auto r = Records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ((std::tuple{r[0].project, r[0].kind, r[0].comment, r[0].time}),
            (std::tuple{std::string("Alpha"), std::int16_t{1}, std::string("first"), 1000}));
  EXPECT_EQ((std::tuple{r[1].project, r[1].kind, r[1].time}),
            (std::tuple{std::string("Alpha"), std::int16_t{0}, 1001}));
  EXPECT_EQ((std::tuple{r[2].project, r[2].kind}),
            (std::tuple{std::string("Beta"), std::int16_t{1}}));
  EXPECT_EQ((std::tuple{r[3].project, r[3].kind}),
            (std::tuple{std::string("Beta"), std::int16_t{0}}));
  EXPECT_EQ(ReadFile(Path())[1], 0);
}

// A switch at a given time leaves no gap: Alpha ends at 5000 and Beta starts at 5000, although the
// clock stands near 1000. Only Alpha's punch in takes its time from the clock.
TEST_F(PunchTest, PunchInEarlierUsesTheGivenTimeForBothRecords) {
  db_.Open(Path(), false, false);
  db_.PunchIn("Alpha", "");
  db_.PunchInEarlier("Beta", 5000, "c");
  db_.PunchOutEarlier(6000, true);
  auto r = Records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].project, "Alpha");
  EXPECT_EQ(r[1].time, 5000);
  EXPECT_EQ(r[2].time, 5000);
  EXPECT_EQ(r[2].comment, "c");
  EXPECT_EQ(r[3].time, 6000);
}

// With the file gone, a punch out reports the error, yet state, title and icon still change. It
// must not make the file again, which only a punch in does here.
TEST_F(PunchTest, FailedPunchesStillChangeTheState) {
  db_.Open(Path(), false, false);
  db_.PunchIn("Alpha", "");
  std::filesystem::remove(Path());
  TakeLog();
  db_.PunchOut(true);
  EXPECT_EQ(TakeLog(), (Log{"status:no project selected", "error:Error opening database file.",
                            "title:Chronotallyware", "icon:OUTICON"}));
  EXPECT_FALSE(db_.PunchedIn());
  EXPECT_FALSE(test::FileExists(Path()));

  // A punch in creates the file again: header and the one record.
  db_.PunchIn("Beta", "");
  EXPECT_EQ(Records().size(), 1u);
  EXPECT_EQ(ReadFile(Path())[1], 1);

  std::filesystem::remove(Path());
  TakeLog();
  db_.PunchOutEarlier(5, true);
  // Index 1 is the line after the status. A punch out at a given time fails with a different text
  // from the plain one above.
  EXPECT_EQ(TakeLog()[1], "error:Error storing data.");
}

TEST_F(PunchTest, OpenRestoresState) {
  const std::string inAlpha = test::Punch("Alpha", 0x10, 1);
  const std::string outAlpha = test::Punch("Alpha", 0x20, 0);
  const std::string punchedIn = test::DbHeader(1);

  // Header says in, last record says out: punched out, no warning.
  WriteFile(Path(), punchedIn + inAlpha + outAlpha);
  db_.Open(Path(), false, true);
  EXPECT_FALSE(db_.PunchedIn());
  EXPECT_EQ(TakeLog(), (Log{"status:no project selected", "title:Chronotallyware"}));
  std::string previous;
  ASSERT_TRUE(db_.PreviousProject(previous));
  EXPECT_EQ(previous, "Alpha");

  // Last record in, no warning asked for; the header byte is only a hint,
  // stale after a writer killed between its record and its header.
  for (const std::string& header : {punchedIn, test::DbHeader(0)}) {
    WriteFile(Path(), header + inAlpha);
    db_.Open(Path(), false, false);
    EXPECT_TRUE(db_.PunchedIn());
    EXPECT_EQ(TakeLog(), (Log{"icon:TIMEICON", "status:Alpha active", "title:Chronotallyware"}));
  }

  // The warning's three answers; the icon shows the punch in while it is
  // open.
  struct Case {
    PunchView::ActiveChoice choice;
    bool punchedIn;
    std::size_t records;
    // The time of the last record: 0x10 is the punch in itself, 1000 the first clock reading, and
    // 0x18 the time given in the answer.
    std::int32_t lastTime;
    Log icons;
  } cases[] = {
      {PunchView::ActiveChoice::kRemain, true, 1, 0x10, {"icon:TIMEICON", "warning:Alpha@16"}},
      {PunchView::ActiveChoice::kCancel, true, 1, 0x10, {"icon:TIMEICON", "warning:Alpha@16"}},
      {PunchView::ActiveChoice::kPunchOutNow,
       false,
       2,
       1000,
       {"icon:TIMEICON", "warning:Alpha@16", "icon:OUTICON"}},
      {PunchView::ActiveChoice::kPunchOutEarlier,
       false,
       2,
       0x18,
       {"icon:TIMEICON", "warning:Alpha@16", "icon:OUTICON"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.choice));
    WriteFile(Path(), punchedIn + inAlpha);
    now_ = 1000;
    // The time is handed over with each choice, but only kPunchOutEarlier may use it; for
    // kPunchOutNow the record must carry 1000 from the clock.
    view_.answer = {c.choice, 0x18};
    TimeDatabase db(&view_);
    view_.db = &db;
    db.Open(Path(), false, true);
    Log icons = TakeLog();
    std::erase_if(icons, [](const std::string& line) {
      return !line.starts_with("icon:") && !line.starts_with("warning:");
    });
    EXPECT_EQ(icons, c.icons);
    EXPECT_EQ(db.PunchedIn(), c.punchedIn);
    auto r = Records();
    ASSERT_EQ(r.size(), c.records);
    EXPECT_EQ(r.back().time, c.lastTime);
  }
  // The database of the last round no longer exists, so the view must not keep its address.
  view_.db = &db_;
}

// A punch killed after each of its writes leaves the old state or its new
// record; the main program opens it as the last record says, and its next
// punch out is stored.
TEST_F(PunchTest, KilledPunchesOpenAsTheirLastRecord) {
  struct Case {
    const char* name;
    std::string start;
    bool punchIn;  // punch in to Beta, else punch out
  } cases[] = {
      {"in while out", test::DbHeader(0) + test::Punch("Alpha", 1, 1) + test::Punch("Alpha", 2, 0),
       true},
      {"in while in", test::DbHeader(1) + test::Punch("Alpha", 1, 1), true},
      {"out while in", test::DbHeader(1) + test::Punch("Alpha", 1, 1), false},
  };
  for (const Case& c : cases) {
    // If a punch makes fewer writes than this, the child runs to its end, and the checks below
    // hold for a finished punch too.
    for (int killAfter = 1; killAfter <= 4; ++killAfter) {
      SCOPED_TRACE(std::string(c.name) + ", killed after write " + std::to_string(killAfter));
      WriteFile(Path(), c.start);
      const pid_t pid = ::fork();
      // The child leaves by _exit, which runs no destructors, so the temporary directory survives
      // for the parent.
      if (pid == 0) {
        int writes = 0;
        SetAppendWriteHookForTesting([&](int) {
          if (++writes == killAfter) ::_exit(0);
        });
        TimeDatabase db;
        db.Open(Path(), false, false);
        c.punchIn ? db.PunchIn("Beta", "") : db.PunchOut(true);
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      const auto records = Records();
      ASSERT_FALSE(records.empty());
      const TimeDBObject last = records.back();
      TimeDatabase db;
      db.Open(Path(), false, false);
      EXPECT_EQ(db.PunchedIn(), last.IsPunchIn());
      if (last.IsPunchIn()) {
        EXPECT_EQ(db.CurrentProject(), last.project);
      }
      db.PunchOut(true);
      EXPECT_FALSE(Records().back().IsPunchIn());
    }
  }
}

// With the clock set back behind the running session's punch in, a punch
// out (plain, in a switch, or by another program's database object) is
// stored at the punch in's time, and the window says so.
TEST_F(PunchTest, AClockSetBackNeverStoresAPunchOutBeforeItsPunchIn) {
  db_.Open(Path(), false, true);
  now_ = 5000;
  db_.PunchIn("Alpha", "");
  now_ = 4000;
  db_.PunchIn("Beta", "");  // Out at 4000, In at 4001
  // The clock is now behind Beta's punch in, so the punch out read at 3000 is stored at 4001.
  now_ = 3000;
  db_.PunchOut(true);
  const std::string notice = std::string("notice:") + kClockBehindText;
  const Log log = TakeLog();
  // One notice for Alpha's punch out and one for Beta's. A punch in keeps its own reading: Beta
  // starts at 4001 although Alpha was stored as ending at 5000.
  EXPECT_EQ(std::count(log.begin(), log.end(), notice), 2) << ::testing::PrintToString(log);
  now_ = 6000;
  db_.PunchIn("Gamma", "");
  TimeDatabase other;  // what hrdos does, with no state of its own
  other.SetFileName(Path());
  ASSERT_TRUE(other.ReadHeader());
  ASSERT_TRUE(other.AppendRecord({"Gamma", 5500, kPunchOut, ""}, false));
  EXPECT_EQ(other.LastStoredTime(), 6000);
  std::vector<std::tuple<std::string, std::int32_t, std::int16_t>> got;
  for (const TimeDBObject& r : Records()) got.emplace_back(r.project, r.time, r.kind);
  EXPECT_EQ(got, (std::vector<std::tuple<std::string, std::int32_t, std::int16_t>>{
                     {"Alpha", 5000, kPunchIn},
                     {"Alpha", 5000, kPunchOut},
                     {"Beta", 4001, kPunchIn},
                     {"Beta", 4001, kPunchOut},
                     {"Gamma", 6000, kPunchIn},
                     {"Gamma", 6000, kPunchOut}}));
}

// A switch is one act: wherever a file-size limit cuts its one write, both
// records are stored or neither, and then the old project stays active
// with one message.
TEST_F(PunchTest, SwitchUnderAFileSizeLimitNeverLeavesInAfterIn) {
  const std::string project(150, 'p');
  const std::string start = test::DbHeader(1) + test::Punch(project, 1, 1);
  // The size after a complete switch, in which the punch out and the punch in each open a batch of
  // their own.
  const std::size_t inEnd =
      start.size() + test::Punch(project, 0, 0).size() + test::Punch("X", 0, 1).size();
  // Exit codes of the child, from 10 up so that they differ from an ordinary 0 or 1. kOutOnly
  // means that X is active although an error was shown, and no limit may lead to it.
  enum Outcome { kOldActive = 10, kSwitched, kOutOnly, kWrong };
  for (std::size_t limit = start.size(); limit <= inEnd; ++limit) {
    SCOPED_TRACE("file size limit " + std::to_string(limit));
    WriteFile(Path(), start);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      // With SIGXFSZ ignored, a write past the limit fails or comes back short instead of ending
      // the process. The hard limit drops too and an ordinary process cannot raise it again, so
      // each round needs its own child.
      const rlimit cap{limit, limit};
      if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) ::_exit(kWrong);
      FakeView view;
      TimeDatabase db(&view);
      view.db = &db;
      db.Open(Path(), false, false);
      view.log.clear();
      db.PunchIn("X", "");
      int errors = 0;
      for (const std::string& line : view.log) errors += line.starts_with("error:");
      if (db.PunchedIn() && db.CurrentProject() == project && errors == 1 &&
          view.log.front() == "error:Error opening database file.") {
        ::_exit(kOldActive);
      }
      if (db.PunchedIn() && db.CurrentProject() == "X") ::_exit(errors == 0 ? kSwitched : kOutOnly);
      ::_exit(kWrong);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    const std::string bytes = ReadFile(Path());
    if (limit < inEnd) {
      // One write for both records: neither is stored, the old project runs.
      EXPECT_EQ(WEXITSTATUS(status), kOldActive);
      EXPECT_EQ(ToHex(bytes), ToHex(start));
    } else {
      EXPECT_EQ(WEXITSTATUS(status), kSwitched);
      EXPECT_EQ(bytes.size(), inEnd);
    }
    const auto records = Records();
    for (std::size_t i = 0; i < records.size(); ++i) {
      // Records must alternate from a punch in onwards: one record when nothing was stored,
      // in-out-in after a switch.
      EXPECT_EQ(records[i].IsPunchIn(), i % 2 == 0) << i;
    }
  }
}

// The file has version 0x10, is marked punched in and holds a broken batch. Asked to create a new
// one, Open empties it before any of that counts, so nothing is converted and no project is
// active.
TEST_F(PunchTest, OpenWithCreateNewEmptiesTheFileAndNeverConverts) {
  WriteFile(Path(), Hex("10 01 00 00 00 00 00 00 FF FF"));
  db_.Open(Path(), true, true);
  EXPECT_EQ(ToHex(ReadFile(Path())), "12 00 00 00 00 00 00 00");
  EXPECT_FALSE(db_.PunchedIn());
}

TEST_F(PunchTest, PreviousProjectReadsTheFileOnlyWhenUnknown) {
  db_.Open(Path(), false, false);
  std::string previous;
  EXPECT_FALSE(db_.PreviousProject(previous));  // no records
  db_.PunchIn("Alpha", "");
  EXPECT_FALSE(db_.PreviousProject(previous));  // punched in
  db_.PunchOut(true);

  // This object has not seen Alpha's session, so the name can only come from the file.
  TimeDatabase reopened(&view_);
  view_.db = &reopened;
  reopened.Open(Path(), false, false);
  ASSERT_TRUE(reopened.PreviousProject(previous));
  EXPECT_EQ(previous, "Alpha");
  view_.db = &db_;
}

}  // namespace
}  // namespace hr
