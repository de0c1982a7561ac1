/*
 * Checks the texts a dialog offers for a session that is still running, and the test of the
 * earlier punch-out time typed into it. MakeActiveProjectTexts turns the punch-in time into a
 * label and into date and time fields without seconds, and CheckEarlierPunchOut reads such fields
 * back into a time between the punch in and now. The dropped seconds link the two: a proposed
 * minute can lie before the punch in it came from. The expected texts and times depend on TZ,
 * which each fixture or test sets first.
 */
#include "dialogs/active_project_check.h"

#include <gtest/gtest.h>

#include "database/time_text.h"
#include "support/test_support.h"

namespace hr {
namespace {

class ActiveProjectCheckTest : public ::testing::Test {
 protected:
  test::ScopedEnv tz_{"TZ", "UTC0"};
  // 7 March 1993, 21:05:12 UTC.
  static constexpr std::int32_t kPunchIn = 731538312;
};

TEST_F(ActiveProjectCheckTest, TextsOfTheOpeningDialog) {
  const ActiveProjectTexts twelve = MakeActiveProjectTexts(kPunchIn, /*use24Hour=*/false);
  EXPECT_EQ(twelve.punchedIn.english, "Punched In: 03/07/93 9:05:12p");
  EXPECT_EQ(twelve.date, "03/07/93");
  EXPECT_EQ(twelve.time, "9:05p");
  const ActiveProjectTexts full = MakeActiveProjectTexts(kPunchIn, /*use24Hour=*/true);
  EXPECT_EQ(full.punchedIn.english, "Punched In: 03/07/93 21:05:12");
  EXPECT_EQ(full.time, "21:05");
}

// The date is judged first, then the time, then the bounds. The present is 22:05:12, so 22:05
// means 22:05:00 and passes, while 22:06 is too late. Signed 32-bit times end on 19 January 2038,
// which makes 1/20/38 an invalid date.
TEST_F(ActiveProjectCheckTest, ChecksInOrder) {
  const std::int32_t now = kPunchIn + 3600;  // 22:05:12
  const struct {
    const char* date;
    const char* time;
    PunchOutCheck expected;
  } cases[] = {
      {"3/7/1993", "21:30", PunchOutCheck::kInvalidDate},
      {"13/7/93", "x", PunchOutCheck::kInvalidDate},  // the date is looked at first
      {"3/7/93", "24:00", PunchOutCheck::kInvalidTime},
      {"3/7/93", "9:30 p", PunchOutCheck::kInvalidTime},
      {"3/7/93", "21:04", PunchOutCheck::kBeforePunchIn},
      // The proposed punch-in minute lies before the punch-in second 12.
      {"03/07/93", "9:05p", PunchOutCheck::kBeforePunchIn},
      {"3/7/93", "21:06", PunchOutCheck::kAccepted},
      {"3/7/93", "22:05", PunchOutCheck::kAccepted},  // the present minute, second 0
      {"3/7/93", "22:06", PunchOutCheck::kAfterNow},
      {"3/8/93", "9:00a", PunchOutCheck::kAfterNow},
      {"1/20/38", "12:00a", PunchOutCheck::kInvalidDate},  // beyond the stored field
  };
  for (const auto& c : cases) {
    std::int32_t time = -1;
    EXPECT_EQ(CheckEarlierPunchOut(c.date, c.time, kPunchIn, now, time), c.expected)
        << c.date << " " << c.time;
  }
  std::int32_t time = 0;
  ASSERT_EQ(CheckEarlierPunchOut("3/7/93", "9:30p", kPunchIn, now, time), PunchOutCheck::kAccepted);
  // Taking off the 12 seconds gives 21:05:00, and 25 minutes more give 21:30:00: the result is on
  // the full minute.
  EXPECT_EQ(time, kPunchIn - 12 + 25 * 60);
}

// The punch in serves as both bounds here, so the only acceptable time equals each of them: both
// limits are inclusive.
TEST_F(ActiveProjectCheckTest, PunchInAtSecondZeroAcceptsItsOwnMinute) {
  const std::int32_t punchIn = kPunchIn - 12;
  std::int32_t time = 0;
  EXPECT_EQ(CheckEarlierPunchOut("03/07/93", "9:05p", punchIn, punchIn, time),
            PunchOutCheck::kAccepted);
  EXPECT_EQ(time, punchIn);
}

// The wording belongs to this dialog: PunchOutEarlierMessage answers the same two field errors
// with "Invalid Date." and "Invalid Time.", full stops included.
TEST_F(ActiveProjectCheckTest, MessagesHaveNoFullStops) {
  const struct {
    PunchOutCheck check;
    const char* text;
    const char* caption;
  } cases[] = {
      {PunchOutCheck::kInvalidDate, "Invalid Date", "Error"},
      {PunchOutCheck::kInvalidTime, "Invalid Time", "Error"},
      {PunchOutCheck::kBeforePunchIn, "Punch out time cannot be before punch in time!",
       "Chronotallyware"},
      {PunchOutCheck::kAfterNow, "Cannot set punch out time after current time!",
       "Chronotallyware"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(MessageFor(c.check).text, c.text);
    EXPECT_STREQ(MessageFor(c.check).caption, c.caption);
  }
}

// In the hour repeated when clocks go back, the proposed punch-in minute
// stands for the instance after the punch in, not the one an hour before.
TEST(ActiveProjectRepeatedHourTest, TakesTheInstanceAfterThePunchIn) {
  test::ScopedEnv tz{"TZ", "EST5EDT,M3.2.0,M11.1.0"};
  // This is 06:30Z. The first 1:30, in summer time, was 05:30Z or 1793511000, and both give the
  // text "1:30a".
  const std::int32_t punchIn = 1793514600;  // 11/01/26 1:30:00 EST, the second 1:30
  const ActiveProjectTexts texts = MakeActiveProjectTexts(punchIn, /*use24Hour=*/false);
  ASSERT_EQ(texts.time, "1:30a");
  std::int32_t time = 0;
  EXPECT_EQ(CheckEarlierPunchOut(texts.date, texts.time, punchIn, punchIn + 60, time),
            PunchOutCheck::kAccepted);
  // Taking the first 1:30 would put the punch out 3600 seconds before the punch in, and the check
  // would refuse the dialog's own proposal.
  EXPECT_EQ(time, punchIn);
}

}  // namespace
}  // namespace hr
