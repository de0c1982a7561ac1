/*
 * Checks the daily summary: a block per day with a line for each project worked, a rule and the
 * day's total, as text or CSV and in clock time or decimal hours. Tests store punch records, set
 * the current time and compare the report's bytes, mostly through Daily, which runs both the fast
 * and the plain walk and demands the same output. Sessions are split at midnight, and a day ends
 * at its last second, so a part that runs to the end of a day counts one second less than the
 * clock suggests. The last test calls the day table builder directly to show how an open session
 * passes from one day to the next.
 */
#include "reports/daily_summary.h"

#include <gtest/gtest.h>

#include "tests/reports/report_fixture.h"

namespace hr::test {
namespace {

const std::string kTextColumns =
    "Date           Project Name                           Time (HH:MM:SS)";
const std::string kHyphens69(69, '-');
// The rule's ten hyphens end at column 66, where the times end: 15 columns for the date, 40 for
// the name and 11 for the time.
const std::string kDayRule = std::string(56, ' ') + "----------";
// Padding and label together fill 55 columns, the width of date and name, so the total lines up
// under the times.
const std::string kDayTotal = std::string(43, ' ') + "Total Time: ";

class DailySummaryTest : public ReportTest {
 protected:
  // Design works 9:00 to 12:00 and again from 22:00 over midnight. The first day gets 3:00:00 plus
  // 1:59:59, that is 4:59:59, and the second gets 2:00:00. With Support's 4:30:15 the first day's
  // total is 9:30:14. Nothing was worked on 03/03, so that date has no block.
  void StoreWorkedCase() {
    Store({In("Design", At(3, 1, 94, 9, 0, 0)), Out("Design", At(3, 1, 94, 12, 0, 0)),
           In("Support", At(3, 1, 94, 13, 0, 0)), Out("Support", At(3, 1, 94, 17, 30, 15)),
           In("Design", At(3, 1, 94, 22, 0, 0)), Out("Design", At(3, 2, 94, 2, 0, 0)),
           In("Support", At(3, 4, 94, 8, 0, 0)), Out("Support", At(3, 4, 94, 9, 0, 0))});
    SetNow(At(5, 1, 26, 12, 0, 0));
  }
  // Both walks must agree; the fast one's bytes are returned.
  std::string Daily(const char* first, const char* last, RunOptions options = {}) {
    const std::string fast = Report(ReportKind::kDaily, first, last, options);
    // `options` is this call's own copy, so changing the walk leaves the caller's options alone;
    // format and duration stay equal for the two runs.
    options.walk = ReportWalk::kPlain;
    EXPECT_EQ(Report(ReportKind::kDaily, first, last, options), fast);
    return fast;
  }
  // The day blocks of the CSV form, without its five heading lines.
  std::string CsvDays(const char* first, const char* last) {
    const std::string report = Daily(first, last, Csv());
    const std::size_t from = report.find("Time (HH:MM:SS)\r\n\r\n");
    EXPECT_NE(from, std::string::npos) << report;
    // The searched text is 19 characters long: 15 of heading and two line ends of two each. It
    // exists only in the clock time form, so decimal reports cannot be cut this way. An empty
    // result means that no day had a block.
    return report.substr(from + 19);
  }
};

TEST_F(DailySummaryTest, WorkedCaseText) {
  StoreWorkedCase();
  // Support stands above Design although Design was punched first that day. The date appears on a
  // block's first line only.
  EXPECT_EQ(
      Daily("03/01/94", "03/31/94"),
      Lines({"Daily Project Summary Report", "Starting 03/01/94, Ending 03/31/94", "", kTextColumns,
             kHyphens69, "03/01/94       Support                                     4:30:15",
             "               Design                                      4:59:59", kDayRule,
             kDayTotal + "    9:30:14", "",
             "03/02/94       Design                                      2:00:00", kDayRule,
             kDayTotal + "    2:00:00", "",
             "03/04/94       Support                                     1:00:00", kDayRule,
             kDayTotal + "    1:00:00", ""}));
}

TEST_F(DailySummaryTest, WorkedCaseCsv) {
  StoreWorkedCase();
  // CSV times carry no leading zeros: two hours are 2:0:0 here and 2:00:00 in the text form.
  EXPECT_EQ(Daily("03/01/94", "03/31/94", Csv()),
            Lines({"Daily Project Summary Report,,", "\"Starting 03/01/94, Ending 03/31/94\",,", "",
                   "Date,Project Name,Time (HH:MM:SS)", "", "03/01/94,\"Support\",4:30:15",
                   ",\"Design\",4:59:59", ",,----------", ",Total Time:,9:30:14", "",
                   "03/02/94,\"Design\",2:0:0", ",,----------", ",Total Time:,2:0:0", "",
                   "03/04/94,\"Support\",1:0:0", ",,----------", ",Total Time:,1:0:0", ""}));
}

TEST_F(DailySummaryTest, WorkedCaseDecimalHours) {
  StoreWorkedCase();
  // Hours are rounded, not cut off: 4:59:59 is 4.9997 hours and prints as 5.00. The total comes to
  // 9.50 from 9:30:14. Three blanks after the number keep the time field 11 wide.
  EXPECT_EQ(Daily("03/01/94", "03/31/94", Decimal()),
            Lines({"Daily Project Summary Report", "Starting 03/01/94, Ending 03/31/94", "",
                   "Date           Project Name                            Time (Hours)",
                   kHyphens69, "03/01/94       Support                                     4.50   ",
                   "               Design                                      5.00   ", kDayRule,
                   kDayTotal + "    9.50   ", "",
                   "03/02/94       Design                                      2.00   ", kDayRule,
                   kDayTotal + "    2.00   ", "",
                   "03/04/94       Support                                     1.00   ", kDayRule,
                   kDayTotal + "    1.00   ", ""}));
  EXPECT_EQ(Daily("03/01/94", "03/31/94", Decimal(ReportFormat::kCsv)),
            Lines({"Daily Project Summary Report,,", "\"Starting 03/01/94, Ending 03/31/94\",,", "",
                   "Date,Project Name,Time (Hours)", "", "03/01/94,\"Support\",4.50",
                   ",\"Design\",5.00", ",,----------", ",Total Time:,9.50", "",
                   "03/02/94,\"Design\",2.00", ",,----------", ",Total Time:,2.00", "",
                   "03/04/94,\"Support\",1.00", ",,----------", ",Total Time:,1.00", ""}));
}

TEST_F(DailySummaryTest, SessionOverAWeekend) {
  // Friday 6 p.m. to Monday 8 a.m.
  Store({In("Deploy", At(3, 4, 94, 18, 0, 0)), Out("Deploy", At(3, 7, 94, 8, 0, 0))});
  // The session lasts 62 hours, but the three days it runs past each drop their last second, so
  // the blocks add up to 61:59:57.
  EXPECT_EQ(CsvDays("03/01/94", "03/31/94"),
            Lines({"03/04/94,\"Deploy\",5:59:59", ",,----------", ",Total Time:,5:59:59", "",
                   "03/05/94,\"Deploy\",23:59:59", ",,----------", ",Total Time:,23:59:59", "",
                   "03/06/94,\"Deploy\",23:59:59", ",,----------", ",Total Time:,23:59:59", "",
                   "03/07/94,\"Deploy\",8:0:0", ",,----------", ",Total Time:,8:0:0", ""}));
}

TEST_F(DailySummaryTest, EveryDateOnceAcrossDaylightSavingChanges) {
  // 8 March 2026 has 23 hours, 1 November 2026 has 25.
  Store({In("Spring", At(3, 7, 26, 20, 0, 0)), Out("Spring", At(3, 9, 26, 8, 0, 0)),
         In("Fall", At(10, 31, 26, 20, 0, 0)), Out("Fall", At(11, 2, 26, 8, 0, 0))});
  // The full days show the clock change: 22:59:59 for the 23-hour day and 24:59:59 for the 25-hour
  // one. The range also covers the long idle stretch between the sessions, which must add no
  // blocks.
  const std::string days = CsvDays("03/01/26", "11/30/26");
  EXPECT_EQ(days,
            Lines({"03/07/26,\"Spring\",3:59:59",  ",,----------", ",Total Time:,3:59:59",  "",
                   "03/08/26,\"Spring\",22:59:59", ",,----------", ",Total Time:,22:59:59", "",
                   "03/09/26,\"Spring\",8:0:0",    ",,----------", ",Total Time:,8:0:0",    "",
                   "10/31/26,\"Fall\",3:59:59",    ",,----------", ",Total Time:,3:59:59",  "",
                   "11/01/26,\"Fall\",24:59:59",   ",,----------", ",Total Time:,24:59:59", "",
                   "11/02/26,\"Fall\",8:0:0",      ",,----------", ",Total Time:,8:0:0",    ""}));
}

TEST_F(DailySummaryTest, DayCursorFollowsTheCalendar) {
  std::int64_t cursor = At(10, 31, 26, 0, 0, 0);
  std::vector<std::string> dates;
  // Stepping by a fixed 86400 seconds would fail here: from midnight of 11/01 it reaches 11 p.m.
  // of the same date, which would then be listed twice. The same variable serves as input and
  // output of NextDayCursor.
  for (int i = 0; i < 4; ++i) {
    dates.push_back(DateText(static_cast<std::int32_t>(cursor)));
    ASSERT_TRUE(NextDayCursor(cursor, cursor));
  }
  EXPECT_EQ(dates, (std::vector<std::string>{"10/31/26", "11/01/26", "11/02/26", "11/03/26"}));
  const DayBounds fallBack = BoundsOfDay(At(11, 1, 26, 12, 0, 0));
  // dayEnd is the day's last second, not the next midnight, hence the one taken off.
  EXPECT_EQ(fallBack.dayEnd - fallBack.dayStart, 25 * 3600 - 1);
}

TEST_F(DailySummaryTest, HourRepeatedBeforeMidnight) {
  // Summer time ends at midnight before 03/01/26: 11 p.m. to midnight of
  // 02/28/26 comes twice, and both belong to that day.
  ScopedEnv zone("TZ", "AAA3BBB,M2.4.0/0,M3.1.0/0");
  // The zone must be in force before this conversion. The later punches are given as distances
  // from midnight because a clock time such as 11:30 p.m. would name two moments. Late runs from
  // 10 p.m. through the repeated hour to half an hour before midnight, 2:30:00 in all; Night
  // starts ten minutes before midnight and leaves 0:09:59 to the old day.
  const std::int32_t midnight = At(3, 1, 26, 0, 0, 0);
  Store({In("Late", At(2, 28, 26, 22, 0, 0)), Out("Late", midnight - 1800),
         In("Night", midnight - 600), Out("Night", midnight + 3600)});
  SetNow(At(5, 1, 26, 12, 0, 0));
  EXPECT_EQ(CsvDays("02/01/26", "03/31/26"),
            Lines({"02/28/26,\"Night\",0:9:59", ",\"Late\",2:30:0", ",,----------",
                   ",Total Time:,2:39:59", "", "03/01/26,\"Night\",1:0:0", ",,----------",
                   ",Total Time:,1:0:0", ""}));
  const DayBounds day = BoundsOfDay(At(2, 28, 26, 12, 0, 0));
  EXPECT_EQ(day.dayEnd, midnight - 1);
  EXPECT_EQ(day.dayEnd - day.dayStart, 25 * 3600 - 1);
}

TEST_F(DailySummaryTest, SpanAndRangeEdges) {
  // Before has two hours on 03/01, yet no block for that date is expected. The hour opened by A
  // and closed under the name B is listed as A's, and B gets no line.
  Store({In("Before", At(2, 28, 94, 22, 0, 0)), Out("Before", At(3, 1, 94, 2, 0, 0)),
         In("Zero", At(3, 2, 94, 9, 0, 0)), Out("Zero", At(3, 2, 94, 9, 0, 0)),
         In("A", At(3, 3, 94, 9, 0, 0)), Out("B", At(3, 3, 94, 10, 0, 0))});
  // The session begun before the starting date counts nothing on it; a
  // zero-length session still makes a block; a punch out's amount goes to the
  // open session.
  EXPECT_EQ(CsvDays("03/01/94", "03/31/94"),
            Lines({"03/02/94,\"Zero\",0:0:0", ",,----------", ",Total Time:,0:0:0", "",
                   "03/03/94,\"A\",1:0:0", ",,----------", ",Total Time:,1:0:0", ""}));
  // A range wholly outside the recorded dates: the heading lines only.
  EXPECT_EQ(CsvDays("04/01/94", "04/30/94"), "");
  // The range stops the day before the first punch on 02/28.
  EXPECT_EQ(CsvDays("01/01/94", "02/27/94"), "");
}

TEST_F(DailySummaryTest, StillOpenAtTheLastRecord) {
  Store({In("Open", At(3, 5, 94, 10, 0, 0))});
  SetNow(At(3, 5, 94, 12, 0, 0));
  EXPECT_EQ(CsvDays("03/01/94", "03/31/94"),
            Lines({"03/05/94,\"Open\",2:0:0", ",,----------", ",Total Time:,2:0:0", ""}));
  // An open session counts up to now, but not past the end of its day: 10:00 to 12:00 gives two
  // hours at first, and with now years later 10:00 to 23:59:59 gives 13:59:59. The days after it
  // get no blocks although the range includes them.
  SetNow(At(5, 1, 26, 12, 0, 0));
  EXPECT_EQ(CsvDays("03/01/94", "03/31/94"),
            Lines({"03/05/94,\"Open\",13:59:59", ",,----------", ",Total Time:,13:59:59", ""}));
}

TEST_F(DailySummaryTest, NamesLongerThanTheColumnCaseAndQuotes) {
  const std::string longName = "A project name that is longer than forty characters";
  // The lengths differ so that merged names would show: design and Design taken as one would read
  // 0:0:3 instead of one and two seconds. All four add up to 1:0:6.
  Store({In(longName, At(3, 1, 94, 9, 0, 0)), Out(longName, At(3, 1, 94, 10, 0, 0)),
         In("design", At(3, 1, 94, 10, 0, 0)), Out("design", At(3, 1, 94, 10, 0, 1)),
         In("Design", At(3, 1, 94, 11, 0, 0)), Out("Design", At(3, 1, 94, 11, 0, 2)),
         In("\"Q\"", At(3, 1, 94, 12, 0, 0)), Out("\"Q\"", At(3, 1, 94, 12, 0, 3))});
  const std::string text = Daily("03/01/94", "03/01/94");
  // The text form cuts the name to its first 40 characters, leaving the time in its column; the
  // CSV below keeps it whole.
  EXPECT_NE(text.find("A project name that is longer than forty    1:00:00\r\n"), std::string::npos)
      << text;
  const std::string csv = CsvDays("03/01/94", "03/01/94");
  EXPECT_NE(csv.find(",\"" + longName + "\",1:0:0\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",\"design\",0:0:1\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",\"Design\",0:0:2\r\n"), std::string::npos) << csv;
  // The name's own quotes are doubled inside the enclosing pair, which makes three in a row at
  // both ends.
  EXPECT_NE(csv.find(",\"\"\"Q\"\"\",0:0:3\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",Total Time:,1:0:6\r\n"), std::string::npos) << csv;
}

TEST_F(DailySummaryTest, RecordsOutOfTimeOrder) {
  // The first day's walk stops at once at the record of 03/02; the second
  // passes over the records of 03/01.
  Store({In("A", At(3, 2, 94, 9, 0, 0)), Out("A", At(3, 2, 94, 10, 0, 0)),
         In("B", At(3, 1, 94, 9, 0, 0)), Out("B", At(3, 1, 94, 10, 0, 0))});
  // B's hour is missing from the report, and both walks have to leave it out alike.
  EXPECT_EQ(CsvDays("03/01/94", "03/31/94"),
            Lines({"03/02/94,\"A\",1:0:0", ",,----------", ",Total Time:,1:0:0", ""}));
}

TEST_F(DailySummaryTest, EmptyAndUnreadableDatabase) {
  Store({});
  EXPECT_EQ(CsvDays("03/01/94", "03/31/94"), "");
  std::remove(DatabasePath().c_str());
  // Calls Report directly because Daily does not pass on the fifth argument. With the file gone
  // the text form still gives its five heading lines.
  EXPECT_EQ(Report(ReportKind::kDaily, "03/01/94", "03/31/94", {}, false),
            Lines({"Daily Project Summary Report", "Starting 03/01/94, Ending 03/31/94", "",
                   kTextColumns, kHyphens69}));
}

TEST_F(DailySummaryTest, BuildDayTableCarriesTheOpenSession) {
  const std::vector<TimeDBObject> records = {In("Night", At(3, 1, 94, 22, 0, 0)),
                                             Out("Night", At(3, 2, 94, 2, 0, 0))};
  // `carry` holds the project still punched in when a day ends and is both read and written by
  // BuildDayTable. It starts empty, and the days must be built in order with the same string, or
  // the second day would not know whose session its punch out closes.
  std::string carry;
  DayProjectTable table;
  BuildDayTable(records, At(3, 1, 94, 0, 0, 0), carry, table);
  EXPECT_EQ(carry, "Night");
  ASSERT_EQ(table.Listing().size(), 1u);
  EXPECT_EQ(table.Listing()[0].seconds, 2 * 3600 - 1);
  BuildDayTable(records, At(3, 2, 94, 0, 0, 0), carry, table);
  EXPECT_EQ(carry, "");
  ASSERT_EQ(table.Listing().size(), 1u);
  // The table is refilled, not added to: the second day shows 7200 seconds, not 14399 with the
  // first day's 7199.
  EXPECT_EQ(table.Listing()[0].seconds, 2 * 3600);
}

}  // namespace
}  // namespace hr::test
