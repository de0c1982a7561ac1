// The desktop trackers' files: Hamster's SQLite database, KTimeTracker's
// iCalendar file and Watson's state, each over a table of cases, and
// Watson's frames written back.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "tests/dbtool/source_expect.h"
#include "dbtool/exports.h"
#include "dbtool/sources.h"
#include "desktop_files.h"

namespace hr::dbtool {
namespace {

// Runs the readers for three desktop trackers on small inputs and compares the intervals or the
// error that come back. The Hamster tests build a real SQLite file in the fixture's directory,
// while the KTimeTracker and Watson tests hand text straight to the parsers. Most tests walk a
// table whose rows carry an input, the expected intervals and an error fragment, empty where
// reading must succeed. Expected times are offsets from one UTC instant, whereas Hamster's times
// and floating calendar times are local, one hour ahead of UTC in December. The last test goes the
// other way, from intervals to Watson's frames and state, and reads the frames back.
constexpr std::int64_t k0900 = 1797757200;  // 2026-12-20T09:00:00Z

// The stored times are local: '2026-12-20 10:00:00' is 09:00 UTC, so it must come back as k0900.
// In the first row fact 1 ends at 01:00:00.25 the next day, 15 hours later, with the fraction
// dropped, and fact 2, a day earlier, moves to the front. Its tags are linked in the order 2, 1,
// so '#web' comes before '#ui': the order of the links counts, not that of the tag ids.
TEST_F(DesktopSourceTest, HamsterFacts) {
  const std::string fact = "INSERT INTO facts(id, activity_id, start_time, end_time, description) ";
  struct Case {
    const char* name;
    // Appended to the schema, so a row can add facts or drop a table again. The two DROP rows show
    // that a database lacking facts or tags is refused as not Hamster's, even though SQLite opens
    // it.
    std::string sql;  // after the schema
    std::vector<Expect> intervals;
    // Only a part of the message: some rows include the file's name, others begin at 'fact 7' or
    // leave off the end. The bad facts carry the id 7 though they are the only fact in their
    // table, which proves that the message gives the id and not a row count.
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
      // Equal starts in the order of the ids; a start whose text sorts
      // first comes first, also within its second.
      {"in start order already",
       fact + "VALUES (1, 1, '2026-12-20 10:00:00', '2026-12-20 11:00:00', 'a'),"
              "(2, 2, '2026-12-20 10:00:00', '2026-12-20 10:30:00', 'b')",
       {{k0900, k0900 + 3600, "Work/Design", "a"}, {k0900, k0900 + 1800, "Lunch", "b"}}, ""},
      {"out of start order within a second",
       fact + "VALUES (1, 1, '2026-12-20 10:00:00.500000', '2026-12-20 11:00:00', 'a'),"
              "(2, 2, '2026-12-20 10:00:00', '2026-12-20 10:30:00', 'b')",
       {{k0900, k0900 + 1800, "Lunch", "b"}, {k0900, k0900 + 3600, "Work/Design", "a"}}, ""},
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

// Three kinds of refusal before any fact is read: the content is not SQLite's, the file is not
// there, or it is too large.
TEST_F(DesktopSourceTest, HamsterFilesThatAreNoneOrTooBig) {
  const std::string path = dir_.File("hamster.db");
  struct Case {
    const char* name;
    // 'SQLite format 3' is 15 bytes, one short of the 16-byte magic, which ends in a NUL. A check
    // that compared only the visible text would let this row through.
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
  // Growing the file leaves its valid SQLite header in front and adds only zeros behind, so the
  // size alone can cause the refusal. 10,000,000 times 40 gives 400,000,000 bytes, which as a hole
  // take up hardly any disk space.
  ASSERT_EQ(::truncate(path.c_str(), 10'000'000LL * 40), 0);
  Compare(ReadHamsterDatabase(path), {}, "bytes, more than");
}

// Hamster writing (a reserved lock) is read past; a database it holds
// exclusively is waited for briefly, then refused; nothing is written.
TEST_F(DesktopSourceTest, HamsterLockedOrBusy) {
  // One complete fact is committed before the second connection opens. It is the answer expected
  // whenever the database can be read, so uncommitted changes that leaked into a read would show
  // at once.
  const std::string path = HamsterFile(
      dir_, std::string(kHamsterSchema) +
                "INSERT INTO facts VALUES (1, 1, '2026-12-20 10:00:00', '2026-12-20 11:00:00', '')");
  sqlite3* hamster = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &hamster), SQLITE_OK);
  // The pending fact has the start 'x', which is no date. If the reader saw uncommitted rows, it
  // would report an error instead of the one committed interval.
  Sql(hamster, "BEGIN IMMEDIATE; INSERT INTO facts(activity_id, start_time) VALUES (2, 'x')");
  Compare(ReadHamsterDatabase(path), {{k0900, k0900 + 3600, "Work/Design", ""}}, "");
  // The reserved lock must be rolled back first, as SQLite does not nest BEGIN. The exclusive lock
  // then keeps readers out, and the pending DELETE makes a wrong read visible, since that would
  // give an empty list and no error.
  Sql(hamster, "ROLLBACK; BEGIN EXCLUSIVE; DELETE FROM facts");
  Compare(ReadHamsterDatabase(path), {}, "busy or locked by another program");
  Sql(hamster, "ROLLBACK");
  sqlite3_close(hamster);
  // The same path reads again once the lock is gone, and the fact is still there: neither the
  // refused read nor the rolled back DELETE left a trace.
  Compare(ReadHamsterDatabase(path), {{k0900, k0900 + 3600, "Work/Design", ""}}, "");
}

// Names with a NUL and control bytes come in as every text does: cleaned.
TEST_F(DesktopSourceTest, HamsterNamesAreCleaned) {
  // SQLite's char() puts the bytes into the stored values themselves, so they pass through the
  // database and not merely through a C++ string. The fact has no tags, so its comment is the
  // description alone.
  const std::string path = HamsterFile(
      dir_, std::string(kHamsterSchema) +
                "UPDATE activities SET name = 'De' || char(0) || 'sign' || char(10) WHERE id = 1;"
                "INSERT INTO facts VALUES (1, 1, '2026-12-20 10:00:00', '2026-12-20 11:00:00', "
                "'a' || char(27) || '[2J' || char(9) || 'b')");
  // Goes in through ReadSource with the format named, where the other Hamster tests call the
  // database reader directly.
  const SourceResult r = ReadSource(SourceFormat::kHamster, path, TagMode::kFirstTag);
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.intervals.size(), 1u);
  // The activity's name ends at the NUL: of 'De', NUL, 'sign' and a newline only 'De' is left,
  // behind its category 'Work'.
  EXPECT_EQ(r.intervals[0].project, "Work/De");
  // The escape byte and the tab each become one space, so words stay apart. The printable '[2J'
  // after the escape stays as plain text.
  EXPECT_EQ(r.intervals[0].comment, "a [2J b");
}

// Each event is tied by RELATED-TO to a task, whose ancestors give the project's path. A fault in
// one event refuses the whole file, with the event's number in the message and no intervals. A
// missing DTEND means a running timer, even where KTimeTracker writes a duration of 0 beside it.
TEST_F(DesktopSourceTest, KtimetrackerCalendar) {
  // Task b lies under task a, so its events must come out as 'Site/CSS, fonts'. The comma belongs
  // to the name and must not split it.
  const std::string tasks = Todo("a", "Site") + Todo("b", "CSS, fonts", "a");
  // One line folded as iCalendar prescribes: the line break and the single blank after it are
  // removed on reading. The expected comment is therefore 70 x directly followed by 70 y, with
  // nothing between them.
  const std::string folded = "DESCRIPTION:" + std::string(70, 'x') + "\r\n " + std::string(70, 'y') +
                             "\r\n";
  // 15,000 pieces of 74 characters unfold to 1,110,000 characters, above the 1,048,576 of a
  // megabyte. The lambda is called on the spot so that the string can stay const.
  const std::string huge = "DESCRIPTION:" + [] {
    std::string lines;
    for (int i = 0; i < 15000; ++i) lines += std::string(74, 'z') + "\r\n ";
    return lines;
  }() + "end\r\n";
  struct Case {
    const char* name;
    std::string text;
    // Three notations meet in the first row. 09:00Z is k0900 itself, 04:00 in New York is five
    // hours behind UTC and so the same instant, and the floating 12:00 is local time, 11:00Z or
    // k0900 plus two hours. In the row that defines its own zone, 12:00 at +03:00 is 09:00Z again.
    std::vector<Expect> intervals;
    // The row for the 30th of February expects just 'event 1: ', so it fixes which event is
    // refused but leaves the wording open. The invalid month and the start with letters in it do
    // pin theirs, because they fail with different messages.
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
      {"a zone libical leaves open, the event after it read on its own",
       Calendar(tasks + "BEGIN:VTIMEZONE\r\nTZID:Odd\r\nBEGIN;X=1:STANDARD\r\n"
                        "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:VTIMEZONE\r\n" +
                Event("a", ":20261220T090000Z", ":20261220T100000Z")),
       {{k0900, k0900 + 3600, "Site", ""}}, ""},
      {"an end given as a duration",
       Calendar(tasks + "BEGIN:VEVENT\r\nRELATED-TO:a\r\nDTSTART:20261220T090000Z\r\n"
                        "DURATION:PT45M\r\nEND:VEVENT\r\n"),
       {{k0900, k0900 + 2700, "Site", ""}}, ""},
      {"a timer running, as KTimeTracker saves it",
       Calendar(tasks + "BEGIN:VEVENT\r\nUID:r\r\nX-KDE-ktimetracker-duration:0\r\n"
                        "RELATED-TO:b\r\nDTSTART:20261220T100000\r\nEND:VEVENT\r\n"),
       {{k0900, std::nullopt, "Site/CSS, fonts", ""}}, ""},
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
    // The text is parsed without a file, and 'k.ics' is merely the name handed over for it.
    Compare(ParseKtimetracker(c.text, "k.ics"), c.intervals, c.error);
  }
}

// iCalendar's names are case-blind: each form of an event reads the same,
// message and note included, with its names in lower case.
TEST_F(DesktopSourceTest, KtimetrackerEventsReadAlikeEitherWay) {
  const std::string tasks = Todo("a", "Site") + Todo("b", "CSS", "a");
  const struct {
    const char* name;
    // Property lines without their line ends, which the loop adds. The rows cover the ways an
    // event can differ, such as its kind of time, a missing end, a repeated start or escapes in
    // the text, because a shortcut for one spelling could go wrong in any of them.
    std::vector<std::string> lines;  // between BEGIN:VEVENT and END:VEVENT
  } cases[] = {
      {"UTC", {"DTSTART:20261220T090000Z", "DTEND:20261220T100000Z", "RELATED-TO:b"}},
      {"floating", {"DTSTART:20261220T090000", "DTEND:20261220T100000", "RELATED-TO:a"}},
      {"running", {"DTSTART:20261220T090000", "RELATED-TO:a"}},
      {"the hour that repeats", {"DTSTART:20261025T023000", "DTEND:20261025T024500",
                                 "RELATED-TO:a"}},
      {"a description", {"DESCRIPTION:a note", "DTSTART:20261220T090000Z",
                         "DTEND:20261220T100000Z", "RELATED-TO:a"}},
      {"blanks around a description", {"DESCRIPTION: a note ", "DTSTART:20261220T090000Z",
                                       "DTEND:20261220T100000Z", "RELATED-TO:a"}},
      {"escapes", {"DESCRIPTION:a\\, b\\nc\\\\d", "DTSTART:20261220T090000Z",
                   "DTEND:20261220T100000Z", "RELATED-TO:a"}},
      {"not ASCII", {"DESCRIPTION:caf\xC3\xA9", "DTSTART:20261220T090000Z",
                     "DTEND:20261220T100000Z", "RELATED-TO:a"}},
      {"a duration", {"DTSTART:20261220T090000Z", "DURATION:PT1H", "RELATED-TO:a"}},
      {"a start twice", {"DTSTART:20261220T090000Z", "DTSTART:20261220T080000Z",
                         "DTEND:20261220T100000Z", "RELATED-TO:a"}},
      {"no task", {"DTSTART:20261220T090000Z", "DTEND:20261220T100000Z", "RELATED-TO:"}},
      {"no start", {"DTEND:20261220T100000Z", "RELATED-TO:a"}},
      {"an invalid date", {"DTSTART:20261340T090000Z", "DTEND:20261220T100000Z",
                           "RELATED-TO:a"}},
      {"the spring gap", {"DTSTART:20260329T023000", "DTEND:20260329T040000", "RELATED-TO:a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string upper, lower;
    for (const std::string& line : c.lines) {
      upper += line + "\r\n";
      // Only the part before the first colon is lowered. Everything behind it is a value and stays
      // as it is: 'DTSTART:20261220T090000Z' turns into 'dtstart:20261220T090000Z', with its T and
      // Z kept.
      const std::size_t colon = line.find(':');
      std::string name = line.substr(0, colon);
      // std::tolower is undefined for negative arguments other than EOF, so a plain char has to
      // pass through unsigned char first.
      for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      lower += name + line.substr(colon) + "\r\n";
    }
    // An event before it, so that the numbers in messages count on.
    const std::string first = "BEGIN:VEVENT\r\nDTSTART:20261219T090000Z\r\n"
                              "DTEND:20261219T100000Z\r\nRELATED-TO:a\r\nEND:VEVENT\r\n";
    // BEGIN and END stay in capitals in both texts, so the names of the properties are the sole
    // difference. The event under test is the second one in each.
    const SourceResult upperCase =
        ParseKtimetracker(Calendar(tasks + first + "BEGIN:VEVENT\r\n" + upper + "END:VEVENT\r\n"),
                          "k.ics");
    const SourceResult lowerCase =
        ParseKtimetracker(Calendar(tasks + first + "BEGIN:VEVENT\r\n" + lower + "END:VEVENT\r\n"),
                          "k.ics");
    EXPECT_EQ(upperCase.error, lowerCase.error);
    EXPECT_EQ(upperCase.notes, lowerCase.notes);
    // ASSERT rather than EXPECT: the loop below indexes both lists by the length of the first, and
    // would read past the second if that were shorter.
    ASSERT_EQ(upperCase.intervals.size(), lowerCase.intervals.size());
    for (std::size_t k = 0; k < upperCase.intervals.size(); ++k) {
      EXPECT_EQ(upperCase.intervals[k].start, lowerCase.intervals[k].start);
      EXPECT_EQ(upperCase.intervals[k].end, lowerCase.intervals[k].end);
      EXPECT_EQ(upperCase.intervals[k].project, lowerCase.intervals[k].project);
      EXPECT_EQ(upperCase.intervals[k].comment, lowerCase.intervals[k].comment);
      EXPECT_EQ(upperCase.intervals[k].where, lowerCase.intervals[k].where);
    }
  }
}

// The state holds at most one session, the running one, so a good row gives a single interval
// without an end or none at all. An empty object is the normal idle state, while a project without
// a start is an error.
TEST_F(DesktopSourceTest, WatsonState) {
  struct Case {
    const char* name;
    // 2147483648 is one more than a signed 32-bit integer can hold, the first second that is
    // refused. The start in quotes shows that digits in a string do not count as a number.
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
    // Although the mode is kFirstTag, the project stays Watson's own 'site', and all the tags go
    // into the comment, joined by a comma and a blank.
    Compare(ParseWatsonState(c.text, "state", TagMode::kFirstTag), c.intervals, c.error);
  }
}

// Tags where the comment came from tags, none where it is prose; the
// running session only in the state.
TEST(WatsonExportTest, FramesAndState) {
  std::vector<Interval> sessions;
  // The sessions are out of order on purpose, 7200 before 0, and each has another kind of comment:
  // a comma list, hashtags after a word, prose, and a single tag on a session still running.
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
  // Three of the four sessions return, sorted by start. 'mockups #web #ui' keeps its hashtags and
  // loses the word before them, 'bug fix' survives as one tag with its blank, and the prose yields
  // no tags, so that comment comes back empty.
  Compare(back,
          {{k0900, k0900 + 3600, "Work/Design", "web, ui"},
           {k0900 + 7200, k0900 + 7260, "site", "css, bug fix"},
           {k0900 + 9000, k0900 + 9600, "Talk", ""}},
          "");
  std::ostringstream again;
  WriteExport(ExportFormat::kWatson, sessions, 0, again);
  EXPECT_EQ(again.str(), frames.str());  // the same ids each time
  // The running session is picked from among the finished ones, and its comment 'css' is written
  // as a list of one tag.
  EXPECT_EQ(WatsonStateText(sessions),
            "{\"project\":\"site\",\"start\":" + std::to_string(k0900 + 10000) +
                ",\"tags\":[\"css\"]}\n");
  // With finished sessions alone the text is an empty object, the same form that the state parser
  // accepts above as nothing running.
  EXPECT_EQ(WatsonStateText({sessions[0]}), "{}\n");
}

}  // namespace
}  // namespace hr::dbtool
