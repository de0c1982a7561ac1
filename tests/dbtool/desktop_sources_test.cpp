// The desktop trackers' files: Hamster's SQLite database, KTimeTracker's
// iCalendar file and Watson's state, each over a table of cases, and
// Watson's frames written back.
#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "dbtool/exports.h"
#include "dbtool/hrdb.h"
#include "dbtool/sources.h"
#include "support/test_support.h"

namespace hr::dbtool {
namespace {

constexpr std::int64_t k0900 = 1797757200;  // 2026-12-20T09:00:00Z

struct Expect {
  std::int64_t start;
  std::optional<std::int64_t> end;
  std::string project, comment;
};

void Compare(const SourceResult& r, const std::vector<Expect>& expected, const std::string& error) {
  if (!error.empty()) {
    EXPECT_NE(r.error.find(error), std::string::npos) << r.error;
    EXPECT_TRUE(r.intervals.empty());
    return;
  }
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.intervals.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(r.intervals[i].start, expected[i].start);
    EXPECT_EQ(r.intervals[i].end, expected[i].end);
    EXPECT_EQ(r.intervals[i].project, expected[i].project);
    EXPECT_EQ(r.intervals[i].comment, expected[i].comment);
  }
}

// Hamster 3's tables, as its template database holds them.
constexpr const char* kHamsterSchema =
    "CREATE TABLE activities(id integer primary key, name varchar2(500), work integer, "
    "activity_order integer, deleted integer, category_id integer, search_name varchar2);"
    "CREATE TABLE categories(id integer primary key, name varchar2(500), color_code "
    "varchar2(50), category_order integer, search_name varchar2);"
    "CREATE TABLE tags(id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, name TEXT NOT NULL, "
    "autocomplete BOOL DEFAULT true);"
    "CREATE TABLE fact_tags(fact_id integer, tag_id integer);"
    "CREATE TABLE facts(id integer primary key autoincrement, activity_id integer, "
    "start_time timestamp, end_time timestamp, description varchar2);"
    "INSERT INTO categories(id, name) VALUES (1, 'Work');"
    "INSERT INTO activities(id, name, category_id) VALUES (1, 'Design', 1), (2, 'Lunch', -1);";

void Sql(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
}

std::string HamsterFile(const test::TempDir& dir, const std::string& sql) {
  const std::string path = dir.File("hamster.db");
  ::unlink(path.c_str());
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  Sql(db, sql);
  sqlite3_close(db);
  return path;
}

class DesktopSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { tzset(); }
  void TearDown() override { tzset(); }
  test::ScopedEnv zone_{"TZ", "CET-1CEST,M3.5.0,M10.5.0/3"};
  test::TempDir dir_;
};

