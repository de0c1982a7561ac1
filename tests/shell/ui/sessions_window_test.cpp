// The Sessions window as the main window opens it: the week drawn, the
// chosen day listed, corrections through their dialog and preview, undo,
// refusals, and punches while it is open.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "editing/editor.h"
#include "editing/operations.h"
#include "editing/ui/session_dialog.h"
#include "editing/ui/sessions_window.h"
#include "resources/resource.h"
#include "shell_fixture.h"

namespace hr {
namespace {

using editing::SessionDialog;
using editing::SessionsWindow;
using platform::MessageAnswer;

// Monday 1 March 1993, midnight UTC.
constexpr std::int32_t kMonday = 730944000;
constexpr std::int32_t kHour = 3600;
// Tuesday 2 March, 9:00 UTC: 24 + 9 = 33 hours after Monday's midnight, so 731062800. The
// fixture's clock stands at Sunday 22:05:12 of the same week.
constexpr std::int32_t kTuesday9 = kMonday + 24 * kHour + 9 * kHour;

// Puts one closed session in a scratch database before each case and reads back results both from
// the window's widgets and from the file itself.
class SessionsWindowTest : public test::ShellTest {
 protected:
  // The main window with Alpha booked on Tuesday 9:00–12:00, and the
  // Sessions window opened from the menu on that session.
  SessionsWindow& Open() {
    window_ = Start();
    TimeDatabase& db = window_->State().Database();
    // The punches take their times from now_, so the clock is moved back to Tuesday for the
    // booking and then restored. Left on Tuesday, later punches would land there instead of on
    // Sunday.
    const std::int32_t clock = now_;
    now_ = kTuesday9;
    db.PunchIn("Alpha", "");
    now_ = kTuesday9 + 3 * kHour;
    db.PunchOut(/*changeIcon=*/true);
    now_ = clock;
    // Opened only after the booking, so the window's first reading of the database already holds
    // Alpha.
    Trigger(*window_, res::kCmdEditSessions);
    SessionsWindow* sessions = window_->Sessions();
    EXPECT_NE(sessions, nullptr);
    // The index counts sessions through the whole database, not rows of the chosen day's list.
    sessions->SelectSession(0);
    return *sessions;
  }
  // The raw file, for cases where nothing at all may be rewritten; comparing records alone could
  // miss a difference in the bytes.
  std::string Bytes() const { return test::ReadFile(DefaultDatabase()); }
  std::vector<std::string> Punches() const { return Records(DefaultDatabase(), true); }
  // A missing row gives an empty string, so a wrong row count fails the comparison instead of
  // dereferencing null.
  static QString Cell(SessionsWindow& s, int row, int column) {
    QTreeWidgetItem* item = s.List()->topLevelItem(row);
    return item ? item->text(column) : QString();
  }

  // Returns its argument so that the directory can be made inside the initializer of state_,
  // before the variable names it. dir_ belongs to the base class and therefore already exists by
  // then.
  static std::string Made(const std::string& path) {
    std::filesystem::create_directories(path);
    return path;
  }

