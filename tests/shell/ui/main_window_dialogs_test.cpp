// The punch dialogs as the main window opens them: Punch In Earlier and
// Punch Out Earlier from the Database menu, the project popup from the
// minimized window's tray icon, and the About box; the ready flag while
// each is open.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialogs/ui/project_popup.h"
#include "dialogs/ui/punch_in_earlier_dialog.h"
#include "dialogs/ui/punch_out_earlier_dialog.h"
#include "platform/qt/list_controls.h"
#include "platform/qt/state_tray.h"
#include "projects/ui/comment_dialog.h"
#include "resources/resource.h"
#include "shell_fixture.h"

namespace hr {
namespace {

using test::Lines;

using test::kRefused;

class DialogsInMainWindowTest : public test::ShellTest {
 protected:
  // Adds projects as a user does, `flagged` with the comment prompt on.
  static void Add(MainWindow& w, const char* name, bool flagged = false) {
    w.State().Projects().SetEditText(name);
    PromptBox(w)->setChecked(flagged);
    w.OnCommand(res::kButtonAdd);
  }
  // A right click on the tray icon.
  static void RightClickIcon(MainWindow& w) {
    emit w.findChild<platform::StateTray*>()->contextRequested(QPoint(40, 40));
  }
  static void Minimize(MainWindow& w) {
    w.showMinimized();
    ASSERT_TRUE(test::WaitUntil([&] { return w.isMinimized(); }));
  }
  // While a dialog is open: the ready flag, and a launcher command tried.
  void TryCommand(MainWindow& w) {
    readyWhileOpen_.push_back(w.State().Ready());
    EXPECT_TRUE(SendCommand("Zeta"));
  }
  std::vector<QString> Messages() const { return boxes_.Lines(); }

