/*
 * Checks targets for working time from their text form to the balance shown against them. Texts
 * are parsed, and targets are read from a settings file and written back. Requests carrying
 * targets are then run over a stored history and compared with golden files, single lines or a
 * tool tip. The history has to be stored before a request is run, and what is still open counts up
 * to the clock set for the test.
 */
#include "reports/balance.h"

#include <gtest/gtest.h>

#include "reports/targets.h"
#include "tests/reports/later_fixture.h"

namespace hr::test {
namespace {

TEST(TargetsTest, TextsAndSettings) {
  const struct {
    const char* text;
    std::optional<std::int32_t> seconds;
  } texts[] = {{"8:00", 8 * 3600}, {"7:30", 27000}, {"40:00", 40 * 3600},
               {"8", 8 * 3600},    {"0", 0},        {" 6:15 ", 22500},
               {"", {}},           {"8:0", {}},     {"8:60", {}},
               {"-1:00", {}},      {"8h", {}},      {"169:00", {}}};
  for (const auto& t : texts) EXPECT_EQ(ParseTargetText(t.text), t.seconds) << t.text;
  EXPECT_EQ(TargetText(27000), "7:30");

  TempDir dir;
  const SettingsFile settings(dir.File("HRLOG.INI"));
  WriteFile(settings.Path(),
            "[Options]\nDailyTarget=8:00\nWeeklyTarget=38:30\nTargetFriday=6:30\n"
            "TargetSaturday=0\nTargetSunday=0\n");
  Targets targets = ReadTargets(settings);
  EXPECT_EQ(targets.week, 38 * 3600 + 1800);
  // Index 0 is Sunday and 5 is Friday. TargetFriday=6:30 gives 23400, while Monday to Thursday
  // have no entry of their own and take DailyTarget, 28800.
  const std::int32_t days[] = {0, 28800, 28800, 28800, 28800, 23400, 0};
  for (int day = 0; day < 7; ++day) EXPECT_EQ(DayTarget(targets, day), days[day]) << day;
  // What is written reads back the same.
  targets.day[3] = 4 * 3600;
  ASSERT_TRUE(WriteTargets(settings, targets));
  const Targets again = ReadTargets(settings);
  for (int day = 0; day < 7; ++day) EXPECT_EQ(again.day[day], targets.day[day]) << day;
  EXPECT_EQ(again.week, targets.week);
  EXPECT_FALSE(HasTargets(Targets{}));
}

class BalanceTest : public LaterReportTest {
 protected:
  static ReportRequest Balance(ReportFormat format, bool weekly) {
    ReportRequest request = Kind(ReportKind::kBalance, format);
    for (int day = 1; day <= 5; ++day) request.targets.day[day] = 8 * 3600;
    // The weekend gets a target of zero, which is not the same as leaving it unset: an empty
    // target text parses to no value, "0" to 0.
    request.targets.day[0] = request.targets.day[6] = 0;
    if (weekly) request.targets.week = 40 * 3600;
    return request;
  }
};

TEST_F(BalanceTest, GoldenFormats) {
  StoreHistory();
  const struct {
    ReportFormat format;
    bool weekly;
    bool use24Hour;
    const char* golden;
  } cases[] = {
      {ReportFormat::kText, false, false, "balance.txt"},
      {ReportFormat::kCsv, false, true, "balance.csv"},
      {ReportFormat::kJson, false, false, "balance.json"},
      {ReportFormat::kText, true, true, "balance_weekly.txt"},
  };
  for (const auto& c : cases) {
    ReportRequest request = Balance(c.format, c.weekly);
    request.use24Hour = c.use24Hour;
    ExpectGolden(c.golden, Later(request));
  }
}

TEST_F(BalanceTest, DoneAtOnlyWhilePunchedInAndShort) {
  StoreHistory();
  // Punched in since 9:00 with 2:30 worked at 11:30: 8:00 is reached at 17:00.
  ReportRequest request = Balance(ReportFormat::kText, false);
  request.use24Hour = true;
  EXPECT_NE(Later(request).find("\r\nDone at 17:00\r\n"), std::string::npos);
  // Six hours on, the open session has brought the day to 8:30, past its 8:00, so no time is left
  // to name.
  SetNow(At(11, 3, 26, 17, 30));
  EXPECT_EQ(Later(request).find("Done at"), std::string::npos);
}

TEST_F(BalanceTest, ToolTipOfTodayAndTheWeek) {
  StoreHistory();
  ReportRequest request = Balance(ReportFormat::kText, false);
  request.start = At(11, 2, 26, 0, 0, 0);
  request.end = At(11, 8, 26, 23, 59, 59);
  const auto tip = [&](const ReportRequest& asked) {
    TimeDatabase db;
    db.SetFileName(DatabasePath());
    DayGrid grid(asked);
    EXPECT_TRUE(ReadDaysFromDatabase(asked, db, grid));
    return BalanceToolTip(asked, grid).english;
  };
  // Monday nothing of 8:00, Tuesday 2:30 of 8:00 so far.
  EXPECT_EQ(tip(request), "Today 2:30 of 8:00 \u00b7 week -13:30");
  request.targets = {};
  EXPECT_EQ(tip(request), "");
  // With only a weekly target each day owes a seventh: two days of 5:00 come to about 1:25:43, and
  // 2:30 less that is +1:04.
  request.targets.week = 5 * 3600;
  EXPECT_EQ(tip(request), "Today 2:30 \u00b7 week +1:04");
}

}  // namespace
}  // namespace hr::test
