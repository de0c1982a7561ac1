/*
 * Checks the detailed report, which lists the punches within a range one by one in stored order. A
 * punch out is matched with the punch in listed before it and carries the session's length and the
 * comment given at the punch in; a session left open at the end of the range gets a closing line
 * of its own. Tests store records, run the report through Detailed as text or CSV and compare the
 * bytes, with most of the care going to column widths, unmatched punches and odd times.
 */
#include "reports/detailed_report.h"

#include <gtest/gtest.h>

#include "tests/reports/report_fixture.h"

namespace hr::test {
namespace {

const std::string kTextHeading =
    std::string("Project Name                   In/Out   Date     Time     Total Time  Comment");
const std::string kHyphens77(77, '-');
// The CSV form has this single heading line, without the title and range lines of the text form.
const char* kCsvHeading = "Project Name,In/Out,Date,Time,Total Time,Comment";

class DetailedReportTest : public ReportTest {
 protected:
  // Design is closed after 8:30:15 and Support is still open. Now lies three and a half hours into
  // the open session, a figure that must not appear, since an open session is listed without a
  // length.
  void StoreWorkedCase() {
    Store({In("Design", At(3, 1, 94, 9, 0, 0), "Review"), Out("Design", At(3, 1, 94, 17, 30, 15)),
           In("Support", At(3, 2, 94, 8, 15, 0), "Phone")});
    SetNow(At(3, 2, 94, 11, 45, 0));
  }
  std::string Detailed(const char* first, const char* last, RunOptions options = {}) {
    return Report(ReportKind::kDetailed, first, last, options);
  }
};

TEST_F(DetailedReportTest, WorkedCaseText) {
  StoreWorkedCase();
  // "Review" was stored with the punch in but is printed on the Out line, next to the length; the
  // In line ends after its time.
  EXPECT_EQ(Detailed("03/01/94", "03/02/94"),
            Lines({"Detailed Report", "Starting 03/01/94, Ending 03/02/94", "", kTextHeading,
                   kHyphens77, "Design                           In   03/01/94  9:00:00a",
                   "Design                           Out  03/01/94  5:30:15p    8:30:15   Review",
                   "Support                          In   03/02/94  8:15:00a",
                   "Support                          -- Still Punched In --               Phone"}));
}

TEST_F(DetailedReportTest, WorkedCaseCsv) {
  StoreWorkedCase();
  // Rows have six fields whatever the punch: an In row leaves length and comment empty, and the
  // open session's row leaves date, time and length empty so that the comment stays in the last
  // column.
  EXPECT_EQ(Detailed("03/01/94", "03/02/94", Csv()),
            Lines({kCsvHeading, "\"Design\",In,03/01/94,9:00:00 a,,",
                   "\"Design\",Out,03/01/94,5:30:15 p,8:30:15,\"Review\"",
                   "\"Support\",In,03/02/94,8:15:00 a,,",
                   "\"Support\",-- Still Punched In --,,,,\"Phone\""}));
}

TEST_F(DetailedReportTest, WorkedCaseDecimalHoursAnd24HourClock) {
  StoreWorkedCase();
  // The clock and the duration format are set independently. In text the time fills nine columns,
  // so a 24-hour time, lacking the letter, gets one more blank in front. 8:30:15 is 8.504 hours
  // and prints as 8.50.
  RunOptions text = Decimal();
  text.use24Hour = true;
  EXPECT_EQ(Detailed("03/01/94", "03/02/94", text),
            Lines({"Detailed Report", "Starting 03/01/94, Ending 03/02/94", "", kTextHeading,
                   kHyphens77, "Design                           In   03/01/94  09:00:00",
                   "Design                           Out  03/01/94  17:30:15    8.50      Review",
                   "Support                          In   03/02/94  08:15:00",
                   "Support                          -- Still Punched In --               Phone"}));
  RunOptions csv = Decimal(ReportFormat::kCsv);
  csv.use24Hour = true;
  EXPECT_EQ(Detailed("03/01/94", "03/02/94", csv),
            Lines({kCsvHeading, "\"Design\",In,03/01/94,09:00:00,,",
                   "\"Design\",Out,03/01/94,17:30:15,8.50,\"Review\"",
                   "\"Support\",In,03/02/94,08:15:00,,",
                   "\"Support\",-- Still Punched In --,,,,\"Phone\""}));
}

TEST_F(DetailedReportTest, NoonAndMidnightOnTheTwelveHourClock) {
  Store({In("A", At(3, 1, 94, 0, 0, 5)), Out("A", At(3, 1, 94, 12, 30, 0))});
  // Hour 0 prints as 12 with "a" and hour 12 stays 12 with "p". A closed session without a comment
  // ends in a quoted empty string, unlike the In row, whose last field is left bare.
  EXPECT_EQ(Detailed("03/01/94", "03/01/94", Csv()),
            Lines({kCsvHeading, "\"A\",In,03/01/94,12:00:05 a,,",
                   "\"A\",Out,03/01/94,12:30:00 p,12:29:55,\"\""}));
  const std::string text = Detailed("03/01/94", "03/01/94");
  EXPECT_NE(text.find("03/01/94 12:00:05a\r\n"), std::string::npos) << text;
  // The empty comment leaves the three spaces at the end of the line.
  EXPECT_NE(text.find("03/01/94 12:30:00p   12:29:55   \r\n"), std::string::npos) << text;
}

TEST_F(DetailedReportTest, RangeEdges) {
  Store({In("Early", At(2, 28, 94, 22, 0, 0), "before"),  // before the range
         Out("Early", At(3, 1, 94, 1, 0, 0)),             // closes nothing listed
         In("Twice", At(3, 1, 94, 9, 0, 0), "first"), In("Twice", At(3, 1, 94, 10, 0, 0), "second"),
         Out("Twice", At(3, 1, 94, 10, 30, 0)),  // from the later punch in
         In("Late", At(3, 1, 94, 23, 0, 0), "runs over"),
         Out("Late", At(3, 2, 94, 1, 0, 0))});  // after the range
  // The second punch in replaces the first: the length is 10:00 to 10:30 and the comment is
  // "second", with no line to say the first was left open. Late counts as still punched in because
  // its punch out lies beyond the range. Early's punch out is listed, but with length and comment
  // both empty.
  EXPECT_EQ(Detailed("03/01/94", "03/01/94", Csv()),
            Lines({kCsvHeading, "\"Early\",Out,03/01/94,1:00:00 a,,",
                   "\"Twice\",In,03/01/94,9:00:00 a,,", "\"Twice\",In,03/01/94,10:00:00 a,,",
                   "\"Twice\",Out,03/01/94,10:30:00 a,0:30:0,\"second\"",
                   "\"Late\",In,03/01/94,11:00:00 p,,",
                   "\"Late\",-- Still Punched In --,,,,\"runs over\""}));
  const std::string text = Detailed("03/01/94", "03/01/94");
  // A punch out without its punch in ends after the time column.
  EXPECT_NE(text.find("Out  03/01/94  1:00:00a\r\n"), std::string::npos) << text;
}

TEST_F(DetailedReportTest, NoRecordInRangeGivesTheHeadingOnly) {
  StoreWorkedCase();
  // Support is still open in the stored data, but its punch in lies before this range, so no
  // "Still Punched In" line may appear.
  EXPECT_EQ(Detailed("04/01/94", "04/30/94"),
            Lines({"Detailed Report", "Starting 04/01/94, Ending 04/30/94", "", kTextHeading,
                   kHyphens77}));
  EXPECT_EQ(Detailed("04/01/94", "04/30/94", Csv()), Lines({kCsvHeading}));
}

TEST_F(DetailedReportTest, LongNamesAndQuotes) {
  const std::string longName = "A project name longer than thirty characters";
  // The comment holds quotes and a comma. The text form prints it as it is; the CSV form doubles
  // the quotes, and the enclosing pair keeps the comma from splitting the field.
  Store({In(longName, At(3, 1, 94, 9, 0, 0), "say \"hi\", then go"),
         Out(longName, At(3, 1, 94, 10, 0, 0))});
  // Names are cut to their first 30 characters here, which keeps the following columns in place.
  EXPECT_EQ(Detailed("03/01/94", "03/01/94"),
            Lines({"Detailed Report", "Starting 03/01/94, Ending 03/01/94", "", kTextHeading,
                   kHyphens77, "A project name longer than thi   In   03/01/94  9:00:00a",
                   "A project name longer than thi   Out  03/01/94 10:00:00a    1:00:00   "
                   "say \"hi\", then go"}));
  EXPECT_EQ(
      Detailed("03/01/94", "03/01/94", Csv()),
      Lines({kCsvHeading, "\"" + longName + "\",In,03/01/94,9:00:00 a,,",
             "\"" + longName + "\",Out,03/01/94,10:00:00 a,1:0:0,\"say \"\"hi\"\", then go\""}));
}

TEST_F(DetailedReportTest, RecordsOutOfTimeOrderAreListedInStoredOrder) {
  Store({In("B", At(3, 2, 94, 9, 0, 0)), Out("B", At(3, 2, 94, 10, 0, 0)),
         In("A", At(3, 1, 94, 9, 0, 0)), Out("A", At(3, 1, 94, 8, 0, 0))});
  // Nothing is sorted, and a punch out earlier than its punch in is not held at zero: 9:00 to 8:00
  // gives -1:0:0.
  EXPECT_EQ(Detailed("03/01/94", "03/02/94", Csv()),
            Lines({kCsvHeading, "\"B\",In,03/02/94,9:00:00 a,,",
                   "\"B\",Out,03/02/94,10:00:00 a,1:0:0,\"\"", "\"A\",In,03/01/94,9:00:00 a,,",
                   "\"A\",Out,03/01/94,8:00:00 a,-1:0:0,\"\""}));
}

TEST_F(DetailedReportTest, DurationIsTheThirtyTwoBitDifference) {
  // Times from the two ends of the 32-bit range, as a damaged file may hold.
  Store({In("Far", INT32_MIN + 100, "old"), Out("Far", INT32_MAX - 100)});
  // The range is given as raw times, so that it takes in both extreme records. Their true
  // difference, 4294967095 seconds, wraps to -201 in 32 bits. Division rounds toward zero, so that
  // splits into 0 hours, -3 minutes and -21 seconds, with the sign on both parts.
  const std::string csv = ReportBetween(ReportKind::kDetailed, INT32_MIN, INT32_MAX, Csv());
  EXPECT_NE(csv.find(",0:-3:-21,\"old\"\r\n"), std::string::npos) << csv;
}

TEST_F(DetailedReportTest, UnreadableDatabaseLeavesTheHeadingLines) {
  // No database file at all.
  EXPECT_EQ(Report(ReportKind::kDetailed, "03/01/94", "03/02/94", {}, false),
            Lines({"Detailed Report", "Starting 03/01/94, Ending 03/02/94", "", kTextHeading,
                   kHyphens77}));
  // As with a range that holds no records, the CSV output is its heading line alone.
  EXPECT_EQ(Report(ReportKind::kDetailed, "03/01/94", "03/02/94", Csv(), false),
            Lines({kCsvHeading}));
}

}  // namespace
}  // namespace hr::test