TEST_F(DesktopSourceTest, HamsterFacts) {
  const std::string fact = "INSERT INTO facts(id, activity_id, start_time, end_time, description) ";
  struct Case {
    const char* name;
    std::string sql;  // after the schema
    std::vector<Expect> intervals;
    std::string error;
  } cases[] = {
      {"category, description and tags, over midnight, running last",
       fact + "VALUES (1, 1, '2026-12-20 10:00:00', '2026-12-21 01:00:00.250000', 'mockups'),"
              "(2, 2, '2026-12-19 13:00:00', '2026-12-19 13:30:00', NULL),"
              "(3, 1, '2026-12-21 10:00:00', NULL, '');"
              "INSERT INTO tags(id, name) VALUES (1, 'ui'), (2, 'web');"
              "INSERT INTO fact_tags VALUES (1, 2), (1, 1), (3, 1);",
       {{k0900 - 86400 + 3 * 3600, k0900 - 86400 + 3 * 3600 + 1800, "Lunch", ""},
        {k0900, k0900 + 15 * 3600, "Work/Design", "mockups #web #ui"},
        {k0900 + 86400, std::nullopt, "Work/Design", "#ui"}},
       ""},
      {"no facts", "", {}, ""},
      {"end before start", fact + "VALUES (7, 1, '2026-12-20 10:00:00', '2026-12-20 09:00:00', '')",
       {}, "hamster.db:fact 7: the end lies before the start"},
      {"no date", fact + "VALUES (7, 1, '2026-02-30 10:00:00', NULL, '')", {},
       "fact 7: '2026-02-30 10:00:00' is no date"},
      {"a number for a time", fact + "VALUES (7, 1, 1797757200, NULL, '')", {},
       "fact 7: a time that is no text"},
      {"its activity gone", fact + "VALUES (7, 9, '2026-12-20 10:00:00', NULL, '')", {},
       "fact 7: its activity is missing"},
      {"no facts table", "DROP TABLE facts;", {}, "not a Hamster database (no such table: f"},
      {"no tags table", "DROP TABLE tags;", {}, "not a Hamster database (no such table: tags)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Compare(ReadHamsterDatabase(HamsterFile(dir_, kHamsterSchema + c.sql)), c.intervals, c.error);
  }
}

TEST_F(DesktopSourceTest, HamsterFilesThatAreNoneOrTooBig) {
  const std::string path = dir_.File("hamster.db");
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"text", "start,end,project\n", "not an SQLite database"},
      {"a cut SQLite header", "SQLite format 3", "not an SQLite database"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WriteFile(path, c.bytes);
    Compare(ReadHamsterDatabase(path), {}, c.error);
  }
  Compare(ReadHamsterDatabase(dir_.File("missing.db")), {}, "cannot be opened as a regular file");
  // Ten million facts take more room than hrdb reads: refused by size, as
  // a sparse file of that size, before SQLite reads a page.
  HamsterFile(dir_, kHamsterSchema);
  ASSERT_EQ(::truncate(path.c_str(), 10'000'000LL * 40), 0);
  Compare(ReadHamsterDatabase(path), {}, "bytes, more than");
}

// Hamster writing (a reserved lock) is read past; a database it holds
// exclusively is waited for briefly, then refused; nothing is written.
TEST_F(DesktopSourceTest, HamsterLockedOrBusy) {
  const std::string path = HamsterFile(
      dir_, std::string(kHamsterSchema) +
                "INSERT INTO facts VALUES (1, 1, '2026-12-20 10:00:00', '2026-12-20 11:00:00', '')");
  sqlite3* hamster = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &hamster), SQLITE_OK);
  Sql(hamster, "BEGIN IMMEDIATE; INSERT INTO facts(activity_id, start_time) VALUES (2, 'x')");
  Compare(ReadHamsterDatabase(path), {{k0900, k0900 + 3600, "Work/Design", ""}}, "");
  Sql(hamster, "ROLLBACK; BEGIN EXCLUSIVE; DELETE FROM facts");
  Compare(ReadHamsterDatabase(path), {}, "busy or locked by another program");
  Sql(hamster, "ROLLBACK");
  sqlite3_close(hamster);
  Compare(ReadHamsterDatabase(path), {{k0900, k0900 + 3600, "Work/Design", ""}}, "");
}

// Names with a NUL and control bytes come in as every text does: cleaned.
TEST_F(DesktopSourceTest, HamsterNamesAreCleaned) {
  const std::string path = HamsterFile(
      dir_, std::string(kHamsterSchema) +
                "UPDATE activities SET name = 'De' || char(0) || 'sign' || char(10) WHERE id = 1;"
                "INSERT INTO facts VALUES (1, 1, '2026-12-20 10:00:00', '2026-12-20 11:00:00', "
                "'a' || char(27) || '[2J' || char(9) || 'b')");
  const SourceResult r = ReadSource(SourceFormat::kHamster, path, TagMode::kFirstTag);
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.intervals.size(), 1u);
  EXPECT_EQ(r.intervals[0].project, "Work/De");
  EXPECT_EQ(r.intervals[0].comment, "a [2J b");
}

