/*
 * Checks the weekly report and the calendar arithmetic on ISO weeks and week starts. The report
 * tests store punches, set the current time where it matters, and hand a ReportRequest to Later,
 * whose text is compared with a golden file, searched or parsed as JSON. The calendar test needs
 * no stored data.
 */
#include "reports/week_sheet.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "reports/calendar.h"
#include "tests/reports/later_fixture.h"

namespace hr::test {
namespace {

using WeekSheetTest = LaterReportTest;

TEST_F(WeekSheetTest, GoldenFormats) {
  StoreHistory();
  const struct {
    ReportFormat format;
    // 1 starts the week on Monday, 0 on Sunday.
    int weekStart;
    const char* golden;
  } cases[] = {
      {ReportFormat::kText, 1, "week.txt"},
      {ReportFormat::kCsv, 1, "week.csv"},
      {ReportFormat::kJson, 1, "week.json"},
      {ReportFormat::kText, 0, "week_sunday.txt"},
  };
  for (const auto& c : cases) {
    ReportRequest request = Kind(ReportKind::kWeek, c.format);
    request.weekStart = c.weekStart;
    ExpectGolden(c.golden, Later(request));
  }
}

TEST_F(WeekSheetTest, DecimalHoursAndEmptyRange) {
  StoreHistory();
  ReportRequest request = Kind(ReportKind::kWeek);
  request.durationFormat = DurationFormat::kDecimalHours;
  ExpectGolden("week_decimal.txt", Later(request));
  // A week without time still shows its grid, with zero totals.
  request.durationFormat = DurationFormat::kHoursMinutesSeconds;
  // At takes month, day, year; this range is exactly one Monday to Sunday.
  request.start = At(6, 1, 26, 0, 0, 0);
  request.end = At(6, 7, 26, 23, 59, 59);
  const std::string empty = Later(request);
  EXPECT_NE(empty.find("Week 2026-W23, 06/01/26 to 06/07/26\r\n"), std::string::npos) << empty;
  EXPECT_NE(empty.find("Total Time:                 0:00:00"), std::string::npos) << empty;
}

TEST_F(WeekSheetTest, NoTimeAtAllShowsTheWeekOfToday) {
  Store({});
  SetNow(At(11, 4, 26, 12, 0));
  ReportRequest request = Kind(ReportKind::kWeek);
  request.start = At(1, 1, 26, 0, 0, 0);
  request.end = At(12, 31, 26, 23, 59, 59);
  const std::string report = Later(request);
  // Equal first and last positions mean no second week heading, though the range spans a year.
  // They would also be equal with no heading at all, which the next check rules out.
  EXPECT_EQ(report.find("\r\nWeek "), report.rfind("\r\nWeek ")) << report;
  EXPECT_NE(report.find("Week 2026-W45, 11/02/26 to 11/08/26"), std::string::npos) << report;
}

TEST_F(WeekSheetTest, AnOpenSessionCountsOnEveryDayUpToNow) {
  // Punched in on Saturday evening and still at it on Monday morning.
  Store({In("Solo", At(10, 31, 26, 22, 0))});
  SetNow(At(11, 2, 26, 9, 30));
  ReportRequest request = Kind(ReportKind::kWeek, ReportFormat::kJson);
  const nlohmann::json weeks = nlohmann::json::parse(Later(request))["weeks"];
  ASSERT_EQ(weeks.size(), 2u);
  // Days count from Monday here, so 5 is Saturday, October 31, and week 1 begins on November 2.
  const auto seconds = [&](std::size_t week, std::size_t day) {
    return weeks[week]["days"][day]["seconds"].get<int>();
  };
  EXPECT_EQ(seconds(0, 5), 2 * 3600 - 1);   // to 23:59:59, as the daily report counts
  EXPECT_EQ(seconds(0, 6), 25 * 3600 - 1);  // the day summer time ends has 25 hours
  EXPECT_EQ(seconds(1, 0), 9 * 3600 + 1800);
  EXPECT_EQ(seconds(1, 1), 0);
}

TEST(CalendarTest, IsoWeeksAndWeekStarts) {
  // Dates around New Year, where the ISO year can differ from the calendar year: a week belongs to
  // the year of its Thursday. January 3, 2021 is a Sunday whose Thursday was December 31, so it
  // falls in 2020-W53.
  const struct {
    int year, month, day;
    const char* week;
  } weeks[] = {
      {2026, 11, 2, "2026-W45"},  {2026, 1, 1, "2026-W01"}, {2021, 1, 3, "2020-W53"},
      {2024, 12, 30, "2025-W01"}, {2027, 1, 3, "2026-W53"},
  };
  for (const auto& w : weeks) {
    const std::int64_t day = DayNumber(w.year, w.month, w.day);
    EXPECT_EQ(IsoWeekText(day), w.week) << w.year << "-" << w.month << "-" << w.day;
    const std::optional<std::int64_t> monday = ParseIsoWeek(w.week);
    ASSERT_TRUE(monday.has_value()) << w.week;
    // Parsing gives the Monday of the week, not the day started from: 2026-W53 leads from January
    // 3, 2027 back to December 28, 2026.
    EXPECT_EQ(*monday, WeekStartOf(day, 1)) << w.week;
  }
  // Week 53 is refused for 2025, which has 52 weeks, but accepted for 2026 above.
  for (const char* bad : {"2026-W54", "2026-W00", "2025-W53", "2026W45", "2026-X45", ""}) {
    EXPECT_FALSE(ParseIsoWeek(bad).has_value()) << bad;
  }
  const std::int64_t wednesday = DayNumber(2026, 11, 4);
  EXPECT_EQ(WeekdayOfDay(wednesday), 3);
  EXPECT_EQ(WeekStartOf(wednesday, 1), DayNumber(2026, 11, 2));
  EXPECT_EQ(WeekStartOf(wednesday, 0), DayNumber(2026, 11, 1));
  // 2000 is a leap year although it is a century year, as it divides by 400.
  EXPECT_EQ(DateOfDay(DayNumber(2000, 2, 29)).day, 29);
  EXPECT_EQ(IsoDateText(DayNumber(1969, 12, 31)), "1969-12-31");
}

}  // namespace
}  // namespace hr::test