  std::vector<bool> readyWhileOpen_;
};

TEST_F(DialogsInMainWindowTest, PunchOutEarlierNeedsARunningSession) {
  auto w = Start();
  auto never = test::WhenModalOpens<PunchOutEarlierDialog>(
      [](PunchOutEarlierDialog*) { ADD_FAILURE() << "the dialog opened"; });
  Trigger(*w, res::kCmdPunchOutEarlier);
  EXPECT_EQ(Messages(),
            (std::vector<QString>{"Chronotallyware: Not currently punched into any project!"}));
  EXPECT_EQ(boxes_.seen[0].owner, w.get());
  EXPECT_EQ(boxes_.seen[0].icon, platform::MessageIcon::kExclamation);
}

TEST_F(DialogsInMainWindowTest, ReadyFlagIsOffWhileEitherPunchEarlierDialogIsOpen) {
  auto w = Start("+wv Alpha");
  {
    auto watch = test::WhenModalOpens<PunchOutEarlierDialog>([&](PunchOutEarlierDialog* d) {
      TryCommand(*w);
      d->reject();
    });
    Trigger(*w, res::kCmdPunchOutEarlier);
  }
  now_ += 60;  // the proposed minute lies after the punch in
  {
    auto watch = test::WhenModalOpens<PunchInEarlierDialog>([&](PunchInEarlierDialog* d) {
      TryCommand(*w);
      d->ControlAs<QComboBox>(res::kPunchInProject)->setEditText("Beta");
      d->accept();  // the present minute
    });
    Trigger(*w, res::kCmdPunchInEarlier);
  }
  EXPECT_EQ(readyWhileOpen_, (std::vector<bool>{false, false}));
  EXPECT_EQ(Messages(), (std::vector<QString>{kRefused, kRefused}));
  EXPECT_TRUE(w->State().Ready());  // on again, whatever the result
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Alpha", "Out Alpha", "In Beta"}));
  EXPECT_EQ(Status(*w), "Beta active");
  ASSERT_TRUE(SendCommand("Gamma"));
  EXPECT_EQ(Records(DefaultDatabase()).back(), "In Gamma");
}

TEST_F(DialogsInMainWindowTest, PopupOpensOnlyForTheMinimizedWindow) {
  auto w = Start("+wv Beta");
  Add(*w, "Alpha");
  Add(*w, "Beta");
  {
    auto never = test::WhenModalOpens<ProjectPopup>(
        [](ProjectPopup*) { ADD_FAILURE() << "a popup over the restored window"; });
    RightClickIcon(*w);
    QTest::qWait(50);
  }
  Minimize(*w);
  {
    auto watch = test::WhenModalOpens<ProjectPopup>([&](ProjectPopup* p) {
      EXPECT_EQ(p->ControlAs<platform::ListBox>(res::kPopupList)->Selection(), 1);  // Beta
      TryCommand(*w);
      p->ControlAs<QPushButton>(res::kPopupIn)->click();
    });
    RightClickIcon(*w);
  }
  EXPECT_EQ(readyWhileOpen_, (std::vector<bool>{false}));
  EXPECT_TRUE(w->State().Ready());
  // In without changing the selection punches into Beta again.
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Beta", "Out Beta", "In Beta"}));
  {
    auto watch = test::WhenModalOpens<ProjectPopup>(
        [](ProjectPopup* p) { p->ControlAs<QPushButton>(res::kPopupOut)->click(); });
    RightClickIcon(*w);
  }
  {
    auto watch = test::WhenModalOpens<ProjectPopup>([](ProjectPopup* p) { p->reject(); });
    RightClickIcon(*w);
  }
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Beta", "Out Beta", "In Beta", "Out Beta"}));
  EXPECT_EQ(Messages(), (std::vector<QString>{kRefused}));
}

TEST_F(DialogsInMainWindowTest, FlaggedProjectFromThePopupAsksForItsCommentWhileNotReady) {
  auto w = Start();
  Add(*w, "ALPHA");
  Add(*w, "Alpha", /*flagged=*/true);
  w->State().Projects().SetSelection(0);
  PromptBox(*w)->setChecked(false);
  Minimize(*w);
  auto chooseSecond = [](ProjectPopup* p) {
    p->ControlAs<platform::ListBox>(res::kPopupList)->SetSelection(1);
    p->ControlAs<QPushButton>(res::kPopupIn)->click();
  };
  {
    auto popup = test::WhenModalOpens<ProjectPopup>(chooseSecond);
    auto comment = test::WhenModalOpens<CommentDialog>([&](CommentDialog* c) {
      TryCommand(*w);
      c->reject();
    });
    RightClickIcon(*w);
  }
  // Cancelled: no punch, but the chosen entry itself is selected and the
  // check box shows its prompt (not the "ALPHA" before it).
  EXPECT_TRUE(Records(DefaultDatabase()).empty());
  EXPECT_EQ(w->State().Projects().Selection(), 1);
  EXPECT_TRUE(PromptBox(*w)->isChecked());
  {
    auto popup = test::WhenModalOpens<ProjectPopup>(chooseSecond);
    auto comment = test::WhenModalOpens<CommentDialog>([&](CommentDialog* c) {
      c->ControlAs<QComboBox>(res::kCommentBox)->setEditText("Review");
      c->accept();
    });
    RightClickIcon(*w);
  }
  EXPECT_EQ(readyWhileOpen_, (std::vector<bool>{false}));
  EXPECT_TRUE(w->State().Ready());
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Alpha/Review"}));
  EXPECT_EQ(Messages(), (std::vector<QString>{kRefused}));
}

TEST_F(DialogsInMainWindowTest, AboutBoxFromTheHelpMenu) {
  auto w = Start();
  bool opened = false;
  auto watch = test::WhenModalOpens<AboutDialog>([&](AboutDialog* about) {
    opened = true;
    QTest::keyClick(about, Qt::Key_Return);
  });
  Trigger(*w, res::kCmdAbout);
  EXPECT_TRUE(opened);
}

}  // namespace
}  // namespace hr
