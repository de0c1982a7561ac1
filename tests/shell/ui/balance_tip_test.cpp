// The balance line of the main window's and the tray icon's tooltips.
#include "shell/ui/balance_tip.h"
#include "platform/qt/state_tray.h"
#include "shell_fixture.h"

namespace hr::test {
namespace {

class BalanceTipTest : public ShellTest {
 protected:
  BalanceTipTest() {
    // Monday 8 March 1993, 9:00 UTC: the week so far is today alone.
    now_ = 731581200;
  }
  static QString TrayTip(MainWindow& w) { return w.findChild<platform::StateTray*>()->ToolTip(); }
};

TEST_F(BalanceTipTest, TodayAgainstTheTargetFollowsThePunches) {
  const SettingsFile settings = Settings();
  settings.WriteText("Options", "DailyTarget", "8:00");
  settings.WriteText("Options", "TargetSaturday", "0");
  settings.WriteText("Options", "TargetSunday", "0");
  auto w = Start("+wv");
  EXPECT_EQ(w->toolTip().toStdString(), "Today 0:00 of 8:00 \u00b7 week -8:00");
  auto* tip = w->findChild<BalanceTip*>();
  ASSERT_NE(tip, nullptr);
  // Punched out nothing changes by itself: nothing waits.
  EXPECT_FALSE(tip->Waiting());
  ASSERT_TRUE(SendCommand("Alpha"));
  // Punched in at 9:00:00, the line falls due at 9:01:00; a coarse timer
  // may come up to 5 % late.
  EXPECT_TRUE(tip->Waiting());
  EXPECT_GE(tip->MillisecondsLeft(), 59 * 1000);
  EXPECT_LE(tip->MillisecondsLeft(), 63 * 1000);
  now_ += 90 * 60 + 20;
  w->RefreshTitle();
  const std::string line = "Today 1:30 of 8:00 \u00b7 week -6:30";
  EXPECT_EQ(w->toolTip().toStdString(), line);
  EXPECT_TRUE(TrayTip(*w).endsWith(QString::fromStdString("\n" + line)))
      << TrayTip(*w).toStdString();
  ASSERT_TRUE(SendCommand("-out"));
  EXPECT_FALSE(tip->Waiting());
  now_ += 3600;
  w->RefreshTitle();
  EXPECT_EQ(w->toolTip().toStdString(), line);
}

TEST_F(BalanceTipTest, NothingWithoutTargets) {
  auto w = Start("+wv");
  ASSERT_TRUE(SendCommand("Alpha"));
  EXPECT_EQ(w->toolTip(), QString());
  EXPECT_FALSE(TrayTip(*w).contains("Today"));
}

}  // namespace
}  // namespace hr::test
