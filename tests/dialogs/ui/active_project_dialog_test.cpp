/*
 * Drives the dialog that asks what to do with a project still punched in, using key presses and
 * mouse clicks, and reads back the choice. The fixture fixes the zone and the clock and shows a
 * dialog, so a test begins with the window open. It then picks a radio button, types a date or
 * time if it needs one, and presses OK. Refusals go to a scripted message box, and their order
 * must match the order in which the dialog makes its checks.
 */
#include "dialogs/ui/active_project_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "database/clock.h"
#include "qt_test_support.h"
#include "resources/resource.h"
#include "support/test_support.h"

namespace hr {
namespace {

using Choice = PunchView::ActiveChoice;

// Drives the warning as a user would; its choice is the dialog's result.
class ActiveProjectDialogTest : public ::testing::Test {
 protected:
  // dialog_ is already built when the clock is replaced here, so kNow counts from show() on, not
  // during the dialog's construction.
  ActiveProjectDialogTest() : dialog_(nullptr, "Alpha", kPunchIn, /*use24Hour=*/false) {
    SetClockForTesting([] { return kNow; });
    dialog_.show();
  }
  // The test clock is global, so it is dropped here; otherwise kNow would reach the tests that
  // follow.
  ~ActiveProjectDialogTest() override { SetClockForTesting({}); }

  QRadioButton* Radio(int id) { return qobject_cast<QRadioButton*>(dialog_.Control(id)); }
  QLineEdit* Field(int id) { return qobject_cast<QLineEdit*>(dialog_.Control(id)); }
  void Type(int id, const char* text) {
    Field(id)->clear();
    QTest::keyClicks(Field(id), text);
  }
  // Clicks the round indicator, where a click always lands on the button.
  void Choose(int id) {
    QRadioButton* radio = Radio(id);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
  }
  void ClickOk() { qobject_cast<QPushButton*>(dialog_.Control(res::kIdOk))->click(); }

  // Declared before dialog_, because members are built in order: the zone must be UTC by the time
  // the dialog is constructed.
  test::ScopedEnv tz_{"TZ", "UTC0"};
  static constexpr std::int32_t kPunchIn = 731538312;  // 03/07/93 21:05:12
  // 22:05:12, the latest moment a typed punch-out may stand for.
  static constexpr std::int32_t kNow = kPunchIn + 3600;
  ActiveProjectDialog dialog_;
};

TEST_F(ActiveProjectDialogTest, OpensOnRemainWithTheFieldsDisabled) {
  EXPECT_EQ(dialog_.windowTitle(), "Chronotallyware - Active Project!");
  EXPECT_TRUE(Radio(res::kActiveRemain)->isChecked());
  EXPECT_EQ(qobject_cast<QLabel*>(dialog_.Control(res::kActiveProjectName))->text(), "Alpha");
  EXPECT_EQ(qobject_cast<QLabel*>(dialog_.Control(res::kActivePunchedIn))->text(),
            "Punched In: 03/07/93 9:05:12p");
  EXPECT_EQ(Field(res::kActiveDate)->text(), "03/07/93");
  EXPECT_EQ(Field(res::kActiveTime)->text(), "9:05p");
  EXPECT_FALSE(Field(res::kActiveDate)->isEnabled());
  EXPECT_FALSE(Field(res::kActiveTime)->isEnabled());
  EXPECT_TRUE(dialog_.Control(res::kActiveDateLabel)->isEnabled());
}

TEST_F(ActiveProjectDialogTest, OkAtOnceRemainsPunchedIn) {
  QTest::keyClick(&dialog_, Qt::Key_Return);
  EXPECT_EQ(dialog_.Choice(), Choice::kRemain);
  EXPECT_FALSE(dialog_.isVisible());
}

TEST_F(ActiveProjectDialogTest, PunchOutNow) {
  Choose(res::kActivePunchOutNow);
  EXPECT_FALSE(Field(res::kActiveDate)->isEnabled());
  ClickOk();
  EXPECT_EQ(dialog_.Choice(), Choice::kPunchOutNow);
}

TEST_F(ActiveProjectDialogTest, EarlierTimeIsCheckedAndHandedBack) {
  test::MessageBoxScript boxes;
  Choose(res::kActivePunchOutEarlier);
  ASSERT_TRUE(Field(res::kActiveDate)->isEnabled());
  ASSERT_TRUE(Field(res::kActiveTime)->isEnabled());

  ClickOk();  // the proposed minute lies before the punch-in second
  Type(res::kActiveDate, "3/77/93");
  ClickOk();
  // The date is put right first, so that the next refusal can only be about the time.
  Type(res::kActiveDate, "3/7/93");
  Type(res::kActiveTime, "930p");
  ClickOk();
  // 22:06:00 is 48 seconds past kNow, just enough to be refused.
  Type(res::kActiveTime, "10:06p");
  ClickOk();
  EXPECT_EQ(boxes.Lines(), (std::vector<QString>{
                               "Chronotallyware: Punch out time cannot be before punch in time!",
                               "Error: Invalid Date",
                               "Error: Invalid Time",
                               "Chronotallyware: Cannot set punch out time after current time!",
                           }));
  for (const auto& box : boxes.seen) {
    EXPECT_EQ(box.icon, platform::MessageIcon::kExclamation);
    EXPECT_EQ(box.owner, &dialog_);
  }
  EXPECT_TRUE(dialog_.isVisible());  // every refusal leaves it open

  Type(res::kActiveTime, "9:30p");
  ClickOk();
  EXPECT_EQ(dialog_.Choice(), Choice::kPunchOutEarlier);
  // 21:05:12 less 12 seconds is 21:05:00, and 25 minutes more is the typed 21:30:00: a typed time
  // has no seconds.
  EXPECT_EQ(dialog_.PunchOutTime(), kPunchIn - 12 + 25 * 60);
}

TEST_F(ActiveProjectDialogTest, BackToRemainKeepsTheTypedTextUnchecked) {
  Choose(res::kActivePunchOutEarlier);
  Type(res::kActiveTime, "garbage");
  Choose(res::kActiveRemain);
  EXPECT_FALSE(Field(res::kActiveTime)->isEnabled());
  EXPECT_EQ(Field(res::kActiveTime)->text(), "garbage");
  ClickOk();  // no message box: it would fail the test
  EXPECT_EQ(dialog_.Choice(), Choice::kRemain);
}

TEST_F(ActiveProjectDialogTest, ClosingWithoutOkCountsAsCancel) {
  Choose(res::kActivePunchOutNow);
  QTest::keyClick(&dialog_, Qt::Key_Escape);
  EXPECT_EQ(dialog_.Choice(), Choice::kCancel);

  ActiveProjectDialog other(nullptr, "Beta", kPunchIn, true);
  // Has to be in place before Run(), which returns only once the dialog is closed.
  auto watch =
      test::WhenModalOpens<ActiveProjectDialog>([](ActiveProjectDialog* open) { open->close(); });
  EXPECT_EQ(other.Run(), Choice::kCancel);
}

}  // namespace
}  // namespace hr
