/*
 * Pins down the conversions between typed or displayed text and 32-bit punch times. Tables feed
 * ParseDate and ParseTime good and bad input, and the formatting test builds a punch time from
 * date and time parts, prints it on both clocks and parses the text again. Every test runs in a
 * fixed zone, because the expected values depend on local time.
 */
#include "database/time_text.h"

#include <gtest/gtest.h>

#include <tuple>

#include "support/test_support.h"

namespace hr {
namespace {

class TimeTextTest : public ::testing::Test {
 protected:
  // Set while the fixture is built, so it is in force before a test body runs. In another zone the
  // literal 731480400 below would not match local midnight.
  test::ScopedEnv tz_{"TZ", "EST5EDT"};
};

TEST_F(TimeTextTest, ParseDate) {
  struct Case {
    const char* text;
    bool valid;
    int month, day, year;
  } cases[] = {
      {"03/07/93", true, 3, 7, 93},   {"3/7/93", true, 3, 7, 93},     {" 3/7/93", true, 3, 7, 93},
      {"1x/2/93", true, 1, 2, 93},    {"12/20/26", true, 12, 20, 26}, {"2/30/93", true, 2, 30, 93},
      {"03/07/1993", false, 0, 0, 0}, {"3/7/1993", false, 0, 0, 0},   {"3/7/3", false, 0, 0, 0},
      {"1/2/00", false, 0, 0, 0},     {"13/1/93", false, 0, 0, 0},    {"1/32/93", false, 0, 0, 0},
      {"0/1/93", false, 0, 0, 0},     {"1-2-93", false, 0, 0, 0},     {"1/2-93", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Parts are checked just for valid text; what the outputs hold after a refusal is left open.
    // The day is held to 31 and not to the month's length, so 2/30/93 parses.
    int m = 0, d = 0, y = 0;
    EXPECT_EQ(ParseDate(c.text, m, d, y), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ((std::tuple{m, d, y}), (std::tuple{c.month, c.day, c.year})) << c.text;
    }
  }
}

TEST_F(TimeTextTest, ParseTime) {
  struct Case {
    const char* text;
    bool valid;
    int hour, minute;
  } cases[] = {
      {"9:30", true, 9, 30},    {"09:30", true, 9, 30},   {"21:30", true, 21, 30},
      {"9:30p", true, 21, 30},  {"9:30P", true, 21, 30},  {"12:00a", true, 0, 0},
      {"0:15p", true, 12, 15},  {"12:15p", true, 12, 15}, {"11:59p", true, 23, 59},
      {"9:3p", true, 9, 3},     {"24:00", false, 0, 0},   {"13:30p", false, 0, 0},
      {"13:30a", false, 0, 0},  {"9:30x", false, 0, 0},   {"9:30 p", false, 0, 0},
      {"9:30:15", false, 0, 0}, {"930", false, 0, 0},     {"9:60", false, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that the outputs are really written: "12:00a" must give 0 and 0, which
    // a start at zero would hide.
    int h = -1, m = -1;
    EXPECT_EQ(ParseTime(c.text, h, m), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ((std::tuple{h, m}), (std::tuple{c.hour, c.minute})) << c.text;
    }
  }
}

TEST_F(TimeTextTest, FormatTimeBothClocksAndRoundTrip) {
  struct Case {
    int hour, minute, second;
    const char* h24;
    const char* h12;
    const char* h12Seconds;
  } cases[] = {
      {0, 5, 0, "00:05", "12:05a", "12:05:00a"},   {9, 5, 0, "09:05", "9:05a", "9:05:00a"},
      {12, 0, 0, "12:00", "12:00p", "12:00:00p"},  {13, 30, 15, "13:30", "1:30p", "1:30:15p"},
      {23, 59, 0, "23:59", "11:59p", "11:59:00p"},
  };
  for (const Case& c : cases) {
    std::int32_t t = *MakePunchTime(93, 3, 7, c.hour, c.minute, c.second);
    EXPECT_EQ(FormatTime(t, false, true), c.h24);
    EXPECT_EQ(FormatTime(t, false, false), c.h12);
    EXPECT_EQ(FormatTime(t, true, false), c.h12Seconds);
    // The text carries no seconds, so 13:30:15 comes back as hour 13 and minute 30 from both
    // "13:30" and "1:30p".
    for (bool use24 : {true, false}) {
      int h, m;
      ASSERT_TRUE(ParseTime(FormatTime(t, false, use24), h, m));
      EXPECT_EQ((std::tuple{h, m}), (std::tuple{c.hour, c.minute}));
    }
  }
  std::int32_t t = *MakePunchTime(93, 3, 7, 13, 30, 15);
  EXPECT_EQ(FormatTime(t, true, true), "13:30:15");
  EXPECT_EQ(FormatTime(t, true, false, true), "1:30:15 p");
}

TEST_F(TimeTextTest, DatesAndPunchTimes) {
  std::int32_t t = *MakePunchTime(93, 3, 7, 0, 0, 0);
  EXPECT_EQ(DateText(t), "03/07/93");
  EXPECT_EQ(DateText(t, "%m/%d/%y,"), "03/07/93,");
  EXPECT_EQ(t, 731480400);  // 1993-03-07 05:00 UTC
  // Two-digit years of this century; a day past the month's end runs on.
  EXPECT_EQ(DateText(*MakePunchTime(26, 12, 20, 12, 0, 0)), "12/20/26");
  // February 1993 has 28 days, so day 30 lands two days into March.
  EXPECT_EQ(DateText(*MakePunchTime(93, 2, 30, 12, 0, 0)), "03/02/93");
  // The century turns between these two: 70 and 69 are neighbours but lie 99 years apart.
  EXPECT_EQ(FullYear(70), 1970);
  EXPECT_EQ(FullYear(69), 2069);
  // Beyond the signed 32-bit range: refused.
  EXPECT_FALSE(MakePunchTime(38, 1, 20, 0, 0, 0).has_value());
  // The last second that fits is 2038-01-19 03:14:07 UTC; midnight on the 18th in this zone is
  // 05:00 UTC that day, still below it.
  EXPECT_TRUE(MakePunchTime(38, 1, 18, 0, 0, 0).has_value());
  // Daylight saving is the library's to decide: noon stays noon in July.
  EXPECT_EQ(ToLocal(*MakePunchTime(93, 7, 1, 12, 0, 0)).hour, 12);
  // An expansion of 200 characters yields empty text, not a shortened one.
  EXPECT_EQ(DateText(0, std::string(200, 'x').c_str()), "");
}

}  // namespace
}  // namespace hr