std::string Calendar(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + body + "END:VCALENDAR\r\n";
}
std::string Todo(const std::string& uid, const std::string& name, const std::string& parent = "") {
  return "BEGIN:VTODO\r\nUID:" + uid + "\r\nSUMMARY:" + name + "\r\n" +
         (parent.empty() ? "" : "RELATED-TO:" + parent + "\r\n") + "END:VTODO\r\n";
}
std::string Event(const std::string& task, const std::string& start, const std::string& end,
                  const std::string& more = "") {
  return "BEGIN:VEVENT\r\nUID:e" + start + "\r\nDTSTART" + start + "\r\nDTEND" + end + "\r\n" +
         more + (task.empty() ? "" : "RELATED-TO:" + task + "\r\n") + "END:VEVENT\r\n";
}

TEST_F(DesktopSourceTest, KtimetrackerCalendar) {
  const std::string tasks = Todo("a", "Site") + Todo("b", "CSS, fonts", "a");
  const std::string folded = "DESCRIPTION:" + std::string(70, 'x') + "\r\n " + std::string(70, 'y') +
                             "\r\n";
  const std::string huge = "DESCRIPTION:" + [] {
    std::string lines;
    for (int i = 0; i < 15000; ++i) lines += std::string(74, 'z') + "\r\n ";
    return lines;
  }() + "end\r\n";
  struct Case {
    const char* name;
    std::string text;
    std::vector<Expect> intervals;
    std::string error;
  } cases[] = {
      {"UTC, a zone of libical's and floating local time; a task's path; folded lines",
       Calendar(tasks + Event("b", ":20261220T090000Z", ":20261220T100000Z", folded) +
                Event("a", ";TZID=America/New_York:20261220T040000",
                      ";TZID=America/New_York:20261220T043000") +
                Event("a", ":20261220T120000", ":20261220T123000")),
       {{k0900, k0900 + 3600, "Site/CSS, fonts", std::string(70, 'x') + std::string(70, 'y')},
        {k0900, k0900 + 1800, "Site", ""},
        {k0900 + 2 * 3600, k0900 + 2 * 3600 + 1800, "Site", ""}},
       ""},
      {"a zone the file defines",
       Calendar("BEGIN:VTIMEZONE\r\nTZID:Plus3\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n" +
                tasks + Event("a", ";TZID=Plus3:20261220T120000", ";TZID=Plus3:20261220T130000")),
       {{k0900, k0900 + 3600, "Site", ""}}, ""},
      {"only tasks", Calendar(tasks), {}, ""},
      {"a loop in RELATED-TO",
       Calendar(Todo("a", "A", "c") + Todo("b", "B", "a") + Todo("c", "C", "b") +
                Event("b", ":20261220T090000Z", ":20261220T100000Z")),
       {}, "event 1: its task 'B' is its own ancestor"},
      {"an event without a task",
       Calendar(tasks + Event("", ":20261220T090000Z", ":20261220T100000Z")),
       {}, "event 1: an event tied to no task"},
      {"an event tied to a task not there",
       Calendar(tasks + Event("zz", ":20261220T090000Z", ":20261220T100000Z")), {},
       "event 1: tied to the task 'zz', which the file does not hold"},
      {"an invalid date", Calendar(tasks + Event("a", ":20261340T090000Z", ":20261220T100000Z")),
       {}, "event 1: '2026-13-40T09:00:00Z' is no date"},
      {"a start libical cannot parse",
       Calendar(tasks + Event("a", ":2026XX20T090000Z", ":20261220T100000Z")), {},
       "event 1: Can't parse as DATE-TIME value in DTSTART property"},
      {"the 30th of February", Calendar(tasks + Event("a", ":20260230T090000Z", ":20260230T1000Z")),
       {}, "event 1: "},
      {"an unknown zone", Calendar(tasks + Event("a", ";TZID=Mars/Olympus:20261220T090000",
                                                 ";TZID=Mars/Olympus:20261220T100000")),
       {}, "event 1: an unknown time zone 'Mars/Olympus'"},
      {"the spring gap", Calendar(tasks + Event("a", ":20260329T023000", ":20260329T040000")), {},
       "does not exist in local time"},
      {"a folded line over a megabyte",
       Calendar(tasks + Event("a", ":20261220T090000Z", ":20261220T100000Z", huge)), {},
       "event 1: a comment longer than 65535 bytes"},
      {"end before start", Calendar(tasks + Event("a", ":20261220T100000Z", ":20261220T090000Z")),
       {}, "event 1: the end lies before the start"},
      {"not iCalendar", "start,end,project\n", {}, "not an iCalendar file"},
      {"cut", Calendar(tasks).substr(0, 60), {}, "a component that never ends"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Compare(ParseKtimetracker(c.text, "k.ics"), c.intervals, c.error);
  }
}

TEST_F(DesktopSourceTest, WatsonState) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Expect> intervals;
    std::string error;
  } cases[] = {
      {"running", "{\"project\": \"site\", \"start\": 1797757200, \"tags\": [\"css\", \"bug\"]}",
       {{k0900, std::nullopt, "site", "css, bug"}}, ""},
      {"nothing runs", "{}", {}, ""},
      {"no start", "{\"project\": \"site\"}", {}, "state: a state that is not"},
      {"a text start", "{\"project\": \"s\", \"start\": \"1797757200\"}", {}, "a state that is not"},
      {"past 2038", "{\"project\": \"s\", \"start\": 2147483648}", {}, "state: a time before 1970"},
      {"a list", "[]", {}, "state: not a JSON object"},
      {"cut", "{\"project\"", {}, "state: not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Compare(ParseWatsonState(c.text, "state", TagMode::kFirstTag), c.intervals, c.error);
  }
}

