/*
 * Checks the summary of time per project at three levels. The fixture's tests store punches, set
 * the current time where a session is open, and compare whole reports in text and CSV, with clock
 * or decimal durations. One test walks a damaged file directly, in one part and in several, and
 * expects equal results. The last tests work on records in memory and hold the single-pass walk
 * against the plainer functions that collect names and add up totals.
 */
#include "reports/project_summary.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "platform/unique_fd.h"
#include "support/archive_bytes.h"
#include "tests/reports/report_fixture.h"

namespace hr::test {
namespace {

// The text columns: a name takes 40 characters and a duration the 11 after it, so times end at
// column 51. The rule above the total is 41 spaces and 10 hyphens, also 51, and "Total Time: "
// after 28 spaces fills the 40 of the name.
const std::string kHyphens54(54, '-');
const std::string kTotalRule = std::string(41, ' ') + "----------";
const std::string kTotal = std::string(28, ' ') + "Total Time: ";

class ProjectSummaryTest : public ReportTest {
 protected:
  // Design is closed and lasts 8:30:15. Support is still open, so it counts from 08:15 to the time
  // set here, 11:45, which is 3:30:00. Together they make 12:00:15.
  void StoreWorkedCase() {
    Store({In("Design", At(3, 1, 94, 9, 0, 0)), Out("Design", At(3, 1, 94, 17, 30, 15)),
           In("Support", At(3, 2, 94, 8, 15, 0))});
    SetNow(At(3, 2, 94, 11, 45, 0));
  }
  std::string Summary(const char* first, const char* last, RunOptions options = {}) {
    return Report(ReportKind::kSummary, first, last, options);
  }
  // name → duration text pairs of the CSV form, heading and totals dropped.
  std::string CsvBody(const std::string& report) {
    // The heading's last column and its line end are 15 + 2 = 17 characters, the number skipped
    // below. Decimal reports say "Time (Hours)", so this works for clock durations alone.
    const std::size_t from = report.find("Time (HH:MM:SS)\r\n");
    const std::size_t to = report.find(",----------");
    EXPECT_NE(from, std::string::npos);
    EXPECT_NE(to, std::string::npos);
    return report.substr(from + 17, to - from - 17);
  }
};

TEST_F(ProjectSummaryTest, WorkedCaseText) {
  StoreWorkedCase();
  EXPECT_EQ(Summary("03/01/94", "03/02/94"),
            Lines({"Project Summary Report", "Starting 03/01/94, Ending 03/02/94", "",
                   "Project Name                           Time (HH:MM:SS)", kHyphens54,
                   "Design                                      8:30:15", "",
                   "Support                                     3:30:00", "", kTotalRule,
                   kTotal + "   12:00:15", ""}));
}

TEST_F(ProjectSummaryTest, WorkedCaseCsv) {
  StoreWorkedCase();
  // CSV durations aren't padded: 3:30:00 is written 3:30:0 and 12:00:15 is 12:0:15. The date line
  // holds a comma of its own and is therefore quoted.
  EXPECT_EQ(Summary("03/01/94", "03/02/94", Csv()),
            Lines({"Project Summary Report,", "\"Starting 03/01/94, Ending 03/02/94\",", "",
                   "Project Name,Time (HH:MM:SS)", "\"Design\",8:30:15", "\"Support\",3:30:0",
                   ",----------", "Total Time:,12:0:15", ""}));
}

TEST_F(ProjectSummaryTest, WorkedCaseDecimalHours) {
  StoreWorkedCase();
  // The total is 43215 seconds, 12.004 hours, printed as 12.00. Three spaces follow each decimal
  // number, which keeps the field 11 wide.
  EXPECT_EQ(Summary("03/01/94", "03/02/94", Decimal()),
            Lines({"Project Summary Report", "Starting 03/01/94, Ending 03/02/94", "",
                   "Project Name                            Time (Hours)", kHyphens54,
                   "Design                                      8.50   ", "",
                   "Support                                     3.50   ", "", kTotalRule,
                   kTotal + "   12.00   ", ""}));
  EXPECT_EQ(Summary("03/01/94", "03/02/94", Decimal(ReportFormat::kCsv)),
            Lines({"Project Summary Report,", "\"Starting 03/01/94, Ending 03/02/94\",", "",
                   "Project Name,Time (Hours)", "\"Design\",8.50", "\"Support\",3.50",
                   ",----------", "Total Time:,12.00", ""}));
}

TEST_F(ProjectSummaryTest, EmptyDatabase) {
  // A database without records is still readable, so the total is written, as zero. One that can't
  // be read stops after the heading, as a later test shows.
  Store({});
  EXPECT_EQ(Summary("01/01/26", "12/31/26"),
            Lines({"Project Summary Report", "Starting 01/01/26, Ending 12/31/26", "",
                   "Project Name                           Time (HH:MM:SS)", kHyphens54, kTotalRule,
                   kTotal + "    0:00:00", ""}));
  EXPECT_EQ(Summary("01/01/26", "12/31/26", Csv()),
            Lines({"Project Summary Report,", "\"Starting 01/01/26, Ending 12/31/26\",", "",
                   "Project Name,Time (HH:MM:SS)", ",----------", "Total Time:,0:0:0", ""}));
  EXPECT_NE(Summary("01/01/26", "12/31/26", Decimal()).find(kTotal + "    0.00   \r\n"),
            std::string::npos);
  EXPECT_NE(
      Summary("01/01/26", "12/31/26", Decimal(ReportFormat::kCsv)).find("Total Time:,0.00\r\n"),
      std::string::npos);
}

TEST_F(ProjectSummaryTest, WhatCountsWithinTheRange) {
  Store({
      In("Old", At(12, 1, 93, 9, 0, 0)),
      Out("Old", At(12, 1, 93, 10, 0, 0)),  // outside: 0
      In("Before", At(2, 28, 94, 22, 0, 0)),
      Out("Before", At(3, 1, 94, 2, 0, 0)),  // 0
      In("Design", At(3, 1, 94, 9, 0, 0)),
      Out("Design", At(3, 1, 94, 10, 0, 0)),
      In("design", At(3, 1, 94, 10, 0, 0)),
      Out("design", At(3, 1, 94, 10, 0, 30)),
      In("Night", At(3, 1, 94, 22, 0, 0)),  // over midnight, not split
      Out("Night", At(3, 2, 94, 2, 0, 0)),
      In("Crossing", At(3, 2, 94, 22, 0, 0)),  // runs past the end date
      Out("Crossing", At(3, 3, 94, 2, 0, 0)),
  });
  // A session counts by its start: Before has two hours inside the range but began ahead of it, so
  // it gets 0. Night ends within the range and keeps its full four hours, while Crossing is cut at
  // 23:59:59 and gets 1:59:59. Projects with no time are still listed, and names that differ in
  // case stay apart.
  EXPECT_EQ(CsvBody(Summary("03/01/94", "03/02/94", Csv())),
            Lines({"\"Old\",0:0:0", "\"Before\",0:0:0", "\"Design\",1:0:0", "\"design\",0:0:30",
                   "\"Night\",4:0:0", "\"Crossing\",1:59:59"}));
}

TEST_F(ProjectSummaryTest, StillOpenCountsToNowOrToTheEnd) {
  Store({In("Open", At(3, 2, 94, 8, 0, 0))});
  SetNow(At(3, 2, 94, 9, 15, 0));
  EXPECT_EQ(CsvBody(Summary("03/01/94", "03/02/94", Csv())), Lines({"\"Open\",1:15:0"}));
  // Now lies past the end date, so the open session stops at the end of March 2: 08:00:00 to
  // 23:59:59 is 15:59:59.
  SetNow(At(6, 1, 94, 9, 0, 0));
  EXPECT_EQ(CsvBody(Summary("03/01/94", "03/02/94", Csv())), Lines({"\"Open\",15:59:59"}));
}

TEST_F(ProjectSummaryTest, NamesLongerThanTheColumnAndQuotes) {
  const std::string longName = "A project name that is longer than forty characters";
  Store({In(longName, At(3, 1, 94, 9, 0, 0)), Out(longName, At(3, 1, 94, 10, 0, 0)),
         In("The \"Q\" job", At(3, 1, 94, 11, 0, 0)),
         Out("The \"Q\" job", At(3, 1, 94, 11, 1, 0))});
  const std::string text = Summary("03/01/94", "03/01/94");
  // The name is cut after "forty", its 40th character, and the duration field follows at once.
  EXPECT_NE(text.find("\r\nA project name that is longer than forty    1:00:00\r\n"),
            std::string::npos)
      << text;
  // Text leaves quotes as they are; the CSV form below doubles them and keeps long names whole.
  EXPECT_NE(text.find("\r\nThe \"Q\" job                                 0:01:00\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(CsvBody(Summary("03/01/94", "03/01/94", Csv())),
            Lines({"\"" + longName + "\",1:0:0", "\"The \"\"Q\"\" job\",0:1:0"}));
}

// Names of the older program are Windows-1252: the report is UTF-8, a
// name's two spellings are one project, and columns count characters.
TEST_F(ProjectSummaryTest, Windows1252NamesAreOneProjectInUtf8) {
  const std::string old = "Caf\xE9 \x93old\x94";
  // The same name as the line above: E9, 93 and 94 are the accented e and the curly quotes in
  // Windows-1252.
  const std::string utf8 = "Caf\xC3\xA9 \xE2\x80\x9Cold\xE2\x80\x9D";
  const std::string longOld(45, '\xE9');
  Store({In(old, At(3, 1, 94, 9, 0, 0)), Out(old, At(3, 1, 94, 10, 0, 0)),
         In(utf8, At(3, 1, 94, 11, 0, 0)), Out(utf8, At(3, 1, 94, 11, 30, 0)),
         In(longOld, At(3, 1, 94, 12, 0, 0)), Out(longOld, At(3, 1, 94, 12, 1, 0))});
  const std::string text = Summary("03/01/94", "03/01/94");
  // One hour under the old spelling and half an hour under the new add up to 1:30:00. The name has
  // 10 characters in 15 bytes, so 30 spaces fill the column; padding by bytes would give 25.
  EXPECT_NE(text.find("\r\n" + utf8 + std::string(30, ' ') + "    1:30:00\r\n"), std::string::npos)
      << text;
  std::string manyE;
  // Two bytes for each character, so the 40 that fit the column are the first 80 bytes. A cut
  // counted in bytes would keep just 20.
  for (int i = 0; i < 45; ++i) manyE += "\xC3\xA9";
  // Cut at 40 characters in the text form, whole in CSV.
  EXPECT_NE(text.find("\r\n" + manyE.substr(0, 80) + "    0:01:00\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(old), std::string::npos);
  EXPECT_EQ(CsvBody(Summary("03/01/94", "03/01/94", Csv())),
            Lines({"\"" + utf8 + "\",1:30:0", "\"" + manyE + "\",0:1:0"}));
}

TEST_F(ProjectSummaryTest, GrandTotalAddsAsThirtyTwoBitSeconds) {
  // Each session lasts 1610612736 seconds, or 447392:25:36, which still fits in 32 bits. The sum
  // 3221225472 doesn't: it wraps to -1073741824, and dividing that toward zero leaves a minus sign
  // on hours, minutes and seconds alike.
  Store({In("A", -1610612736), Out("A", 0), In("B", 0), Out("B", 1610612736)});
  // The full 32-bit range, so neither session is cut.
  const std::string csv = ReportBetween(ReportKind::kSummary, INT32_MIN, INT32_MAX, Csv());
  EXPECT_NE(csv.find("\r\n\"A\",447392:25:36\r\n\"B\",447392:25:36\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\nTotal Time:,-298261:-37:-4\r\n"), std::string::npos) << csv;
}

TEST_F(ProjectSummaryTest, UnreadableDatabaseLeavesTheHeadingLines) {
  EXPECT_EQ(Report(ReportKind::kSummary, "03/01/94", "03/02/94", Csv(), false),
            Lines({"Project Summary Report,", "\"Starting 03/01/94, Ending 03/02/94\",", "",
                   "Project Name,Time (HH:MM:SS)"}));
}

// A file as punching builds it, with a damaged place, walked in parts side
// by side: the same projects, totals and skipped bytes as one walk.
TEST_F(ProjectSummaryTest, FileWalkedInPartsIsWalkedWhole) {
  std::string bytes = DbHeader();
  const std::int32_t from = At(3, 1, 94, 0, 0, 0);
  for (int i = 0; i < 6000; ++i) {
    // Names go round 13 projects in steps of 7, so neighbouring punches never share one, and the
    // flag runs true, true, false. Any place where the file is split therefore falls among
    // unfinished business of several projects.
    bytes += Punch("Project " + std::to_string(i * 7 % 13), from + i * 600, i % 3 != 2);
  }
  // Spoils one class name past the middle of the file. The length stays the same, so the rest of
  // the records keep their places.
  bytes[bytes.find("TimeDBObject", bytes.size() / 2)] = 'X';
  WriteFile(DatabasePath(), bytes);
  SetNow(from + 6000 * 600);
  UniqueFd fd(::open(DatabasePath().c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(fd.Valid());
  const off_t size = static_cast<off_t>(bytes.size());
  // The range leaves out a thousand punches at either end, so parts at the edges also meet records
  // that don't count.
  const std::int32_t start = from + 1000 * 600, end = from + 5000 * 600;
  std::uint64_t skipped = 0;
  ProjectSummaryWalk whole = WalkProjectSummary(fd.Get(), size, true, start, end, 1, skipped);
  // Makes sure that the damage was really met; otherwise equal counts below would prove nothing.
  EXPECT_GT(skipped, 0u);
  const std::vector<std::int32_t> totals = whole.Totals();
  for (int parts : {2, 4, 8}) {
    // Counted afresh for each number of parts, so a place skipped twice, or missed at a border,
    // shows up as a difference.
    std::uint64_t partsSkipped = 0;
    ProjectSummaryWalk walk =
        WalkProjectSummary(fd.Get(), size, true, start, end, parts, partsSkipped);
    // The order of names is compared too: joining the parts must keep the order in which the file
    // first names them.
    EXPECT_EQ(walk.Names(), whole.Names()) << parts;
    EXPECT_EQ(walk.Totals(), totals) << parts;
    EXPECT_EQ(partsSkipped, skipped) << parts;
  }
}

TEST(ProjectWalkTest, CollectProjectNamesKeepsFirstOccurrenceOrder) {
  const std::vector<TimeDBObject> records = {In("Beta", 30), Out("Beta", 40), In("alpha", 10),
                                             In("Alpha", 20), In("Beta", 50)};
  // Order comes from position, not from time or alphabet: Beta stands first at time 30, ahead of
  // alpha at 10. Its later records add no second entry.
  EXPECT_EQ(CollectProjectNames(records), (std::vector<std::string>{"Beta", "alpha", "Alpha"}));
}

TEST(ProjectWalkTest, WalkStopsAtTheProjectsFirstRecordAfterEnd) {
  // Out of time order: the record at 500 ends A's walk, so the session after
  // it counts nothing; B's walk is not affected by A's records.
  const std::vector<TimeDBObject> records = {In("A", 100),  Out("A", 160), In("B", 100),
                                             Out("A", 500), In("A", 200),  Out("A", 260),
                                             Out("B", 130)};
  // A counts 100 to 160 and then stops at 500, which is past the end of 300, so 200 to 260 is
  // lost. B's punch out comes after that record in the list and still closes its session, 100 to
  // 130.
  EXPECT_EQ(ProjectTotal(records, "A", 0, 300), 60);
  EXPECT_EQ(ProjectTotal(records, "B", 0, 300), 30);
  EXPECT_EQ(ProjectTotals(records, {"A", "B"}, 0, 300), (std::vector<std::int32_t>{60, 30}));
}

// Many names, some alike in their first and last bytes and length, short
// ones among them: each is its own project, in first-met order.
TEST(ProjectWalkTest, ManyNamesAreKeptApart) {
  std::vector<TimeDBObject> records;
  for (int i = 0; i < 900; ++i) {
    // 37 and 300 share no factor, so n takes each value from 0 to 299 once in 300 steps and three
    // times in all. That makes 300 different names, such as "Job 0", "Customer B0 / contract" and
    // "c2".
    const int n = i * 37 % 300;
    std::string name = n % 3 == 0   ? "Job " + std::to_string(n)
                       : n % 3 == 1 ? "Customer " + std::string(1, static_cast<char>('A' + n % 26)) +
                                          std::to_string(n / 26) + " / contract"
                                    : std::string(1, static_cast<char>('a' + n % 26)) +
                                          std::to_string(n % 7);
    records.push_back(In(name, 1000 + i * 100));
    records.push_back(Out(name, 1000 + i * 100 + 60));
  }
  // The range reaches far past the last punch, at 90960, so each name collects three sessions of
  // 60 seconds, 180 in all.
  ProjectSummaryWalk walk(0, 1 << 30);
  for (const TimeDBObject& record : records) walk.Take(ViewOf(record));
  const std::vector<std::string> names = CollectProjectNames(records);
  EXPECT_EQ(walk.Names(), names);
  // Two names taken for one would show here as a missing entry or a wrong sum, since the plainer
  // functions work out both lists on their own.
  EXPECT_EQ(walk.Totals(), ProjectTotals(records, names, 0, 1 << 30));
}

}  // namespace
}  // namespace hr::test
