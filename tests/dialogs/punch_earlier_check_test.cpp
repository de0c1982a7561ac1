/*
 * Checks the dialogs that punch in or out at an earlier time: their opening texts, the bounds they
 * hand on, the checks of the typed fields and the messages. The text makers take the last stored
 * punch, or null, and give notBefore as an optional time, the kind of lower bound the check
 * functions accept. Those read date and time at minute precision and compare them with that bound
 * and the present. A missing bound lifts only the lower limit. Times are expected in UTC, set by
 * the fixture, and one test switches the process locale for a while.
 */
#include "dialogs/punch_earlier_check.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "database/time_text.h"
#include "support/test_support.h"

namespace hr {
namespace {

class PunchEarlierCheckTest : public ::testing::Test {
 protected:
  test::ScopedEnv tz_{"TZ", "UTC0"};
  static constexpr std::int32_t kNine = 731581200;             // 03/08/93 9:00:00 UTC
  static constexpr std::int32_t kNow = kNine + 3 * 3600 + 12;  // 12:00:12
};

// Seconds are cut off, not rounded: 9:05:30 gives 9:05a, and 21:00:12 gives 21:00.
TEST_F(PunchEarlierCheckTest, DefaultsAreThePresentMinute) {
  const EarlierDefaults twelve = MakeEarlierDefaults(kNine + 5 * 60 + 30, /*use24Hour=*/false);
  EXPECT_EQ(twelve.date, "03/08/93");
  EXPECT_EQ(twelve.time, "9:05a");
  EXPECT_EQ(MakeEarlierDefaults(kNow + 9 * 3600, /*use24Hour=*/true).time, "21:00");
}

// The bound keeps the second 12 that the minute field cannot show. The hour is padded only on the
// 24-hour clock: 09:00:12 beside 9:00:12a.
TEST_F(PunchEarlierCheckTest, PunchOutEarlierShowsTheRunningSession) {
  const TimeDBObject in{"Alpha", kNine + 12, kPunchIn, ""};
  const PunchOutEarlierTexts shown = MakePunchOutEarlierTexts(&in, "Alpha", false);
  EXPECT_EQ(shown.currentProject.english, "Current Project: Alpha");
  EXPECT_EQ(shown.punchedInAt.english, "Punched In At: 03/08/93 9:00:12a");
  EXPECT_EQ(shown.notBefore, kNine + 12);
  EXPECT_EQ(MakePunchOutEarlierTexts(&in, "Alpha", true).punchedInAt.english,
            "Punched In At: 03/08/93 09:00:12");
}

// The file lost the running session's punch in meanwhile: nothing missing
// is read, the project in memory is named, and only what exists is checked.
TEST_F(PunchEarlierCheckTest, PunchOutEarlierWithoutItsPunchIn) {
  const PunchOutEarlierTexts empty = MakePunchOutEarlierTexts(nullptr, "Beta", false);
  EXPECT_EQ(empty.currentProject.english, "Current Project: Beta");
  EXPECT_EQ(empty.punchedInAt.english, "Punched In At: (N/A)");
  EXPECT_EQ(empty.notBefore, std::nullopt);

  // The last record is a punch out, so it is not the running session's start: its project and time
  // are not shown. Its time still limits the new punch, since notBefore is kNine.
  const TimeDBObject out{"Alpha", kNine, kPunchOut, ""};
  const PunchOutEarlierTexts replaced = MakePunchOutEarlierTexts(&out, "Beta", false);
  EXPECT_EQ(replaced.currentProject.english, "Current Project: Beta");
  EXPECT_EQ(replaced.punchedInAt.english, "Punched In At: (N/A)");
  EXPECT_EQ(replaced.notBefore, kNine);
}

// The label follows the kind of the last punch, and without a punch it reads "Punched Out At" with
// (N/A). The 24-hour case is 9:00:00 plus 3605 seconds, which is 10:00:05.
TEST_F(PunchEarlierCheckTest, PunchInEarlierShowsTheLastPunchOfEitherKind) {
  const PunchInEarlierTexts none = MakePunchInEarlierTexts(nullptr, false);
  EXPECT_EQ(none.previousProject.english, "Previous Project: (none)");
  EXPECT_EQ(none.punchedAt.english, "Punched Out At: (N/A)");
  EXPECT_EQ(none.notBefore, std::nullopt);
  const TimeDBObject in{"Alpha", kNine, kPunchIn, ""};
  const PunchInEarlierTexts last = MakePunchInEarlierTexts(&in, false);
  EXPECT_EQ(last.previousProject.english, "Previous Project: Alpha");
  EXPECT_EQ(last.punchedAt.english, "Punched In At: 03/08/93 9:00:00a");
  const TimeDBObject out{"Beta", kNine + 3600 + 5, kPunchOut, ""};
  EXPECT_EQ(MakePunchInEarlierTexts(&out, true).punchedAt.english,
            "Punched Out At: 03/08/93 10:00:05");
}

// The order is date, time, last punch, present, and the project name at the end, so an empty name
// is reported only when the time is acceptable. With the present at 12:00:12, 12:00p means
// 12:00:00 and passes, and 12:01p does not. The last punch's own time is allowed.
TEST_F(PunchEarlierCheckTest, PunchInEarlierChecksInOrder) {
  const struct {
    const char* date;
    const char* time;
    const char* project;
    EarlierCheck expected;
  } cases[] = {
      {"3/8/1993", "25:00", "", EarlierCheck::kInvalidDate},  // the date before the time
      {"3/8/93", "25:00", "Alpha", EarlierCheck::kInvalidTime},
      {"3/8/93", "8:59a", "", EarlierCheck::kBeforeLast},  // a time before an empty name
      {"3/8/93", "12:01p", "", EarlierCheck::kAfterNow},
      {"3/8/93", "12:00p", "", EarlierCheck::kNoProjectName},
      {"3/8/93", "9:00a", "Alpha", EarlierCheck::kAccepted},   // equal to the last punch
      {"3/8/93", "12:00p", "Alpha", EarlierCheck::kAccepted},  // the present minute
  };
  for (const auto& c : cases) {
    std::int32_t time = 0;
    std::string name;
    EXPECT_EQ(CheckPunchInEarlier(c.date, c.time, kNine, kNow, c.project, time, name), c.expected)
        << c.date << " " << c.time << " " << c.project;
  }
  std::int32_t time = 0;
  std::string name;
  const std::string longName(100, 'x');
  ASSERT_EQ(CheckPunchInEarlier("3/8/93", "9:30a", kNine, kNow, longName, time, name),
            EarlierCheck::kAccepted);
  EXPECT_EQ(time, kNine + 30 * 60);
  // A name that is too long is no error: the 100 characters are cut to 78.
  EXPECT_EQ(name, std::string(78, 'x'));
  // An empty database: any time not after the present.
  EXPECT_EQ(CheckPunchInEarlier("1/1/70", "12:00a", std::nullopt, kNow, "A", time, name),
            EarlierCheck::kAccepted);
  // The epoch itself is a valid punch time, so 0 cannot be used as a sign of failure. The variable
  // held 9:30 before the call, so the 0 was written by it.
  EXPECT_EQ(time, 0);
}

TEST_F(PunchEarlierCheckTest, PunchOutEarlierChecks) {
  std::int32_t time = 0;
  EXPECT_EQ(CheckPunchOutEarlier("3/8/93", "9:00a", kNine + 12, kNow, time),
            EarlierCheck::kBeforeLast);  // the punch-in minute lies before its second 12
  EXPECT_EQ(CheckPunchOutEarlier("3/8/93", "9:00a", kNine, kNow, time), EarlierCheck::kAccepted);
  EXPECT_EQ(time, kNine);
  // Without a bound a time before kNine is accepted, but the next check shows that the present
  // still limits it.
  EXPECT_EQ(CheckPunchOutEarlier("3/8/93", "8:00a", std::nullopt, kNow, time),
            EarlierCheck::kAccepted);
  EXPECT_EQ(CheckPunchOutEarlier("3/8/93", "12:01p", std::nullopt, kNow, time),
            EarlierCheck::kAfterNow);
}

// Both dialogs share the EarlierCheck values, but each has its own wording for the two bounds. The
// field errors read the same in both.
TEST_F(PunchEarlierCheckTest, MessagesOfBothDialogs) {
  const struct {
    EarlierCheck check;
    const char* outText;
    const char* inText;
    const char* caption;
  } cases[] = {
      {EarlierCheck::kInvalidDate, "Invalid Date.", "Invalid Date.", "Error"},
      {EarlierCheck::kInvalidTime, "Invalid Time.", "Invalid Time.", "Error"},
      {EarlierCheck::kBeforeLast, "Punch out time cannot be before punch in time!",
       "Punch in time cannot be before previous punch in/out time!", "Chronotallyware"},
      {EarlierCheck::kAfterNow, "Cannot set punch out time after current time!",
       "Cannot set punch in time after current time!", "Chronotallyware"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(PunchOutEarlierMessage(c.check).text, c.outText);
    EXPECT_STREQ(PunchOutEarlierMessage(c.check).caption, c.caption);
    EXPECT_STREQ(PunchInEarlierMessage(c.check).text, c.inText);
    EXPECT_STREQ(PunchInEarlierMessage(c.check).caption, c.caption);
  }
  // Tested for the punch-in dialog alone: CheckPunchOutEarlier takes no project name.
  EXPECT_STREQ(PunchInEarlierMessage(EarlierCheck::kNoProjectName).text,
               "You must specify a project name.");
  EXPECT_STREQ(PunchInEarlierMessage(EarlierCheck::kNoProjectName).caption, "Chronotallyware");
}

// A day-first locale writes 8 March as 08/03/93 through "%x", which the
// date field reads back as 3 August: the defaults must not follow it.
TEST_F(PunchEarlierCheckTest, DefaultsParseBackToTheSameDayInADayFirstLocale) {
  test::TempDir dir;
  const std::string command =
      "localedef -i en_GB -f UTF-8 " + dir.File("en_GB.UTF-8") + " >/dev/null 2>&1";
  // glibc searches LOCPATH for locales, so it must point at the folder with the compiled locale
  // before setlocale is called.
  test::ScopedEnv path("LOCPATH", dir.Path().c_str());
  // Either step can fail on a machine without localedef or the locale sources, and the test is
  // then skipped, not failed.
  if (std::system(command.c_str()) != 0 || !std::setlocale(LC_TIME, "en_GB.UTF-8")) {
    GTEST_SKIP() << "no day-first locale can be made here (localedef and the locales sources)";
  }
  // Without this check, a locale that still wrote the month first would let the test pass without
  // proving anything.
  ASSERT_EQ(DateText(kNine, "%x"), "08/03/93");  // the locale is in force
  // Has to run while the day-first locale is set, since that is the condition under test.
  const EarlierDefaults defaults = MakeEarlierDefaults(kNine, /*use24Hour=*/false);
  // The locale belongs to the whole process, so it is set back before the ASSERT below, which
  // could leave the test early and pass the locale on to later tests.
  std::setlocale(LC_TIME, "C");
  int month = 0, day = 0, year = 0;
  // The default must be 03/08/93, which gives month 3 and day 8; the two would come back swapped
  // from 08/03/93.
  ASSERT_TRUE(ParseDate(defaults.date, month, day, year));
  EXPECT_EQ(month, 3);
  EXPECT_EQ(day, 8);
  EXPECT_EQ(year, 93);
}

}  // namespace
}  // namespace hr