// Tags where the comment came from tags, none where it is prose; the
// running session only in the state.
TEST(WatsonExportTest, FramesAndState) {
  std::vector<Interval> sessions;
  for (const Expect& e : std::vector<Expect>{
           {k0900 + 7200, k0900 + 7260, "site", "css, bug fix"},
           {k0900, k0900 + 3600, "Work/Design", "mockups #web #ui"},
           {k0900 + 9000, k0900 + 9600, "Talk", "Went through the plan; agreed on the dates"},
           {k0900 + 10000, std::nullopt, "site", "css"}}) {
    Interval& s = sessions.emplace_back();
    s.start = e.start;
    s.end = e.end;
    s.project = e.project;
    s.comment = e.comment;
  }
  std::ostringstream frames;
  WriteExport(ExportFormat::kWatson, sessions, 0, frames);
  const SourceResult back = ParseWatsonFrames(frames.str(), "frames", TagMode::kFirstTag);
  Compare(back,
          {{k0900, k0900 + 3600, "Work/Design", "web, ui"},
           {k0900 + 7200, k0900 + 7260, "site", "css, bug fix"},
           {k0900 + 9000, k0900 + 9600, "Talk", ""}},
          "");
  std::ostringstream again;
  WriteExport(ExportFormat::kWatson, sessions, 0, again);
  EXPECT_EQ(again.str(), frames.str());  // the same ids each time
  EXPECT_EQ(WatsonStateText(sessions),
            "{\"project\":\"site\",\"start\":" + std::to_string(k0900 + 10000) +
                ",\"tags\":[\"css\"]}\n");
  EXPECT_EQ(WatsonStateText({sessions[0]}), "{}\n");
}

// hrdb itself, in this process: the conventions of every import.
class DesktopImportTest : public DesktopSourceTest {
 protected:
  int Hrdb(std::vector<std::string> args) {
    args.insert(args.begin(), "hrdb");
    out_.str("");
    err_.str("");
    return RunHrdb(args, out_, err_);
  }
  std::ostringstream out_, err_;
  test::ScopedEnv data_{"XDG_DATA_HOME", dir_.File("data").c_str()};
};

