#include "dialogs/punch_time_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/test_support.h"

namespace hr {
namespace {

// New York's rule: clocks go back from 2:00 EDT to 1:00 EST on 1 November
// 2026 and forward from 2:00 EST to 3:00 EDT on 8 March 2026.
class RepeatedHourTest : public ::testing::Test {
 protected:
  test::ScopedEnv tz_{"TZ", "EST5EDT,M3.2.0,M11.1.0"};
  static constexpr std::int32_t kSummer0130 = 1793511000;  // 11/01/26 1:30 EDT
  static constexpr std::int32_t kWinter0130 = 1793514600;  // 11/01/26 1:30 EST
  static constexpr std::int32_t kMinute = 60;
};

TEST_F(RepeatedHourTest, TypedTimesStandForEveryInstantThatShowsThem) {
  EXPECT_EQ(PunchTimesOf(26, 11, 1, 1, 30), (std::vector<std::int32_t>{kSummer0130, kWinter0130}));
  EXPECT_EQ(PunchTimesOf(26, 11, 1, 0, 59),
            (std::vector<std::int32_t>{kSummer0130 - 31 * kMinute}));
  EXPECT_EQ(PunchTimesOf(26, 11, 1, 2, 0), (std::vector<std::int32_t>{kWinter0130 + 30 * kMinute}));
  // 2:30 of 8 March never shows on a clock; the C library makes it 3:30 EDT.
  EXPECT_EQ(PunchTimesOf(26, 3, 8, 2, 30), (std::vector<std::int32_t>{1772955000}));
  EXPECT_EQ(PunchTimesOf(26, 3, 8, 1, 59), (std::vector<std::int32_t>{1772953140}));
  // A day past the end of its month runs into the next, in the summer.
  EXPECT_EQ(PunchTimesOf(26, 9, 31, 12, 0), PunchTimesOf(26, 10, 1, 12, 0));
  EXPECT_TRUE(PunchTimesOf(38, 1, 20, 0, 0).empty());  // beyond the stored field
}

TEST_F(RepeatedHourTest, InstancesThatPassTheChecksWinTheLaterFirst) {
  const struct {
    const char* what;
    std::optional<std::int32_t> last;
    std::int32_t now;
    TypedTimeCheck expected;
    std::int32_t time;
  } cases[] = {
      // The dialogs' own default in the second pass of the hour: the
      // present minute, not one hour back.
      {"default, second pass", kWinter0130 - 20 * kMinute, kWinter0130 + 40,
       TypedTimeCheck::kAccepted, kWinter0130},
      {"last punch in the first pass", kSummer0130 + 20 * kMinute, kWinter0130 + 15 * kMinute,
       TypedTimeCheck::kAccepted, kWinter0130},
      {"now still in the first pass", kSummer0130 - 40 * kMinute, kSummer0130 + 10 * kMinute,
       TypedTimeCheck::kAccepted, kSummer0130},
      {"both pass", std::nullopt, kWinter0130 + 3600, TypedTimeCheck::kAccepted, kWinter0130},
      {"both before the last punch", kWinter0130 + 10 * kMinute, kWinter0130 + 3600,
       TypedTimeCheck::kBeforeLast, 0},
      {"both after now", std::nullopt, kSummer0130 - kMinute, TypedTimeCheck::kAfterNow, 0},
      // One is before the last punch, the other after now: the first check
      // that nothing passes is the one reported.
      {"none passes both", kSummer0130 + kMinute, kWinter0130 - kMinute, TypedTimeCheck::kAfterNow,
       0},
  };
  for (const auto& c : cases) {
    std::int32_t time = 0;
    EXPECT_EQ(CheckTypedPunchTime("11/01/26", "1:30a", c.last, c.now, time), c.expected) << c.what;
    EXPECT_EQ(time, c.time) << c.what;
  }
}

TEST_F(RepeatedHourTest, TheGapIsCheckedAsTheLibraryGivesIt) {
  std::int32_t time = 0;
  EXPECT_EQ(CheckTypedPunchTime("3/8/26", "2:30a", std::nullopt, 1772955000, time),
            TypedTimeCheck::kAccepted);
  EXPECT_EQ(time, 1772955000);
  EXPECT_EQ(CheckTypedPunchTime("3/8/26", "2:30a", std::nullopt, 1772955000 - 1, time),
            TypedTimeCheck::kAfterNow);
}

TEST_F(RepeatedHourTest, DateAndTimeAreLookedAtFirst) {
  std::int32_t time = 7;
  EXPECT_EQ(CheckTypedPunchTime("13/1/26", "x", std::nullopt, 0, time),
            TypedTimeCheck::kInvalidDate);
  EXPECT_EQ(CheckTypedPunchTime("1/1/26", "25:00", 0, 0, time), TypedTimeCheck::kInvalidTime);
  EXPECT_EQ(CheckTypedPunchTime("1/20/38", "0:00", std::nullopt, 0, time),
            TypedTimeCheck::kInvalidDate);
  EXPECT_EQ(time, 7);  // untouched by a refusal
}

}  // namespace
}  // namespace hr
