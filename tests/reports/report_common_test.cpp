/*
 * Pins the exact text the report helpers give for durations, quoted CSV fields and the range
 * heading, and the order in which the day's project table lists its entries. Fixed inputs are
 * checked against literal results, while the clock test compares two ways of making the same text
 * over a long run of punches. The clock and heading tests depend on the local zone, so they set TZ
 * themselves or through the fixture.
 */
#include "reports/report_common.h"

#include <gtest/gtest.h>

#include <string>

#include "reports/daily_summary.h"
#include "reports/detailed_json.h"
#include "tests/reports/report_fixture.h"

namespace hr {
namespace {

// In text form the hours are padded to four places after a leading space, and larger values widen
// the column instead of losing digits. CSV has no padding at all, so 3723 seconds is 1:02:03 in
// text but 1:2:3 in CSV. The rounding rows sit on halves: 54 seconds is 0.015 hours, whose binary
// value lies just below that and gives 0.01, while 90 seconds, 0.025, lies just above and gives
// 0.03.
TEST(FormatDurationTest, AllFormsAndFormats) {
  struct Case {
    std::int32_t seconds;
    const char* hmsText;
    const char* hmsCsv;
    const char* decimalText;
    const char* decimalCsv;
  } cases[] = {
      {8 * 3600 + 30 * 60 + 15, "    8:30:15", "8:30:15", "    8.50   ", "8.50"},
      {3600 + 2 * 60 + 3, "    1:02:03", "1:2:3", "    1.03   ", "1.03"},
      {5400, "    1:30:00", "1:30:0", "    1.50   ", "1.50"},
      {0, "    0:00:00", "0:0:0", "    0.00   ", "0.00"},
      {12 * 3600 + 15, "   12:00:15", "12:0:15", "   12.00   ", "12.00"},
      {9999 * 3600 + 3599, " 9999:59:59", "9999:59:59", " 10000.00   ", "10000.00"},
      {10000 * 3600, " 10000:00:00", "10000:0:0", " 10000.00   ", "10000.00"},
      // Rounding to nearest of the exact binary value, as %.2f does.
      {18, "    0:00:18", "0:0:18", "    0.01   ", "0.01"},
      {54, "    0:00:54", "0:0:54", "    0.01   ", "0.01"},
      {90, "    0:01:30", "0:1:30", "    0.03   ", "0.03"},
      {3618, "    1:00:18", "1:0:18", "    1.00   ", "1.00"},
      {2 * 3600 + 27, "    2:00:27", "2:0:27", "    2.01   ", "2.01"},
      {2147483647, " 596523:14:07", "596523:14:7", " 596523.24   ", "596523.24"},
      // Records out of time order give negative amounts; truncating division.
      {-(3600 + 2 * 60 + 3), "   -1:-2:-3", "-1:-2:-3", "   -1.03   ", "-1.03"},
  };
  using enum DurationFormat;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(FormatDuration(c.seconds, kHoursMinutesSeconds, ReportFormat::kText), c.hmsText);
    EXPECT_EQ(FormatDuration(c.seconds, kHoursMinutesSeconds, ReportFormat::kCsv), c.hmsCsv);
    EXPECT_EQ(FormatDuration(c.seconds, kDecimalHours, ReportFormat::kText), c.decimalText);
    EXPECT_EQ(FormatDuration(c.seconds, kDecimalHours, ReportFormat::kCsv), c.decimalCsv);
  }
}

// The texts worked out once per day are those worked out per punch, in
// zones whose clocks change at 2 a.m. and at midnight, over a run of
// punches a few minutes to days apart, some in the same second.
TEST(LocalClockTest, DayTextsAreThePunchTexts) {
  for (const char* zone : {"EST5EDT,M3.2.0,M11.1.0", "AAA3BBB,M2.4.0/0,M3.1.0/0", "UTC0"}) {
    test::ScopedEnv tz("TZ", zone);
    // One clock serves the whole run, so whatever it keeps from an earlier punch is put to the
    // test at each change of day or offset.
    LocalClock clock;
    std::int32_t t = 1'700'000'000 - 400 * 86400;
    for (int i = 0; i < 20000; ++i) {
      // Steps stay under 40 minutes, except that every 50th may reach almost three days and so
      // skip whole dates. No step is negative, so time never runs backwards.
      t += static_cast<std::int32_t>((i * 7919) % (i % 50 == 0 ? 3 * 86400 : 2400));
      clock.Set(t);
      if (i % 2) clock.Set(t);  // a switch: two punches in one second
      SCOPED_TRACE(std::string(zone) + " " + std::to_string(t));
      // ASSERT ends the test at the first mismatch, rather than repeating a failure for thousands
      // of punches.
      ASSERT_EQ(clock.Date(), DateText(t));
      for (bool use24Hour : {false, true}) {
        for (bool blank : {false, true}) {
          std::string text;
          AppendTimeOfDay(text, clock, use24Hour, blank);
          ASSERT_EQ(text, FormatTime(t, true, use24Hour, blank));
        }
      }
      std::string iso;
      AppendIsoTime(iso, clock);
      ASSERT_EQ(iso, IsoTimeText(t));
    }
  }
}

// Only 0 selects hours, minutes and seconds; other values, even negative ones, fall to decimal
// hours.
TEST(FormatDurationTest, SettingValue) {
  EXPECT_EQ(DurationFormatFromSetting(0), DurationFormat::kHoursMinutesSeconds);
  EXPECT_EQ(DurationFormatFromSetting(1), DurationFormat::kDecimalHours);
  EXPECT_EQ(DurationFormatFromSetting(2), DurationFormat::kDecimalHours);
  EXPECT_EQ(DurationFormatFromSetting(-1), DurationFormat::kDecimalHours);
}

// Fields are quoted even when nothing in them calls for it, and inner quotes are doubled, so a
// lone quote becomes four.
TEST(QuoteCsvFieldTest, Table) {
  struct Case {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"", "\"\""},         {"Design", "\"Design\""},
      {"a, b", "\"a, b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},   {"\"\"", "\"\"\"\"\"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteCsvField(c.text), c.quoted) << c.text;
}

TEST(QuoteCsvFieldTest, LongTextStaysWhole) {
  // Far beyond the 127 characters a fixed buffer would hold.
  std::string text(300, 'x');
  text[100] = '"';
  const std::string quoted = QuoteCsvField(text);
  // 300 characters, two enclosing quotes and one more for the doubled inner quote. The opening
  // quote shifts the text by one, so the pair stands at 101 and 102 and the remaining 199
  // characters start at 103.
  ASSERT_EQ(quoted.size(), 303u);
  EXPECT_EQ(quoted.front(), '"');
  EXPECT_EQ(quoted.back(), '"');
  EXPECT_EQ(quoted.substr(100, 3), "x\"\"");
  EXPECT_EQ(quoted.substr(1, 100), std::string(100, 'x'));
  EXPECT_EQ(quoted.substr(103, 199), std::string(199, 'x'));
}

// Takes the fixture for its TZ setting, since At makes local times.
class RangeHeadingTest : public test::ReportTest {};

// February 1994 has 28 days, so day 30 runs on to March 2.
TEST_F(RangeHeadingTest, DayPastTheEndOfItsMonth) {
  ReportRequest request;
  request.start = test::At(2, 30, 94, 0, 0, 0);
  request.end = test::At(12, 31, 26, 23, 59, 59);
  EXPECT_EQ(RangeHeading(request), "Starting 03/02/94, Ending 12/31/26");
}

// Design and Sales must share a bucket, because the listing test below uses them to check the
// order within one.
TEST(DayProjectTableTest, Buckets) {
  struct Case {
    std::string name;
    int bucket;
  } cases[] = {
      {"", 0},
      {"Support", 1},
      {"Design", 14},
      {"Sales", 14},
      {"design", 15},
      {"Beta", 13},
      {"Zeta", 9},
      // Bytes above 127 count as negative.
      {"Q\xE9", 15},
  };
  for (const Case& c : cases) EXPECT_EQ(DayProjectTable::Bucket(c.name), c.bucket) << c.name;
}

// A repeated name adds to its entry without moving it: Design reaches 10 + 7 = 17 yet stays behind
// Sales, which was entered later. Sales also shows that zero seconds still make an entry.
TEST(DayProjectTableTest, ListingOrderAndSums) {
  DayProjectTable table;
  EXPECT_TRUE(table.Empty());
  table.Add("Design", 10);
  table.Add("Sales", 0);
  table.Add("Support", 5);
  table.Add("Design", 7);
  table.Add("design", 1);
  std::vector<std::pair<std::string, std::int32_t>> listed;
  for (const auto& entry : table.Listing()) listed.emplace_back(entry.name, entry.seconds);
  // Bucket 1, then bucket 14 newest first, then bucket 15.
  const std::vector<std::pair<std::string, std::int32_t>> expected = {
      {"Support", 5}, {"Sales", 0}, {"Design", 17}, {"design", 1}};
  EXPECT_EQ(listed, expected);
  table.Clear();
  EXPECT_TRUE(table.Empty());
  EXPECT_TRUE(table.Listing().empty());
}

}  // namespace
}  // namespace hr