// Each found where its program keeps it; a second import adds nothing,
// --dry-run writes nothing, an overlap is listed and refused.
TEST_F(DesktopImportTest, FromWhereTheProgramsKeepTheirHistory) {
  std::filesystem::create_directories(dir_.File("data/hamster-applet"));
  std::filesystem::create_directories(dir_.File("data/ktimetracker"));
  HamsterFile(dir_, std::string(kHamsterSchema) +
                        "INSERT INTO facts VALUES (1, 1, '2026-12-20 10:00:00', "
                        "'2026-12-20 11:00:00', 'x')");
  std::filesystem::rename(dir_.File("hamster.db"), dir_.File("data/hamster-applet/hamster.db"));
  test::WriteFile(dir_.File("data/ktimetracker/ktimetracker.ics"),
                  Calendar(Todo("a", "Site") +
                           Event("a", ":20261220T093000Z", ":20261220T100000Z")));
  const std::string db = dir_.File("work.hrd");
  for (const char* from : {"--from=hamster", "--from=ktimetracker"}) {
    SCOPED_TRACE(from);
    ::unlink(db.c_str());
    ASSERT_EQ(Hrdb({"import", from, "--into=" + db, "--dry-run"}), kClean) << err_.str();
    EXPECT_FALSE(test::FileExists(db));
    ASSERT_EQ(Hrdb({"import", from, "--into=" + db}), kClean) << err_.str();
    EXPECT_NE(out_.str().find("imported 1 intervals"), std::string::npos) << out_.str();
    const std::string once = test::ReadFile(db);
    ASSERT_EQ(Hrdb({"import", from, "--into=" + db}), kClean);
    EXPECT_NE(out_.str().find("nothing to import: 1 intervals"), std::string::npos);
    EXPECT_EQ(test::ReadFile(db), once);
  }
  // The other one overlaps what the first brought.
  EXPECT_EQ(Hrdb({"import", "--from=hamster", "--into=" + db}), kProblems);
  EXPECT_NE(out_.str().find("overlaps fact 1: "), std::string::npos) << out_.str();
  EXPECT_NE(err_.str().find("nothing imported: 1 overlap"), std::string::npos);
  ASSERT_EQ(Hrdb({"import", "--from=hamster", "--into=" + db, "--allow-overlap"}), kClean);
  // Without a file where the program keeps it, the place is named.
  std::filesystem::remove_all(dir_.File("data"));
  EXPECT_EQ(Hrdb({"import", "--from=hamster", "--into=" + db}), kError);
  EXPECT_NE(err_.str().find(dir_.File("data/hamster/hamster.db")), std::string::npos);
}

