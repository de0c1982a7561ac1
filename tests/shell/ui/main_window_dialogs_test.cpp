// The punch dialogs as the main window opens them: Punch In Earlier and
// Punch Out Earlier from the Database menu, the project popup from the
// minimized window's tray icon, and the About box; the ready flag while
// each is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <xcb/xcb.h>

#include "dialogs/ui/project_popup.h"
#include "dialogs/ui/punch_in_earlier_dialog.h"
#include "dialogs/ui/punch_out_earlier_dialog.h"
#include "platform/qt/list_controls.h"
#include "platform/qt/state_icons.h"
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

// The X server's word on a shown window: whether the window manager keeps
// it off the taskbar, and whether it carries an icon.
struct TaskbarLook {
  bool skipsTaskbar = false;
  bool hasIcon = false;
};

TaskbarLook LookOf(QWidget& window) {
  TaskbarLook look;
  xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
  const auto atom = [conn](const char* name) {
    auto* reply = xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
  };
  const auto w = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t skip = atom("_NET_WM_STATE_SKIP_TASKBAR");
  auto* state = xcb_get_property_reply(
      conn, xcb_get_property(conn, 0, w, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr);
  if (state && state->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(state));
    const int count = xcb_get_property_value_length(state) / 4;
    look.skipsTaskbar = std::find(atoms, atoms + count, skip) != atoms + count;
  }
  std::free(state);
  auto* icon = xcb_get_property_reply(
      conn, xcb_get_property(conn, 0, w, atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
  look.hasIcon = icon && xcb_get_property_value_length(icon) > 8;
  std::free(icon);
  xcb_disconnect(conn);
  return look;
}

// Under a window manager: the popup and the Comment dialog after it, opened
// while the window is minimized, stay off the taskbar and carry an icon.
TEST_F(DialogsInMainWindowTest, DialogsOfTheMinimizedWindowStayOffTheTaskbar) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  QApplication::setWindowIcon(platform::StateIcon("TIMEICON"));  // as hrmain sets it
  auto w = Start();
  Add(*w, "Alpha", /*flagged=*/true);
  Minimize(*w);
  std::vector<std::pair<QString, bool>> skips, icons;
  const auto look = [&](QWidget* d) {
    // Once the window manager has taken it on.
    test::WaitUntil([&] { return LookOf(*d).skipsTaskbar; });
    const TaskbarLook seen = LookOf(*d);
    skips.emplace_back(d->metaObject()->className(), seen.skipsTaskbar);
    icons.emplace_back(d->metaObject()->className(), seen.hasIcon);
  };
  {
    auto popup = test::WhenModalOpens<ProjectPopup>([&](ProjectPopup* p) {
      look(p);
      p->ControlAs<platform::ListBox>(res::kPopupList)->SetSelection(0);
      p->ControlAs<QPushButton>(res::kPopupIn)->click();
    });
    auto comment = test::WhenModalOpens<CommentDialog>([&](CommentDialog* c) {
      look(c);
      c->reject();
    });
    RightClickIcon(*w);
  }
  const std::vector<std::pair<QString, bool>> both = {{"hr::ProjectPopup", true},
                                                      {"hr::CommentDialog", true}};
  EXPECT_EQ(skips, both);
  EXPECT_EQ(icons, both);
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
