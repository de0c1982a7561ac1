// A database file in a temporary directory, a fixed "now" and a way to run
// any of the three writers over it into a string.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "database/clock.h"
#include "database/time_database.h"
#include "database/time_text.h"
#include "reports/report_request.h"
#include "support/test_support.h"
#include "tests/reports/reference_walk.h"

namespace hr::test {

struct RunOptions {
  ReportFormat format = ReportFormat::kText;
  DurationFormat duration = DurationFormat::kHoursMinutesSeconds;
  bool use24Hour = false;
  ReportWalk walk = ReportWalk::kFast;
};

inline RunOptions Csv() { return {ReportFormat::kCsv}; }
inline RunOptions Decimal(ReportFormat format = ReportFormat::kText) {
  return {format, DurationFormat::kDecimalHours};
}

// A local time; the year is the two digits as typed.
inline std::int32_t At(int month, int day, int year, int hour, int minute, int second = 0) {
  auto time = MakePunchTime(year, month, day, hour, minute, second);
  EXPECT_TRUE(time.has_value());
  return time.value_or(0);
}

inline TimeDBObject In(std::string project, std::int32_t time, std::string comment = "") {
  return {std::move(project), time, kPunchIn, std::move(comment)};
}
inline TimeDBObject Out(std::string project, std::int32_t time) {
  return {std::move(project), time, kPunchOut, ""};
}

// Each line followed by the report's CR LF.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

class ReportTest : public ::testing::Test {
 protected:
  // Zones are named in POSIX form so the tests need no zone database; the
  // rule given here is the one in force in 2026.
  ScopedEnv tz_{"TZ", "EST5EDT,M3.2.0,M11.1.0"};
  TempDir dir_;
  // Names kept between summaries go here, never to the user's cache.
  ScopedEnv cache_{"XDG_CACHE_HOME", dir_.File("xdg-cache").c_str()};

  void TearDown() override { SetClockForTesting({}); }

  std::string DatabasePath() const { return dir_.File("test.hrd"); }

  void SetNow(std::int32_t now) {
    SetClockForTesting([now] { return now; });
  }

  void Store(const std::vector<TimeDBObject>& records) {
    TimeDatabase db;
    db.SetFileName(DatabasePath());
    db.Records() = records;
    ASSERT_TRUE(db.RewriteFile());
  }

  // Runs a writer for the dates first to last (MM/DD/YY), 00:00:00 to
  // 23:59:59, and gives what it wrote.
  std::string Report(ReportKind kind, const char* first, const char* last, RunOptions options = {},
                     bool expectedResult = true) {
    int m = 0, d = 0, y = 0;
    EXPECT_TRUE(ParseDate(first, m, d, y)) << first;
    const std::int32_t start = At(m, d, y, 0, 0, 0);
    EXPECT_TRUE(ParseDate(last, m, d, y)) << last;
    const std::int32_t end = At(m, d, y, 23, 59, 59);
    return ReportBetween(kind, start, end, options, expectedResult);
  }

  std::string ReportBetween(ReportKind kind, std::int32_t start, std::int32_t end,
                            RunOptions options = {}, bool expectedResult = true) {
    TimeDatabase db;
    db.SetFileName(DatabasePath());
    std::ostringstream out;
    ReportRequest request;
    request.kind = kind;
    request.start = start;
    request.end = end;
    request.format = options.format;
    request.durationFormat = options.duration;
    request.use24Hour = options.use24Hour;
    bool result = false;
    if (options.walk == ReportWalk::kFast) {
      result = WriteReportFromDatabase(request, db, out) == ReportResult::kWritten;
    } else {
      WriteReportHeading(request, out);
      result = db.LoadRecords();
      for (TimeDBObject& record : db.Records()) ReadStoredTexts(record);
      if (result) WriteReferenceBody(request, db.Records(), out);
      db.FreeRecords();
    }
    EXPECT_EQ(result, expectedResult);
    EXPECT_FALSE(db.RecordsLoaded()) << "records left loaded";
    return out.str();
  }
};

}  // namespace hr::test