// Whatever the source holds, the target stays byte for byte as it was.
TEST_F(DesktopImportTest, HostileSourcesLeaveTheTargetAsItWas) {
  const std::string db = dir_.File("work.hrd");
  test::WriteFile(dir_.File("in.csv"),
                  "start,end,project\n2026-12-01T09:00:00Z,2026-12-01T10:00:00Z,A\n");
  ASSERT_EQ(Hrdb({"import", "--from=csv", dir_.File("in.csv"), "--into=" + db}), kClean);
  const std::string before = test::ReadFile(db);
  const std::string facts = std::string(kHamsterSchema) + "INSERT INTO facts VALUES ";
  const auto hamster = [&](const std::string& sql) {
    HamsterFile(dir_, sql);
    return test::ReadFile(dir_.File("hamster.db"));
  };
  std::string megabyte = "BEGIN:VTODO\r\nUID:t\r\nSUMMARY:";
  for (int i = 0; i < 15000; ++i) megabyte += std::string(74, 'n') + "\r\n ";
  megabyte += "\r\nEND:VTODO\r\n";
  struct Case {
    const char* name;
    const char* from;
    std::string bytes;
  } cases[] = {
      {"not SQLite", "hamster", "BEGIN:VCALENDAR\r\n"},
      {"a missing table", "hamster", hamster(kHamsterSchema + std::string("DROP TABLE facts"))},
      {"an end before a start", "hamster",
       hamster(facts + "(1, 1, '2026-12-20 10:00:00', '2026-12-20 11:00:00', ''),"
                       "(2, 1, '2026-12-21 10:00:00', '2026-12-21 09:00:00', '')")},
      {"a running fact before others", "hamster",
       hamster(facts + "(1, 1, '2026-12-20 10:00:00', NULL, ''),"
                       "(2, 1, '2026-12-21 10:00:00', '2026-12-21 11:00:00', '')")},
      {"a loop in RELATED-TO", "ktimetracker",
       Calendar(Todo("a", "A", "b") + Todo("b", "B", "a") +
                Event("a", ":20261220T090000Z", ":20261220T100000Z"))},
      {"an event without a task", "ktimetracker",
       Calendar(Todo("a", "A") + Event("a", ":20261219T090000Z", ":20261219T100000Z") +
                Event("", ":20261220T090000Z", ":20261220T100000Z"))},
      {"an invalid date", "ktimetracker",
       Calendar(Todo("a", "A") + Event("a", ":20261220T250000Z", ":20261220T100000Z"))},
      {"a folded line over a megabyte", "ktimetracker",
       Calendar(megabyte + Event("t", ":20261220T090000Z", ":20261220T100000Z"))},
      {"a state that is no state", "watson-state", "{\"project\": 7}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = dir_.File("source");
    test::WriteFile(source, c.bytes);
    std::vector<std::string> args = {"import", std::string("--from=") + c.from, source,
                                     "--into=" + db, "--allow-overlap"};
    if (std::string(c.from) == "watson-state") {
      test::WriteFile(dir_.File("frames"), "[]");
      args = {"import", "--from=watson", dir_.File("frames"), "--state=" + source, "--into=" + db};
    }
    EXPECT_EQ(Hrdb(args), kError) << out_.str();
    EXPECT_NE(err_.str(), "");
    EXPECT_EQ(test::ReadFile(db), before);
  }
  // Ten million facts: refused by the size of the file, unread.
  hamster(facts + "(1, 1, '2026-12-20 10:00:00', '2026-12-20 11:00:00', '')");
  ASSERT_EQ(::truncate(dir_.File("hamster.db").c_str(), 10'000'000LL * 40), 0);
  EXPECT_EQ(Hrdb({"import", "--from=hamster", dir_.File("hamster.db"), "--into=" + db}), kError);
  EXPECT_NE(err_.str().find("bytes, more than"), std::string::npos) << err_.str();
  EXPECT_EQ(test::ReadFile(db), before);
}

// Watson's frames and its state out and in again: the same sessions, the
// running one included.
TEST_F(DesktopImportTest, WatsonFramesAndStateBothWays) {
  const std::string db = dir_.File("work.hrd");
  test::WriteFile(dir_.File("in.csv"),
                  "start,end,project,comment\n"
                  "2026-12-01T09:00:00Z,2026-12-01T10:00:00Z,Site,\"css, bug fix\"\n"
                  "2026-12-01T11:00:00Z,2026-12-01T12:00:00Z,Talks,\n"
                  "2026-12-02T09:00:00Z,,Site,css\n");
  ASSERT_EQ(Hrdb({"import", "--from=csv", dir_.File("in.csv"), "--into=" + db}), kClean);
  // Without --state the running session is named and left out.
  ASSERT_EQ(Hrdb({"export", "--to=watson", db, "--output=" + dir_.File("frames")}), kClean);
  EXPECT_NE(err_.str().find("left out the session of 'Site' running since 2026-12-02T10:00:00+01:00"),
            std::string::npos)
      << err_.str();
  ASSERT_EQ(Hrdb({"export", "--to=watson", db, "--output=" + dir_.File("frames"),
                  "--state=" + dir_.File("state")}),
            kClean);
  EXPECT_EQ(err_.str(), "");
  const std::string back = dir_.File("back.hrd");
  ASSERT_EQ(Hrdb({"import", "--from=watson", dir_.File("frames"), "--state=" + dir_.File("state"),
                  "--into=" + back}),
            kClean)
      << err_.str();
  EXPECT_EQ(test::ReadFile(back), test::ReadFile(db));
  EXPECT_EQ(Hrdb({"export", "--to=csv", db, "--state=x"}), kError);
  const std::string before = test::ReadFile(db);
  EXPECT_EQ(Hrdb({"export", "--to=watson", db, "--state=" + db}), kError);
  EXPECT_EQ(test::ReadFile(db), before);
  EXPECT_EQ(Hrdb({"import", "--from=csv", dir_.File("in.csv"), "--state=x", "--into=" + back}),
            kError);
}

}  // namespace
}  // namespace hr::dbtool
