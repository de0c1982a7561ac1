// Times and durations as typed, in two zones with their clock changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "editing/edit_time.h"
#include "support/test_support.h"

namespace hr::test {
namespace {

// Feeds typed times and durations to ReadTime and ReadDuration and compares the seconds they give,
// or the words of their refusal, with a table. Each time is read in its row's zone against kNow,
// which fixes what a bare clock time and yesterday mean: 09:00 is three hours before kNow, on the
// same day. Rows that want -1 must be refused.
constexpr std::int32_t kNow = 1794052800;  // 2026-11-07T12:00:00Z

struct Case {
  const char* zone;
  const char* text;
  std::int64_t want;        // -1: refused
  const char* errorHas = "";
};

TEST(EditTimeTest, TimesAsTypedReadInTheirZone) {
  const Case cases[] = {
      {"Europe/London", "2026-11-03 09:00", 1793696400},
      {"Europe/London", "2026-11-03T09:00:00+01:00", 1793692800},
      {"Europe/London", "2026-11-03T09:00:00Z", 1793696400},
      {"Europe/London", "11/03/26 09:00", 1793696400},
      {"Europe/London", "09:00", 1794042000},  // today
      {"Europe/London", "yesterday 17:30", 1793986200},
      {"Europe/London", "2026-10-25 01:30", -1, "+01:00 for the first"},
      {"Europe/London", "2026-10-25 01:30", -1, "2026-10-25T01:30:00+00:00 for the second"},
      {"Europe/London", "2026-03-29 01:30", -1, "the clocks skip it"},
      {"America/New_York", "2026-11-01 01:30", -1, "2026-11-01T01:30:00-04:00 for the first"},
      {"America/New_York", "2026-11-01T01:30:00-05:00", 1793514600},
      {"America/New_York", "2026-03-08 02:30", -1, "the clocks skip it"},
      {"America/New_York", "2026-11-03 09:00", 1793714400},
      {"Europe/London", "25:00", -1, "is no time"},
      {"Europe/London", "2026-02-30 09:00", -1, "no date of the calendar"},
      {"Europe/London", "09:00+01:00", -1, "no date"},
      {"Europe/London", "tomorrow 09:00", -1, "is no date"},
  };
  for (const Case& c : cases) {
    ScopedEnv tz("TZ", c.zone);
    // The C library is sure to take up a changed TZ only once tzset runs, so this must follow
    // ScopedEnv and come before ReadTime.
    tzset();
    std::int32_t t = 0;
    std::string error;
    const bool ok = editing::ReadTime(c.text, kNow, std::nullopt, t, error);
    EXPECT_EQ(ok, c.want >= 0) << c.zone << " " << c.text << ": " << error;
    if (ok) {
      EXPECT_EQ(t, c.want) << c.zone << " " << c.text;
    }
    if (!ok) {
      EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    }
  }
  // The last tzset in the loop took up the last row's zone; this one reads TZ again now that
  // ScopedEnv is out of scope.
  tzset();
}

// A bare 30 is refused while 1:30 passes as hours and minutes, 3600 + 1800 = 5400. Units go from
// large to small, each once, so 30m1h and 1h1h are refused.
TEST(EditTimeTest, DurationsNeedTheirUnits) {
  const struct {
    const char* text;
    std::int32_t want;  // -1: refused
    const char* errorHas;
  } cases[] = {
      {"90s", 90, ""},         {"45m", 2700, ""},       {"1h30m", 5400, ""},
      {"1:30", 5400, ""},      {"2h", 7200, ""},        {"1h30m15s", 5415, ""},
      {"30", -1, "no unit"},   {"30m1h", -1, "no duration"}, {"1h1h", -1, "no duration"},
      {"", -1, "no duration"}, {"m", -1, "no duration"},
  };
  for (const auto& c : cases) {
    std::int32_t s = 0;
    std::string error;
    const bool ok = editing::ReadDuration(c.text, s, error);
    EXPECT_EQ(ok, c.want >= 0) << c.text << ": " << error;
    if (ok) {
      EXPECT_EQ(s, c.want) << c.text;
    }
    if (!ok) {
      EXPECT_NE(error.find(c.errorHas), std::string::npos) << c.text << ": " << error;
    }
  }
}

}  // namespace
}  // namespace hr::test