  test::ScopedEnv state_{"XDG_STATE_HOME", Made(dir_.File("state")).c_str()};
  // Weeks from Monday, as the cases are laid out (C's begin on Sunday).
  test::ScopedEnv week_{"LC_TIME", "en_GB.UTF-8"};
  // Declared last and so destroyed first: the window goes while the scoped environment above and
  // the base's directory and scripted boxes are still there.
  std::unique_ptr<MainWindow> window_;
};

TEST_F(SessionsWindowTest, OpensOnTheWeekAndFollowsAPunch) {
  SessionsWindow& s = Open();
  EXPECT_TRUE(s.isVisible());
  EXPECT_FALSE(s.isModal());
  // The first argument is the day counted from Monday, the second the session's index in the
  // database. Alpha, session 0, has a bar on day 1 and none on day 0.
  EXPECT_FALSE(s.Strip()->BarRect(1, 0).isEmpty());
  EXPECT_TRUE(s.Strip()->BarRect(0, 0).isEmpty());
  ASSERT_EQ(s.List()->topLevelItemCount(), 1);
  EXPECT_EQ(Cell(s, 0, 0), "Alpha");
  EXPECT_EQ(Cell(s, 0, 3), "3:00");
  EXPECT_TRUE(s.List()->topLevelItem(0)->isSelected());
  EXPECT_EQ(s.WeekTotal()->text(), "Week total: 3:00");
  EXPECT_TRUE(s.Strip()->accessibleDescription().contains("Tuesday 2 March: Alpha 9:00 to 12:00"));

  // The launcher's punch is carried out while the window is open, and the
  // window draws it: Sunday's open session, growing to now.
  ASSERT_TRUE(window_->State().Ready());
  ASSERT_TRUE(SendCommand("Beta"));
  EXPECT_EQ(window_->State().Database().CurrentProject(), "Beta");
  // Beta began on Sunday, while the list still shows Tuesday, so it gains no row.
  EXPECT_EQ(s.List()->topLevelItemCount(), 1);
  // Ten minutes of the open session bring the total from 3:00 to 3:10. The reload makes the window
  // count up to the moved clock.
  now_ += 600;
  s.Reload();
  EXPECT_FALSE(s.Strip()->BarRect(6, 1).isEmpty());
  EXPECT_EQ(s.WeekTotal()->text(), "Week total: 3:10");
}

TEST_F(SessionsWindowTest, ChangeTakesTheProjectAfterThePreview) {
  SessionsWindow& s = Open();
  // Set up before the call, because the dialog is modal and ChangeSession returns only after it
  // has closed.
  auto watch = test::WhenModalOpens<SessionDialog>([](SessionDialog* d) {
    d->findChild<QComboBox*>("project")->setCurrentText("Beta");
    d->accept();
  });
  s.ChangeSession();
  ASSERT_EQ(boxes_.seen.size(), 1u);
  EXPECT_EQ(boxes_.seen[0].buttons, platform::MessageButtons::kOkCancel);
  EXPECT_TRUE(boxes_.seen[0].text.contains("Alpha")) << boxes_.seen[0].text.toStdString();
  EXPECT_TRUE(boxes_.seen[0].text.contains("Beta")) << boxes_.seen[0].text.toStdString();
  // Both records of the pair take the new project, and their times stay as they were.
  EXPECT_EQ(Punches(),
            (std::vector<std::string>{"In Beta@" + std::to_string(kTuesday9),
                                      "Out Beta@" + std::to_string(kTuesday9 + 3 * kHour)}));
  EXPECT_EQ(Cell(s, 0, 0), "Beta");
}

TEST_F(SessionsWindowTest, APunchDuringThePreviewIsKeptAndAChangeRefusesTheEdit) {
  SessionsWindow& s = Open();
  auto watch = test::WhenModalOpens<SessionDialog>([](SessionDialog* d) {
    d->findChild<QComboBox*>("project")->setCurrentText("Beta");
    d->accept();
  });
  // The launcher punches while the question is open: the edit still
  // applies, and the punch stays after it.
  boxes_.whileOpen = [&](const test::MessageBoxScript::Seen&) {
    window_->State().Database().PunchIn("Zeta", "");
  };
  s.ChangeSession();
  EXPECT_EQ(Punches(),
            (std::vector<std::string>{"In Beta@" + std::to_string(kTuesday9),
                                      "Out Beta@" + std::to_string(kTuesday9 + 3 * kHour),
                                      "In Zeta@" + std::to_string(now_)}));
  EXPECT_EQ(window_->State().Database().CurrentProject(), "Zeta");

  // The session shown is changed meanwhile from elsewhere: nothing is
  // written over it.
  s.SelectSession(0);
  auto again = test::WhenModalOpens<SessionDialog>([](SessionDialog* d) {
    d->findChild<QComboBox*>("project")->setCurrentText("Gamma");
    d->accept();
  });
  boxes_.whileOpen = [&](const test::MessageBoxScript::Seen& seen) {
    // This also runs for the box that reports the refusal. Only the preview has OK and Cancel, so
    // the outside edit is made just once.
    if (seen.buttons != platform::MessageButtons::kOkCancel) return;
    // A second editor on the same file stands in for another program. It writes after the preview
    // was worked out and before it is confirmed.
    editing::Editor other(DefaultDatabase());
    std::string error;
    ASSERT_TRUE(other.Open(true, error)) << error;
    editing::SessionChange change;
    change.comment = "elsewhere";
    const editing::Outcome o =
        editing::ChangeSession(other.Read(), 0, change, editing::Rules{now_, false});
    ASSERT_TRUE(o.ok) << o.refusal;
    ASSERT_TRUE(other.Apply(o.edit, error)) << error;
  };
  s.ChangeSession();
  // The first change's preview, the second one's preview, then the refusal.
  ASSERT_EQ(boxes_.seen.size(), 3u);
  EXPECT_TRUE(boxes_.seen[2].text.startsWith("The database changed"))
      << boxes_.seen[2].text.toStdString();
  // The comment written from outside survives, and the project is still Beta, not Gamma.
  EXPECT_EQ(Punches()[0], "In Beta/elsewhere@" + std::to_string(kTuesday9));
}

TEST_F(SessionsWindowTest, CancelOfThePreviewLeavesTheFileAsItWas) {
  SessionsWindow& s = Open();
  const std::string before = Bytes();
  auto watch = test::WhenModalOpens<SessionDialog>([](SessionDialog* d) {
    d->findChild<QComboBox*>("project")->setCurrentText("Beta");
    d->accept();
  });
  // The dialog itself is accepted; it is the question after it that is cancelled.
  boxes_.answers = {MessageAnswer::kCancel};
  s.ChangeSession();
  ASSERT_EQ(boxes_.seen.size(), 1u);
  EXPECT_EQ(Bytes(), before);
  EXPECT_FALSE(s.UndoButton()->isEnabled());
}

TEST_F(SessionsWindowTest, SplitIsUndoneByTheButtonNamingIt) {
  SessionsWindow& s = Open();
  const std::string before = Bytes();
  auto watch = test::WhenModalOpens<SessionDialog>([](SessionDialog* d) {
    // Half past ten cuts 9:00 to 12:00 into two parts of 1:30 each.
    d->findChild<QLineEdit*>("at")->setText("1993-03-02 10:30");
    d->accept();
  });
  // While the preview is asked about, the strip shows the session split
  // and its two parts.
  std::size_t outlined = 0, hatched = 0;
  // The counts are taken while the box is open, since the preview is gone from the strip once
  // SplitSession returns.
  boxes_.whileOpen = [&](const test::MessageBoxScript::Seen&) {
    outlined = s.Strip()->PreviewedBefore();
    hatched = s.Strip()->PreviewedAfter();
  };
  s.SplitSession();
  EXPECT_EQ(outlined, 1u);
  EXPECT_EQ(hatched, 2u);
  EXPECT_EQ(s.Strip()->PreviewedAfter(), 0u);
  ASSERT_EQ(s.List()->topLevelItemCount(), 2);
  EXPECT_EQ(Cell(s, 0, 3), "1:30");
  EXPECT_EQ(Cell(s, 1, 3), "1:30");
  EXPECT_TRUE(s.UndoButton()->text().startsWith("&Undo split Alpha"))
      << s.UndoButton()->text().toStdString();
  EXPECT_FALSE(s.RedoButton()->isEnabled());

  s.Undo();
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(s.List()->topLevelItemCount(), 1);
  EXPECT_TRUE(s.RedoButton()->text().startsWith("R&edo split Alpha"));
}

TEST_F(SessionsWindowTest, AddProposesTheGapAfterAndDeleteRemovesAfterThePreview) {
  SessionsWindow& s = Open();
  auto watch = test::WhenModalOpens<SessionDialog>([](SessionDialog* d) {
    // The proposal starts where Alpha ended.
    EXPECT_EQ(d->findChild<QLineEdit*>("start")->text(), "1993-03-02 12:00");
    d->findChild<QComboBox*>("project")->setCurrentText("Beta");
    // A time without a date falls on the start's day here: 12:00 to 13:30 on Tuesday, which is
    // 1:30.
    d->findChild<QLineEdit*>("end")->setText("13:30");
    d->accept();
  });
  s.AddSession();
  ASSERT_EQ(s.List()->topLevelItemCount(), 2);
  EXPECT_EQ(Cell(s, 1, 0), "Beta");
  EXPECT_EQ(Cell(s, 1, 3), "1:30");

  // Alpha is the earlier of the two sessions and so index 0; Beta must be what remains.
  s.SelectSession(0);
  QTest::keyClick(&s, Qt::Key_Delete);
  // One preview for the addition and one for the deletion.
  ASSERT_EQ(boxes_.seen.size(), 2u);
  EXPECT_EQ(Punches(),
            (std::vector<std::string>{"In Beta@" + std::to_string(kTuesday9 + 3 * kHour),
                                      "Out Beta@" + std::to_string(kTuesday9 + 4 * kHour + 1800)}));
}

TEST_F(SessionsWindowTest, ArrowsOnTheStripMoveBetweenDaysAndSessions) {
  SessionsWindow& s = Open();
  s.Strip()->setFocus();
  // Down leads to a day without sessions, which empties the list and drops the selection. Up
  // returns to Tuesday, and Right then picks its session.
  QTest::keyClick(s.Strip(), Qt::Key_Down);
  EXPECT_EQ(s.List()->topLevelItemCount(), 0);
  EXPECT_FALSE(s.Selected());
  QTest::keyClick(s.Strip(), Qt::Key_Up);
  QTest::keyClick(s.Strip(), Qt::Key_Right);
  EXPECT_EQ(s.Selected(), std::optional<std::size_t>(0));
  EXPECT_TRUE(s.List()->topLevelItem(0)->isSelected());
}

TEST_F(SessionsWindowTest, ADateShowsItsWeek) {
  SessionsWindow& s = Open();
  // A Wednesday, whose week starts on Monday 22 February, before anything was booked.
  s.findChild<QDateEdit*>("date")->setDate(QDate(1993, 2, 24));
  EXPECT_EQ(s.WeekTotal()->text(), "Week total: 0:00");
  EXPECT_TRUE(s.Strip()->accessibleDescription().startsWith("Monday 22 February"));
  // Also a Wednesday: the total covers the whole week, so Tuesday's session counts although
  // another day is chosen.
  s.findChild<QDateEdit*>("date")->setDate(QDate(1993, 3, 3));
  EXPECT_EQ(s.WeekTotal()->text(), "Week total: 3:00");
}

TEST_F(SessionsWindowTest, ARefusalIsShownAndChangesNothing) {
  SessionsWindow& s = Open();
  const std::string before = Bytes();
  // Nothing of Alpha follows to join with.
  s.JoinSession();
  ASSERT_EQ(boxes_.seen.size(), 1u);
  // A lone OK button tells the refusal from a preview, which would offer Cancel too.
  EXPECT_EQ(boxes_.seen[0].buttons, platform::MessageButtons::kOk);
  EXPECT_EQ(boxes_.seen[0].icon, platform::MessageIcon::kExclamation);
  EXPECT_FALSE(boxes_.seen[0].text.isEmpty());
  EXPECT_EQ(Bytes(), before);
}

TEST_F(SessionsWindowTest, AnEditOfTheOpenSessionReachesTheMainWindow) {
  SessionsWindow& s = Open();
  ASSERT_TRUE(SendCommand("Beta"));
  now_ += 600;
  s.Reload();
  s.SelectSession(1);
  // ChangeSession works on the selection, so the case stops here unless the open Beta session is
  // the one selected.
  ASSERT_EQ(s.Selected(), std::optional<std::size_t>(1));
  auto watch = test::WhenModalOpens<SessionDialog>([](SessionDialog* d) {
    d->findChild<QComboBox*>("project")->setCurrentText("Gamma");
    d->accept();
  });
  s.ChangeSession();
  // The edit is made in the Sessions window, yet the main window's own database and status must
  // show it, with the session still running.
  EXPECT_EQ(window_->State().Database().CurrentProject(), "Gamma");
  EXPECT_TRUE(window_->State().Database().PunchedIn());
  EXPECT_EQ(Status(*window_), "Gamma active");
}

}  // namespace
}  // namespace hr
