/*
 * Drives a real main window through its menu commands, buttons, key presses, dialogs and command
 * channel, then checks what it leaves behind: punch records in the database file, stored settings,
 * the status line and the message boxes it raised. The shared fixture supplies the clock `now_`,
 * the box recorder `boxes_` and the helpers that start a window and read its files. Modal dialogs
 * are answered by callbacks, which have to be in place before the command or start that opens the
 * dialog. Several tests destroy the window and start another, to show which state survives in
 * files alone. Tests that depend on a window manager, an X display or root skip themselves where
 * that is absent.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <cstring>
#include <filesystem>

#include <xcb/xcb.h>

#include "database/time_text.h"
#include "dialogs/ui/active_project_dialog.h"
#include "platform/channel.h"
#include "platform/paths.h"
#include "platform/qt/dialog_template.h"
#include "platform/qt/help_window.h"
#include "platform/qt/message_box.h"
#include "platform/qt/simple_combo_box.h"
#include "platform/qt/termination_signals.h"
#include "resources/resource.h"
#include "shell/window_place.h"
#include "shell_fixture.h"

namespace hr {
namespace {

using test::Lines;

using MainWindowTest = test::ShellTest;

TEST_F(MainWindowTest, FirstStartMakesItsFilesInTheDataFolderAndStoresTheirFullPaths) {
  auto w = Start();
  // The whole file is compared, so a new database is exactly these eight bytes and holds no
  // record. NewDatabaseFilePunchesOutAndEmptiesTheChosenFile expects the same bytes of a file that
  // has been emptied.
  EXPECT_EQ(test::ToHex(test::ReadFile(DefaultDatabase())), "12 00 00 00 00 00 00 00");
  EXPECT_FALSE(test::FileExists(WorkDir() + "/DEFAULT.HRD"));
  // Nothing else is written until something changes or the window closes.
  EXPECT_EQ(Ini(), "[Project List]\nFilename=" + DefaultProjectList() + "\n\n[Database]\nFilename=" +
                       DefaultDatabase() + "\n");
  EXPECT_EQ(w->windowTitle(), "Chronotallyware");
  EXPECT_EQ(Status(*w), "no project selected");
  EXPECT_STREQ(w->StateIconName(), "OUTICON");
  EXPECT_TRUE(w->State().Ready());

  // The box is recorded in `boxes_`, not shown, so the command returns at once. The size is
  // asserted before `seen[0]` is read, because a missing box would otherwise be an access past the
  // end.
  Trigger(*w, res::kCmdGetStatus);
  ASSERT_EQ(boxes_.seen.size(), 1u);
  EXPECT_EQ(boxes_.seen[0].caption, "Chronotallyware File Status");
  EXPECT_EQ(boxes_.seen[0].text.toStdString(), "Current Database file: " + DefaultDatabase() +
                                     "\n\nCurrent Project List: " + DefaultProjectList());
  EXPECT_EQ(boxes_.seen[0].icon, platform::MessageIcon::kInformation);
  EXPECT_EQ(boxes_.seen[0].owner, w.get());

  // A second start from another folder opens the same files.
  TypeProject(*w, "Alpha");
  // Gives the project list something to carry over: the count of 1 after the second start shows
  // that the list was both saved and found again.
  Click(*w, res::kButtonAdd);
  w->close();
  w.reset();
  std::filesystem::create_directories(dir_.File("elsewhere"));
  // A relative name in the settings would now resolve against this folder. FullPath giving the
  // first database again, and the folder staying empty, show that nothing depends on where the
  // program is started.
  std::filesystem::current_path(dir_.File("elsewhere"));
  w = Start();
  EXPECT_EQ(platform::FullPath(w->State().Database().FileName()), DefaultDatabase());
  EXPECT_EQ(w->State().ProjectList()->FileName(), DefaultProjectList());
  EXPECT_EQ(w->State().Projects().Count(), 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.File("elsewhere")));
}

TEST_F(MainWindowTest, SettingsOfOldWithTheDefaultNamesKeepTheCurrentFolder) {
  // A database named, no project list: the list is DEFAULT.HRP beside us.
  ASSERT_TRUE(Settings().WriteText("Database", "Filename", "DEFAULT.HRD"));
  // The bare name in the settings is looked up in the current folder and then written back as a
  // full path. The missing project list follows the database there instead of going to the data
  // folder.
  auto w = Start();
  EXPECT_TRUE(test::FileExists(WorkDir() + "/DEFAULT.HRD"));
  EXPECT_EQ(Settings().ReadText("Database", "Filename", ""), WorkDir() + "/DEFAULT.HRD");
  EXPECT_EQ(Settings().ReadText("Project List", "Filename", ""), WorkDir() + "/DEFAULT.HRP");
  Trigger(*w, res::kCmdGetStatus);
  ASSERT_EQ(boxes_.seen.size(), 1u);
  EXPECT_EQ(boxes_.seen[0].text.toStdString(), "Current Database file: " + WorkDir() +
                                     "/DEFAULT.HRD\n\nCurrent Project List: " + WorkDir() +
                                     "/DEFAULT.HRP");
  // The data folder is not even created when both files live elsewhere.
  EXPECT_FALSE(test::FileExists(DataDir()));
}

// A settings file that cannot be read is named at start and stays as it
// is; the program goes on with the defaults.
TEST_F(MainWindowTest, UnreadableSettingsFileIsNamedAndKept) {
  // mkfifo makes only the last part of the path, so the folder has to exist first; no window has
  // started yet that could have made it.
  std::filesystem::create_directories(std::filesystem::path(IniPath()).parent_path());
  // A FIFO stands at the settings path: it exists, but a plain open for reading would block until
  // some writer came. The start below therefore also shows that the program does not hang on such
  // a file.
  ASSERT_EQ(::mkfifo(IniPath().c_str(), 0600), 0);
  auto w = Start("+wv Alpha");
  ASSERT_GE(boxes_.seen.size(), 1u);
  EXPECT_EQ(boxes_.seen[0].caption, "Chronotallyware Warning");
  EXPECT_EQ(boxes_.seen[0].text, QString::fromStdString("The settings file " + IniPath() +
                                                        " cannot be read; nothing will be "
                                                        "saved to it"));
  EXPECT_EQ(boxes_.seen[0].icon, platform::MessageIcon::kExclamation);
  // Exactly one box. The earlier assert for at least one only protects the indexing; this line
  // catches a warning repeated for each setting read.
  EXPECT_EQ(boxes_.seen.size(), 1u);
  EXPECT_EQ(Status(*w), "Alpha active");
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Alpha"}));
  Click(*w, res::kButtonOut);
  w->close();
  w.reset();
  // lstat looks at the path itself. A save that wrote a new file and renamed it over the old one
  // would leave a regular file here, so the type check covers replacement as well as writing.
  struct stat st;
  ASSERT_EQ(::lstat(IniPath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(MainWindowTest, OnlyTheExactDefaultNameIsMadeAFullPath) {
  // The first name differs from the default in case alone, so the comparison has to be exact. Both
  // files are made in the current folder, yet the settings keep the bare name even after the
  // close.
  for (const char* name : {"default.hrd", "mine.hrd"}) {
    ASSERT_TRUE(Settings().WriteText("Database", "Filename", name));
    auto w = Start();
    EXPECT_TRUE(test::FileExists(WorkDir() + "/" + name)) << name;
    w->close();
    EXPECT_EQ(Settings().ReadText("Database", "Filename", ""), name);
  }
}

TEST_F(MainWindowTest, MenuHoldsEveryItemWithLaterOnesDisabled) {
  auto w = Start();
  QStringList lines;
  // Needs a named std::function type, since a lambda held by auto could not call itself for the
  // submenus.
  std::function<void(QMenu*, QString)> walk = [&](QMenu* menu, QString indent) {
    for (QAction* a : menu->actions()) {
      // Separators are tested first, then submenus, then plain items. A disabled item that can be
      // checked but is not would come out as its text followed by " (off) [ ]".
      if (a->isSeparator()) {
        lines << indent + "-";
      } else if (a->menu()) {
        lines << indent + a->text();
        walk(a->menu(), indent + "  ");
      } else {
        lines << indent + a->text() + (a->isEnabled() ? "" : " (off)") +
                     (a->isCheckable() ? (a->isChecked() ? " [x]" : " [ ]") : "");
      }
    }
  };
  for (QAction* top : w->menuBar()->actions()) {
    lines << top->text();
    walk(top->menu(), "  ");
  }
  // One joined string fixes order, nesting, mnemonics, enabled state and check marks together. It
  // contains no "(off)", so each item has to be enabled; the marks are the defaults of a start
  // without settings: the two switches for exit and start-up on, the other two off. A new menu
  // item has to be added here too.
  EXPECT_EQ(lines.join("\n").toStdString(),
            "&File\n"
            "  &New Project List\n"
            "  &Open Project List...\n"
            "  -\n"
            "  N&ew Database File\n"
            "  O&pen Database File...\n"
            "  -\n"
            "  Get &Status...\n"
            "  -\n"
            "  E&xit\n"
            "&Reports\n"
            "  Report &Options\n"
            "    &Select Editor...\n"
            "    &Time Format...\n"
            "  &Create Reports...\n"
            "Da&tabase\n"
            "  Punch &In Earlier...\n"
            "  Punch &Out Earlier...\n"
            "  -\n"
            "  &Punch Out On Exit [x]\n"
            "  &Warn If Active On Startup [x]\n"
            "  E&nable Application Punch In/Out [ ]\n"
            "  Icon Always On &Top [ ]\n"
            "  -\n"
            "  &Application Setup...\n"
            "  Awa&y Detection...\n"
            "  &Edit Database...\n"
            "  Edit &Sessions...\n"
            "&Help\n"
            "  &Contents\n"
            "  &Search for Help On...\n"
            "  -\n"
            "  &About Chronotallyware...");
  for (int id : {res::kButtonIn, res::kButtonOut, res::kButtonAdd, res::kButtonDelete,
                 res::kButtonCancel, res::kPromptForComment}) {
    EXPECT_TRUE(w->Control(id)->isEnabled()) << id;
  }
}

TEST_F(MainWindowTest, InAndOutButtonsPunch) {
  auto w = Start();
  QTest::mouseClick(Button(*w, res::kButtonIn), Qt::LeftButton);  // empty name: nothing
  EXPECT_TRUE(Records(DefaultDatabase()).empty());

  // Typing a name and punching into it does not put it in the project list, as the double click
  // further down shows: entry 0 there is Beta, though Alpha would sort before it.
  TypeProject(*w, "Alpha");
  QTest::mouseClick(Button(*w, res::kButtonIn), Qt::LeftButton);
  EXPECT_EQ(Status(*w), "Alpha active");
  EXPECT_STREQ(w->StateIconName(), "TIMEICON");
  EXPECT_EQ(w->windowTitle(), "Chronotallyware");
  QTest::mouseClick(Button(*w, res::kButtonOut), Qt::LeftButton);
  EXPECT_EQ(Status(*w), "no project selected");
  EXPECT_STREQ(w->StateIconName(), "OUTICON");
  EXPECT_EQ(Button(*w, res::kButtonIn)->shortcut(), QKeySequence("Alt+I"));

  // A double click in the list punches into that project (the click
  // before it is the one a double click begins with).
  w->State().Projects().AddSorted("Beta", std::make_unique<Project>("Beta", false));
  // The double click punches into Beta while no project is active. The next punch then has to
  // close Beta by itself, which is where "Out Beta" in the expected records comes from, as no Out
  // button is pressed for it.
  DoubleClickEntry(*w, 0);
  // Only the first 78 characters of the name count.
  TypeProject(*w, QString(80, 'x'));
  // The typed name has 80 characters, and the record below holds the first 78 of them.
  QTest::mouseClick(Button(*w, res::kButtonIn), Qt::LeftButton);
  EXPECT_EQ(Records(DefaultDatabase()),
            (Lines{"In Alpha", "Out Alpha", "In Beta", "Out Beta", "In " + std::string(78, 'x')}));
}

TEST_F(MainWindowTest, SwitchesFlipTheirCheckMarksAndSettings) {
  // Only the exact text YES is on; an empty value is no missing key.
  ASSERT_TRUE(Settings().WriteText("Options", "PunchOutOnExit", "yes"));
  // With the key missing this switch is on, as the menu test shows. An empty value has to read as
  // off, so the default may be used only when the key is absent, not when its value is empty.
  ASSERT_TRUE(Settings().WriteText("Options", "WarnIfActive", ""));
  auto w = Start();
  EXPECT_FALSE(w->State().PunchOutOnExit());
  EXPECT_FALSE(w->CommandAction(res::kCmdPunchOutOnExit)->isChecked());
  EXPECT_FALSE(w->State().WarnIfActive());
  // Puts this switch on for the next start, because the table below expects its first flip to give
  // NO. PunchOutOnExit keeps its "yes", which counts as off, so its first flip gives YES.
  ASSERT_TRUE(Settings().WriteText("Options", "WarnIfActive", "YES"));
  w.reset();
  w = Start();

  const struct {
    int command;
    const char* key;
    // The value stored after the first trigger. The second trigger has to store the opposite,
    // which brings the switch back to where the round began.
    const char* after;
  } cases[] = {
      {res::kCmdPunchOutOnExit, "PunchOutOnExit", "YES"},
      {res::kCmdWarnIfActive, "WarnIfActive", "NO"},
      {res::kCmdEnableAppPunch, "EnableAppPunch", "YES"},
      {res::kCmdAlwaysOnTop, "AlwaysOnTop", "YES"},
  };
  for (const auto& c : cases) {
    Trigger(*w, c.command);
    const bool on = std::string(c.after) == "YES";
    EXPECT_EQ(Settings().ReadText("Options", c.key, ""), c.after) << c.key;
    EXPECT_EQ(w->CommandAction(c.command)->isChecked(), on) << c.key;
    Trigger(*w, c.command);
    EXPECT_EQ(Settings().ReadText("Options", c.key, ""), on ? "NO" : "YES") << c.key;
    EXPECT_EQ(w->CommandAction(c.command)->isChecked(), !on) << c.key;
  }
  // The hook follows the switch at once, in both directions, with no restart in between.
  Trigger(*w, res::kCmdEnableAppPunch);
  EXPECT_TRUE(w->State().HookInstalled());
  Trigger(*w, res::kCmdEnableAppPunch);
  EXPECT_FALSE(w->State().HookInstalled());

  // Read once at creation: the next start sees what was written.
  ASSERT_TRUE(Settings().WriteText("Options", "EnableAppPunch", "YES"));
  w.reset();
  auto again = Start();
  EXPECT_TRUE(again->State().EnableAppPunch());
  EXPECT_TRUE(again->State().HookInstalled());
  EXPECT_TRUE(again->CommandAction(res::kCmdEnableAppPunch)->isChecked());
}

TEST_F(MainWindowTest, MinimizedTitleShowsThePunchState) {
  auto w = Start("+wv Alpha");
  EXPECT_EQ(w->windowTitle(), "Chronotallyware");
  w->showMinimized();
  EXPECT_EQ(w->windowTitle(), "HrLog - Alpha");
  // The punch goes straight to the database object, past the window's own commands, so the new
  // title proves that the window learns of changes made elsewhere.
  w->State().Database().PunchOut(true);  // a punch while minimized refreshes it too
  EXPECT_EQ(w->windowTitle(), "HrLog");
  w->showNormal();
  EXPECT_EQ(w->windowTitle(), "Chronotallyware");
}

TEST_F(MainWindowTest, EscapeEnterAndCancel) {
  auto w = Start();
  TypeProject(*w, "Alpha");
  QTest::keyClick(w->ProjectBox()->Edit(), Qt::Key_Return);  // Enter adds; it never punches
  EXPECT_TRUE(Records(DefaultDatabase()).empty());
  // An assert, because the next line reads entry 0, which exists only if Enter added the project.
  ASSERT_EQ(w->State().Projects().Count(), 1);
  EXPECT_EQ(w->State().Projects().Text(0), "Alpha");
  QTest::keyClick(w->ProjectBox()->Edit(), Qt::Key_Escape);
  EXPECT_TRUE(w->isMinimized());
  EXPECT_FALSE(w->Destroyed());
  // Restored first, so that the second minimized check can only be met by the Cancel button and
  // not by what Escape left behind.
  w->showNormal();
  QTest::mouseClick(Button(*w, res::kButtonCancel), Qt::LeftButton);
  EXPECT_TRUE(w->isMinimized());
  EXPECT_FALSE(w->Destroyed());
}

TEST_F(MainWindowTest, AlwaysOnTopFloatsOnlyTheMinimizedWindow) {
  ASSERT_TRUE(Settings().WriteText("Options", "AlwaysOnTop", "YES"));
  auto w = Start();
  EXPECT_TRUE(w->CommandAction(res::kCmdAlwaysOnTop)->isChecked());
  w->showMinimized();
  EXPECT_TRUE(w->Topmost());
  // Topmost() is the window's own answer; the flag on the native window handle shows that the hint
  // also reached the windowing layer.
  EXPECT_TRUE(w->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
  w->showNormal();
  EXPECT_FALSE(w->Topmost());

  // Switched off while minimized: at once; switched on while restored: not
  // until the next minimize.
  w->showMinimized();
  // This trigger switches the option off and the later one switches it on again. In the second
  // case the window is restored, so only the stored choice changes until showMinimized applies it.
  Trigger(*w, res::kCmdAlwaysOnTop);
  EXPECT_FALSE(w->Topmost());
  w->showNormal();
  Trigger(*w, res::kCmdAlwaysOnTop);
  EXPECT_FALSE(w->Topmost());
  w->showMinimized();
  EXPECT_TRUE(w->Topmost());
}

TEST_F(MainWindowTest, ReleasingCommandsDropTheTopmostOfARule) {
  auto w = Start();
  // Two entries give the Down key something to select, so the check after it covers a real
  // selection change.
  for (const char* name : {"Alpha", "Beta"}) {
    w->State().Projects().AddSorted(name, std::make_unique<Project>(name, false));
  }
  w->RaiseByRule();
  EXPECT_TRUE(w->Topmost());
  EXPECT_TRUE(w->State().TopmostByRule());
  QTest::keyClick(w->ProjectBox()->Edit(), Qt::Key_Down);  // a selection change does not release
  EXPECT_TRUE(w->Topmost());
  // Nobody is punched in, so no record is made; pressing the button is enough to end the raised
  // state and to clear the flag that a rule caused it.
  QTest::mouseClick(Button(*w, res::kButtonOut), Qt::LeftButton);
  EXPECT_FALSE(w->Topmost());
  EXPECT_FALSE(w->State().TopmostByRule());
}

TEST_F(MainWindowTest, StatusLineNeverKeepsTheFocus) {
  auto w = Start();
  // QApplication::focusWidget() is null while no window of the program is active, so the check
  // would say nothing without a successful wait for activation.
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  // Focus starts on a button, so finding it in the project field afterwards means the status line
  // passed it on, not that it had been there all along.
  Button(*w, res::kButtonOut)->setFocus();
  w->Control(res::kStatusLine)->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(QApplication::focusWidget(), w->ProjectBox()->Edit());
}

TEST_F(MainWindowTest, CloseStoresThePositionAndPunchesOutOnExit) {
  auto w = Start("+wv Alpha");
  // The sign has to survive the way through the settings text: "-12" is written, and the next
  // start reads it back as a position.
  w->move(-12, 40);  // partly off the left edge: a negative X
  w->close();
  EXPECT_TRUE(w->Destroyed());
  EXPECT_FALSE(w->isVisible());
  // After a close no running window can be found any more, so a later start or command does not
  // take this one for alive.
  EXPECT_FALSE(platform::MainWindowExists());
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Alpha", "Out Alpha"}));
  EXPECT_EQ(Settings().ReadText("Options", "X", ""), "-12");
  EXPECT_EQ(Settings().ReadText("Options", "Y", ""), "40");

  // The next start comes back to that place.
  auto again = Start();
  EXPECT_EQ(again->pos(), QPoint(-12, 40));
}

// The frame's corner as stored comes back at every start, once the window
// is framed. The window-manager run of these tests has real title bars.
bool Framed(MainWindow& w) {
  // geometry() leaves the title bar out and frameGeometry() includes it. With no window manager
  // both have the same top, so the wait runs out and the caller skips its test.
  return test::WaitUntil([&] { return w.geometry().top() > w.frameGeometry().top(); });
}

TEST_F(MainWindowTest, StoredFrameCornerComesBackAtEveryStart) {
  ASSERT_TRUE(Settings().WriteInt("Options", "X", 300));
  ASSERT_TRUE(Settings().WriteInt("Options", "Y", 60));
  // Repeated because an error of one title bar adds up: were the client area's corner stored
  // instead of the frame's, a bar of 24 pixels would turn 60 into 84, then 108.
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    auto w = Start();
    if (!Framed(*w)) GTEST_SKIP() << "the window manager framed no window";
    EXPECT_TRUE(test::WaitUntil([&] { return w->frameGeometry().topLeft() == QPoint(300, 60); }))
        << w->frameGeometry().x() << "," << w->frameGeometry().y();
    EXPECT_GE(w->geometry().top(), 60);
    w->close();
    EXPECT_EQ(Settings().ReadInt("Options", "X", 0), 300);
    EXPECT_EQ(Settings().ReadInt("Options", "Y", 0), 60);
  }
}

// Where the X server has the window: its client area on the root, and its
// frame's corner by the window manager's _NET_FRAME_EXTENTS.
struct XPlace {
  // Stays false when the server gives no reply for the window, so a caller waiting for it simply
  // asks again.
  bool viewable = false;
  // Both are in root coordinates. They are equal when the window manager has published no usable
  // extents.
  QPoint client, frame;
};

// Asks the X server over the caller's own connection, so the answer does not depend on what Qt
// believes about the window. Each request waits for its reply. A reply may be null on an error and
// is otherwise owned by this function, hence the tests before use; free accepts the null ones.
XPlace PlaceOnServer(xcb_connection_t* conn, xcb_window_t w) {
  XPlace place;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
  auto* attrs = xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, w), nullptr);
  place.viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(attrs);
  // Translates the window's own origin (0, 0) to the root. This gives the client area's corner
  // even when a window manager has put the window inside a frame window of its own.
  auto* at = xcb_translate_coordinates_reply(conn, xcb_translate_coordinates(conn, w, root, 0, 0),
                                             nullptr);
  if (at) place.client = QPoint(at->dst_x, at->dst_y);
  std::free(at);
  const char name[] = "_NET_FRAME_EXTENTS";
  // The 0 asks for the atom to be created if it does not exist, so a missing property shows up
  // below as a wrong length, not here. The length leaves out the terminating zero, which is not
  // part of the name.
  auto* atom =
      xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, sizeof name - 1, name), nullptr);
  place.frame = place.client;
  if (atom) {
    auto* extents = xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, w, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    // The property is four 32-bit numbers, 16 bytes. The check keeps the reads below within the
    // reply when the property is absent or shorter.
    if (extents && xcb_get_property_value_length(extents) == 16) {
      // The order is left, right, top, bottom, so entries 0 and 2 lead to the frame's corner: a
      // client area at (304, 84) with extents 4, 4, 24, 4 has its frame at (300, 60).
      const auto* lrtb = static_cast<const std::uint32_t*>(xcb_get_property_value(extents));
      place.frame -= QPoint(static_cast<int>(lrtb[0]), static_cast<int>(lrtb[2]));
    }
    std::free(extents);
  }
  std::free(atom);
  return place;
}

// Started and closed again at once, as a launcher start invites: the window
// appears at its stored place and stays there, and that place is stored.
TEST_F(MainWindowTest, QuickCloseKeepsTheStoredCornerAndTheWindowNeverMoves) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  ASSERT_TRUE(Settings().WriteInt("Options", "X", 300));
  ASSERT_TRUE(Settings().WriteInt("Options", "Y", 60));
  xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
  // xcb_connect returns a connection object even when it fails, so the error has to be asked for
  // instead of testing for null.
  ASSERT_EQ(xcb_connection_has_error(conn), 0);
  for (int start = 0; start < 3; ++start) {
    SCOPED_TRACE(start);
    auto w = Start();
    const auto window = static_cast<xcb_window_t>(w->winId());
    XPlace first;
    // Each try overwrites `first`, so after the wait it holds the place from the very sample in
    // which the window was first seen mapped.
    ASSERT_TRUE(test::WaitUntil([&] { return (first = PlaceOnServer(conn, window)).viewable; }));
    QElapsedTimer shown;
    shown.start();
    // qWait runs the event loop between samples, so a late move that the window or Qt has queued
    // gets its chance to happen. One differing sample ends the test, even if the window would have
    // moved back later.
    while (shown.elapsed() < 500) {
      QTest::qWait(5);
      const XPlace now = PlaceOnServer(conn, window);
      ASSERT_EQ(now.client, first.client) << "moved after " << shown.elapsed() << " ms";
    }
    // Checked once the window has settled: standing still is not enough, it has to stand at the
    // stored corner.
    EXPECT_EQ(PlaceOnServer(conn, window).frame, QPoint(300, 60));
    w->close();
    EXPECT_EQ(Settings().ReadInt("Options", "X", 0), 300);
    EXPECT_EQ(Settings().ReadInt("Options", "Y", 0), 60);
  }
  xcb_disconnect(conn);
}

TEST_F(MainWindowTest, RestoredTitleBarIsOnAScreen) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // The order matters. The case without settings has to run first, because closing its window
  // stores a position and the second case writes X and Y itself.
  struct Case {
    const char* what;
    int x, y;  // stored; none when both are 0 and unset
    bool stored;
  } cases[] = {
      {"first start, no settings", 0, 0, false},
      {"above and right of every screen", 5000, -300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.stored) {
      ASSERT_TRUE(Settings().WriteInt("Options", "X", c.x));
      ASSERT_TRUE(Settings().WriteInt("Options", "Y", c.y));
    }
    auto w = Start();
    if (!Framed(*w)) GTEST_SKIP() << "the window manager framed no window";
    const auto onScreen = [&] {
      const QRect frame = w->frameGeometry();
      // The title bar must not start above the area, and at least kTitleBarKeptVisible columns of
      // it must lie left of the right edge. QRect::right() is the last column inside, hence the +
      // 1: with an area of columns 0 to 1919 and a value of 100, left may be at most 1820, which
      // leaves 1820 to 1919 visible. The last term comes down to the client area's top, which must
      // not be below the area.
      return frame.top() >= area.top() && frame.left() <= area.right() - kTitleBarKeptVisible + 1 &&
             frame.top() + (w->geometry().top() - frame.top()) <= area.bottom();
    };
    // The title bar on the screen, and the client area below it.
    EXPECT_TRUE(test::WaitUntil(onScreen));
    w->close();
  }
}

TEST_F(MainWindowTest, CloseWithoutPunchOutOnExitStaysPunchedIn) {
  ASSERT_TRUE(Settings().WriteText("Options", "PunchOutOnExit", "NO"));
  ASSERT_TRUE(Settings().WriteText("Options", "WarnIfActive", "NO"));
  auto w = Start("+wv Alpha");
  Trigger(*w, res::kCmdExit);
  EXPECT_TRUE(w->Destroyed());
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Alpha"}));
  // The file's second byte is 1 while a session is left open; in the empty database of the
  // first-start test it is 0.
  EXPECT_EQ(test::ReadFile(DefaultDatabase())[1], 1);
}

// The clock set back behind the punch in: Exit's punch out goes in at the
// punch in's time, never before it, and the window says so; at the end of
// the desktop session nothing waits for an answer.
TEST_F(MainWindowTest, ExitWithTheClockSetBackStoresNoNegativeSession) {
  for (bool sessionEnds : {false, true}) {
    SCOPED_TRACE(sessionEnds ? "session ends" : "Exit");
    // Each round needs a database without records. On the first round there is no file yet and the
    // failed removal does no harm.
    std::remove(DefaultDatabase().c_str());
    const std::int32_t start = now_;
    auto w = Start("+wv Alpha");
    // The clock now reads 3473 seconds before the punch in. Used as it is, that time would make a
    // session of -3473 seconds; the expected records carry the punch in's time twice, a session of
    // zero.
    now_ = start - 3473;
    if (sessionEnds) {
      w->EndSession();
    } else {
      Trigger(*w, res::kCmdExit);
    }
    EXPECT_TRUE(w->Destroyed());
    EXPECT_EQ(Records(DefaultDatabase(), /*withTimes=*/true),
              (Lines{"In Alpha@" + std::to_string(start), "Out Alpha@" + std::to_string(start)}));
    // Exit tells the user about the clock, while the end of the session raises no box, though both
    // store the same records.
    EXPECT_EQ(boxes_.Lines(),
              sessionEnds ? std::vector<QString>{}
                          : std::vector<QString>{QString("Chronotallyware: ") + kClockBehindText});
    // The next round compares the complete list of boxes, so this round's must be gone; the clock
    // goes back so that both rounds begin at the same time.
    boxes_.seen.clear();
    now_ = start;
  }
}

TEST_F(MainWindowTest, CloseWhileMinimizedKeepsTheStoredPosition) {
  ASSERT_TRUE(Settings().WriteInt("Options", "X", 300));
  ASSERT_TRUE(Settings().WriteInt("Options", "Y", 200));
  auto w = Start("+wv Alpha");
  w->showMinimized();
  // A position the close would store if it read the window as it stands. 300 and 200 remaining in
  // the settings show that a minimized window's place is ignored, while the punch out still takes
  // place.
  w->move(5, 5);
  w->close();
  EXPECT_EQ(Settings().ReadInt("Options", "X", 0), 300);
  EXPECT_EQ(Settings().ReadInt("Options", "Y", 0), 200);
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Alpha", "Out Alpha"}));
}

TEST_F(MainWindowTest, TerminationSignalRunsTheCloseSteps) {
  auto w = Start("+wv Alpha");
  w->move(30, 50);
  // Has to exist, and be installed, before the signal is raised: the default action of SIGTERM
  // would end the whole test program.
  platform::TerminationSignals termination;
  ASSERT_TRUE(termination.Installed());
  // The window is the context object, so the connection ends with it and the lambda cannot run on
  // a window that is gone.
  QObject::connect(&termination, &platform::TerminationSignals::received, w.get(),
                   [&w](int) { w->EndSession(); });
  ::raise(SIGTERM);
  // The signal reaches the window through the event loop, so raise alone does not finish the
  // close; the wait lets the loop run.
  ASSERT_TRUE(test::WaitUntil([&] { return w->Destroyed(); }));
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Alpha", "Out Alpha"}));
  EXPECT_EQ(Settings().ReadInt("Options", "X", 0), 30);
  EXPECT_FALSE(platform::MainWindowExists());
}

TEST_F(MainWindowTest, NewDatabaseFilePunchesOutAndEmptiesTheChosenFile) {
  const std::string chosen = WorkDir() + "/fresh.hrd";
  // The chosen file already holds an open session, so the bare header expected later can only come
  // from emptying it, not from a file that was new anyway.
  MakeDatabase(chosen, [](TimeDatabase& db) { db.PunchIn("Old", ""); });
  auto w = Start("+wv Alpha");
  test::FileDialogScript files;
  // Starts as true so that the later check fails if the dialog's callback is never reached.
  bool readyWhileOpen = true;
  // Called in place of the file dialog, while the command is still running. Expectations in here
  // therefore see the window as it is with the dialog open.
  files.answer = [&](const platform::FileDialogRequest& request) -> std::optional<QString> {
    readyWhileOpen = w->State().Ready();
    EXPECT_EQ(Status(*w), "no project selected");  // punched out before asking
    EXPECT_EQ(request.kind, platform::FileDialogRequest::Kind::kSave);
    EXPECT_EQ(request.title, "New Database");
    EXPECT_EQ(request.filter, "Database Files (*.HRD)|*.hrd|All Files (*.*)|*.*||");
    EXPECT_EQ(request.defaultExtension, "HRD");
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_EQ(request.owner, w.get());
    return QString::fromStdString(chosen);
  };
  Trigger(*w, res::kCmdNewDatabase);
  EXPECT_FALSE(readyWhileOpen);
  EXPECT_TRUE(w->State().Ready());
  EXPECT_EQ(test::ToHex(test::ReadFile(chosen)), "12 00 00 00 00 00 00 00");
  EXPECT_EQ(Settings().ReadText("Database", "Filename", ""), chosen);
  EXPECT_EQ(w->State().Database().FileName(), chosen);
  // The punch out belongs to the file that was current before the dialog, not to the one chosen in
  // it.
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Alpha", "Out Alpha"}));

  // Cancel changes nothing more; the punch out before it stays.
  TypeProject(*w, "Beta");
  QTest::mouseClick(Button(*w, res::kButtonIn), Qt::LeftButton);
  // An empty optional stands for Cancel.
  files.answer = [](const platform::FileDialogRequest&) { return std::optional<QString>(); };
  Trigger(*w, res::kCmdOpenDatabase);
  EXPECT_EQ(files.seen.back().title, "Open Database");
  EXPECT_TRUE(files.seen.back().fileMustExist);
  // The open command punches out before it asks, just as the new command does, so even a cancelled
  // dialog ends the session in Beta.
  EXPECT_EQ(Records(chosen), (Lines{"In Beta", "Out Beta"}));
  EXPECT_EQ(Settings().ReadText("Database", "Filename", ""), chosen);
}

TEST_F(MainWindowTest, OpenDatabaseFileWarnsOfItsActiveProject) {
  const std::string other = WorkDir() + "/other.hrd";
  MakeDatabase(other, [](TimeDatabase& db) { db.PunchIn("Beta", ""); });
  ASSERT_TRUE(Settings().WriteText("Options", "WarnIfActive", "NO"));  // start-up only
  auto w = Start("+wv Alpha");
  test::FileDialogScript files;
  files.answer = [&](const platform::FileDialogRequest&) {
    return std::optional<QString>(QString::fromStdString(other));
  };
  // Set up before the command, because Trigger does not return until the warning has been
  // answered.
  auto watch = test::WhenModalOpens<ActiveProjectDialog>([](ActiveProjectDialog* dialog) {
    auto* now = qobject_cast<QRadioButton*>(dialog->Control(res::kActivePunchOutNow));
    now->setChecked(true);
    dialog->accept();
  });
  Trigger(*w, res::kCmdOpenDatabase);
  // The file came with an open session for Beta. "Out Beta" shows that the warning appeared and
  // was carried out although WarnIfActive is NO.
  EXPECT_EQ(Records(other), (Lines{"In Beta", "Out Beta"}));
  EXPECT_EQ(Status(*w), "no project selected");
  EXPECT_STREQ(w->StateIconName(), "OUTICON");
}

TEST_F(MainWindowTest, LauncherCommandsArriveThroughTheChannel) {
  auto w = Start();
  // Nothing has been punched yet, so there is no previous project to go back to; the command is
  // answered but ends in a warning and leaves no record.
  ASSERT_TRUE(SendCommand("-in"));
  EXPECT_EQ(boxes_.Lines(),
            (std::vector<QString>{"Chronotallyware: Cannot punch into previous project."}));
  EXPECT_EQ(boxes_.seen[0].icon, platform::MessageIcon::kExclamation);
  ASSERT_TRUE(SendCommand("Project X"));
  ASSERT_TRUE(SendCommand("-OUT"));
  ASSERT_TRUE(SendCommand("-index"));
  // "-OUT" works in capitals. "-index" acts like "-in" and returns to the previous project, so it
  // is the beginning of the word that counts; otherwise a project named "-index" would appear
  // here.
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Project X", "Out Project X", "In Project X"}));
}

TEST_F(MainWindowTest, RunModalTurnsTheReadyFlagOffForItsDialog) {
  auto w = Start();
  // The callback's result is handed through unchanged, and the flag comes back on only after the
  // callback has returned.
  const int result = w->RunModal([&] {
    EXPECT_FALSE(w->State().Ready());
    return 7;
  });
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(w->State().Ready());
  // A session that ends while the dialog is open leaves the flag off.
  w->RunModal([&] { w->EndSession(); });
  // RunModal must not simply restore the flag on its way out: a window that has ended would then
  // accept commands again.
  EXPECT_FALSE(w->State().Ready());
}

TEST_F(MainWindowTest, CommandIsRefusedWhileADatabaseFileDialogIsOpen) {
  auto w = Start("+wv Alpha");
  test::FileDialogScript files;
  bool sent = false;
  // The command is sent from inside the dialog's callback, the time at which the window is not
  // ready.
  files.answer = [&](const platform::FileDialogRequest&) {
    sent = SendCommand("Beta");
    return std::optional<QString>();
  };
  Trigger(*w, res::kCmdOpenDatabase);
  EXPECT_TRUE(sent);  // answered, though refused
  ASSERT_EQ(boxes_.seen.size(), 1u);
  EXPECT_EQ(boxes_.seen[0].caption, "Chronotallyware Warning");
  EXPECT_EQ(boxes_.seen[0].text,
            "Warning: External command (punch in/out) received but not accepted.");
  EXPECT_EQ(boxes_.seen[0].icon, platform::MessageIcon::kExclamation);
  // Beta is missing, so the command was dropped and not kept for later. "Out Alpha" comes from the
  // open command, which punches out before it shows the dialog.
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Alpha", "Out Alpha"}));

  ASSERT_TRUE(SendCommand("Beta"));  // once the dialog is closed it works
  EXPECT_EQ(Records(DefaultDatabase()).back(), "In Beta");
}

// The warning at start-up, answered in each of its ways.
class StartupWarningTest : public MainWindowTest {
 protected:
  static constexpr std::int32_t kPunchIn = 731538312;  // 03/07/93 21:05:12

  // Leaves a database in which Alpha has been active since kPunchIn. The fixture's clock is set
  // back only while the record is written, then restored, so the window starts later than the
  // punch in. The data folder has to be made here because no window has run yet, and the last
  // check is an EXPECT because a constructor cannot use the ASSERT macros.
  StartupWarningTest() {
    const std::int32_t now = now_;
    now_ = kPunchIn;
    std::filesystem::create_directories(DataDir());
    MakeDatabase(DefaultDatabase(), [](TimeDatabase& db) { db.PunchIn("Alpha", ""); });
    now_ = now;
    EXPECT_TRUE(Settings().WriteText("Database", "Filename", DefaultDatabase()));
  }
};

TEST_F(StartupWarningTest, RemainPunchedInWhileCommandsAreRefused) {
  bool refused = false;
  // The warning opens inside Start, before it returns, so the watch has to be set up first and the
  // callback cannot use `w`.
  auto watch = test::WhenModalOpens<ActiveProjectDialog>([&](ActiveProjectDialog* dialog) {
    refused = SendCommand("Beta");  // not ready yet
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  auto w = Start("+wv");
  // Holds SendCommand's result, which is true once the command was answered, even with a refusal.
  // The refusal itself shows in the box and in the absence of Beta from the records.
  EXPECT_TRUE(refused);
  EXPECT_EQ(boxes_.Lines(), (std::vector<QString>{"Chronotallyware Warning: Warning: External "
                                                  "command (punch in/out) received but not "
                                                  "accepted."}));
  EXPECT_TRUE(w->State().Database().PunchedIn());
  EXPECT_EQ(Status(*w), "Alpha active");
  EXPECT_STREQ(w->StateIconName(), "TIMEICON");
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Alpha"}));
}

TEST_F(StartupWarningTest, EachChoiceIsCarriedOut) {
  // Times are in seconds. Punching out now gives 731541912, 3600 after the punch in. "9:30p" gives
  // 731539800, which is 1488 seconds or 24:48 after 21:05:12 and so exactly 21:30:00 on the same
  // day. Cancel adds no record.
  const struct {
    int choice;
    const char* time;
    Lines records;
  } cases[] = {
      {res::kActivePunchOutNow, nullptr, {"In Alpha@731538312", "Out Alpha@731541912"}},
      {res::kActivePunchOutEarlier, "9:30p", {"In Alpha@731538312", "Out Alpha@731539800"}},
      {res::kIdCancel, nullptr, {"In Alpha@731538312"}},
  };
  const std::string original = test::ReadFile(DefaultDatabase());
  for (const auto& c : cases) {
    // The round before may have added a punch out, and without an open session no warning would
    // appear, so the file's first contents are put back each time.
    test::WriteFile(DefaultDatabase(), original);
    std::string iconWhileOpen;
    auto watch = test::WhenModalOpens<ActiveProjectDialog>([&](ActiveProjectDialog* dialog) {
      // The window behind the warning, whose icon the warning shows too.
      iconWhileOpen = qobject_cast<MainWindow*>(dialog->parentWidget())->StateIconName();
      // Closes the dialog without choosing anything, which has to count as staying punched in.
      if (c.choice == res::kIdCancel) {
        dialog->close();
        return;
      }
      qobject_cast<QRadioButton*>(dialog->Control(c.choice))->click();
      if (c.time) {
        auto* field = qobject_cast<QLineEdit*>(dialog->Control(res::kActiveTime));
        field->clear();
        QTest::keyClicks(field, c.time);
      }
      QTest::keyClick(dialog, Qt::Key_Return);
    });
    auto w = Start("+wv");
    EXPECT_EQ(Records(DefaultDatabase(), /*withTimes=*/true), c.records) << c.choice;
    EXPECT_EQ(w->State().Database().PunchedIn(), c.choice == res::kIdCancel) << c.choice;
    // The icon already shows the active state while the question is open; only the answer may
    // change it, as the next check shows.
    EXPECT_EQ(iconWhileOpen, "TIMEICON") << c.choice;
    EXPECT_STREQ(w->StateIconName(), c.choice == res::kIdCancel ? "TIMEICON" : "OUTICON")
        << c.choice;
  }
}

TEST_F(StartupWarningTest, SessionEndingDuringTheWarningKeepsTheStoredPosition) {
  ASSERT_TRUE(Settings().WriteInt("Options", "X", 300));
  ASSERT_TRUE(Settings().WriteInt("Options", "Y", 200));
  // Built directly instead of through Start, because the callback needs the window before creation
  // has finished and the test needs Create's result.
  MainWindow window{SettingsFile()};
  auto watch = test::WhenModalOpens<ActiveProjectDialog>([&](ActiveProjectDialog* dialog) {
    // Ending the session comes first; the dialog is then closed so that its modal loop returns and
    // Create can report kEnded.
    window.EndSession();
    dialog->close();
  });
  EXPECT_EQ(window.Create("+wv"), MainWindow::CreateResult::kEnded);
  // The open session is still punched out, although the window was never fully created.
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Alpha", "Out Alpha"}));
  // The window never reached its stored place: that place stays.
  EXPECT_EQ(Settings().ReadInt("Options", "X", 0), 300);
  EXPECT_EQ(Settings().ReadInt("Options", "Y", 0), 200);
}

TEST_F(StartupWarningTest, NoWarningWhenSwitchedOff) {
  ASSERT_TRUE(Settings().WriteText("Options", "WarnIfActive", "NO"));
  auto w = Start("+wv");  // a warning would fail: nothing answers it
  EXPECT_EQ(Status(*w), "Alpha active");
  EXPECT_STREQ(w->StateIconName(), "TIMEICON");
}

TEST_F(MainWindowTest, HelpOpensItsContentsAndSearch) {
  auto w = Start();
  Trigger(*w, res::kCmdHelpContents);
  // An assert, since each check after it goes through this pointer.
  ASSERT_NE(w->Help(), nullptr);
  ASSERT_TRUE(w->Help()->BookFound());
  EXPECT_TRUE(w->Help()->isVisible());
  const QStringList all = w->Help()->ListedTitles();
  EXPECT_TRUE(all.contains("Punching in and out"));
  EXPECT_TRUE(all.contains("The active-project warning"));
  // Every title shows whole in the contents pane at the window's first size.
  const QListWidget* contents = w->Help()->Contents();
  for (int row = 0; row < contents->count(); ++row) {
    const QListWidgetItem* item = contents->item(row);
    // The text has to fit the visible width less the list's spacing on both sides, or the title
    // would be cut off.
    EXPECT_LE(contents->fontMetrics().horizontalAdvance(item->text()),
              contents->viewport()->width() - 2 * contents->spacing())
        << item->text().toStdString();
  }

  Trigger(*w, res::kCmdHelpSearch);
  EXPECT_EQ(w->Help()->SearchField()->text(), "");
  // Typed key by key, so the list has to narrow as the text changes, without Enter. The shorter
  // list and the missing title show a real filter, where a mere selection would leave all titles
  // in place.
  QTest::keyClicks(w->Help()->SearchField(), "launcher");
  const QStringList found = w->Help()->ListedTitles();
  EXPECT_TRUE(found.contains("Starting and command-line punches"));
  EXPECT_FALSE(found.contains("Settings and files"));
  EXPECT_LT(found.size(), all.size());
}

// Rules for every window: opening and closing the program's own help
// window punches nothing, another program's window does.
TEST_F(MainWindowTest, OwnWindowsFireNoRules) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  if (QStandardPaths::findExecutable("xmessage").isEmpty()) GTEST_SKIP() << "no xmessage";
  // Written before the start because the switch is read once, at creation.
  ASSERT_TRUE(Settings().WriteText("Options", "EnableAppPunch", "YES"));
  auto w = Start();
  ASSERT_TRUE(w->State().HookInstalled());
  ProjectListFile& list = *w->State().ProjectList();
  // The start rule punches into Alpha with the window's title as the comment, and the close rule
  // punches out. Any window that counts therefore leaves a visible record.
  list.Rules().Add(
      {RuleEvent::kStart, "", RuleAction::kPunchIn, "Alpha", CommentMode::kApplicationTitle, ""});
  list.Rules().Add({RuleEvent::kClose, "", RuleAction::kPunchOut, "", CommentMode::kNone, ""});
  ASSERT_TRUE(list.SaveList());

  Trigger(*w, res::kCmdHelpContents);
  ASSERT_TRUE(test::WaitUntil([&] { return w->Help()->windowHandle()->isExposed(); }));
  QTest::qWait(800);  // past the half second an untitled window is given
  w->Help()->close();
  QTest::qWait(300);
  // Checked before the other program runs, so that its records cannot hide one caused by the help
  // window.
  EXPECT_EQ(Records(DefaultDatabase()), Lines{});

  QProcess other;
  other.start("xmessage", {"-title", "Other program", "hello"});
  // The first punch has to be on file before the program is killed; otherwise its window could
  // vanish before the start rule had fired.
  EXPECT_TRUE(test::WaitUntil([&] { return !Records(DefaultDatabase()).empty(); }));
  other.kill();
  other.waitForFinished(5000);
  EXPECT_TRUE(test::WaitUntil([&] { return Records(DefaultDatabase()).size() == 2; }));
  // The comment follows the slash and is the title given to xmessage, so it was this window that
  // fired the rule.
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Alpha/Other program", "Out Alpha"}));
}

// The narrow boxes with long captions, under a window manager's title bar:
// the box is wide enough for its caption in the bold title font and for the
// bar's icon and close button beside it. A message box of a short text too.
TEST_F(MainWindowTest, CaptionsFitTheirTitleBars) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
  auto w = Start("+wv Alpha");  // a session for Edit Database to offer
  int seen = 0;
  // Shared by all three dialogs: it counts the dialog, measures it and always rejects it at the
  // end.
  const auto measure = [&](QDialog* d) {
    ++seen;
    // A failure is noted without leaving the lambda. An ASSERT would return before reject(), and
    // the modal loop that the test is waiting in would never end.
    if (!test::WaitUntil([&] { return d->geometry().top() > d->frameGeometry().top(); })) {
      ADD_FAILURE() << "the window manager framed no dialog";
    } else {
      QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
      font.setBold(true);
      const int caption = QFontMetrics(font).horizontalAdvance(d->windowTitle());
      // The bar's height serves as the unit for the space beside the caption: a caption of 200
      // pixels under a bar of 24 needs a frame of at least 200 + 3 * 24 = 272.
      const int bar = d->geometry().top() - d->frameGeometry().top();
      // A message box lays itself out once shown: its final width comes
      // after the frame, on a loaded machine a moment later.
      test::WaitUntil([&] { return d->frameGeometry().width() >= caption + 3 * bar; });
      EXPECT_GE(d->frameGeometry().width(), caption + 3 * bar) << d->windowTitle().toStdString();
    }
    d->reject();
  };
  for (int command : {res::kCmdAbout, res::kCmdEditDatabase}) {
    auto watch = test::WhenModalOpens<platform::TemplateDialog>(measure);
    Trigger(*w, command);
  }
  // Takes away the fixture's responder, which otherwise answers message boxes without showing
  // them.
  platform::SetMessageBoxResponder({});  // the real box
  {
    auto watch = test::WhenModalOpens<QMessageBox>(measure);
    platform::ShowMessageBox(w.get(), "Chronotallyware File Status", "A.");
  }
  // Catches a dialog that never opened, for which none of the checks in the callback would have
  // run.
  EXPECT_EQ(seen, 3);
}

TEST_F(MainWindowTest, StaleSocketIsReplaced) {
  const std::string path = platform::ChannelSocketPath();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ::chmod(std::filesystem::path(path).parent_path().c_str(), 0700);
  // Leaves behind what a program that died would leave: bind creates the socket file, and closing
  // the descriptor does not remove it.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The structure was zeroed and one byte is held back, so the path stays terminated even if it
  // had to be cut.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);  // no listener: the file is stale
  ASSERT_TRUE(test::FileExists(path));
  // The file alone does not count as a running window. The start below must clear it away too,
  // since bind refuses a path that already exists.
  EXPECT_FALSE(platform::MainWindowExists());

  auto w = Start();
  EXPECT_TRUE(platform::MainWindowExists());
  ASSERT_TRUE(SendCommand("Alpha"));
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Alpha"}));
}

TEST_F(MainWindowTest, PeerOfAnotherUserIsDropped) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  auto w = Start();
  // Let the other user reach the socket; the peer check alone stands.
  const std::string path = platform::ChannelSocketPath();
  ::chmod(dir_.Path().c_str(), 0711);
  ::chmod(dir_.File("run").c_str(), 0711);
  ::chmod(std::filesystem::path(path).parent_path().c_str(), 0711);
  ::chmod(path.c_str(), 0777);

  const pid_t child = ::fork();
  // The child gives up the group before the user, because after setuid it would no longer have the
  // right to change groups. It leaves through _exit on each path, so none of the parent's Qt or
  // test cleanup runs twice. Its exit code names the step that failed: 3 for the change of user, 4
  // for connect, 5 for write, 1 for an answer received; 0 means it was dropped.
  if (child == 0) {
    // Speaks the protocol itself, so only the receiving side checks.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(4);
    const unsigned char message[] = {0x64, 0x04, 0, 0, 6, 0, 0, 0, 'A', 'l', 'p', 'h', 'a', 0};
    if (::write(fd, message, sizeof message) != static_cast<ssize_t>(sizeof message)) ::_exit(5);
    unsigned char answer[4];
    // Dropped: the connection ends without an answer.
    ::_exit(::read(fd, answer, sizeof answer) <= 0 ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  // Polls without blocking so that the window's event loop keeps running. A blocking wait would
  // hang: the child waits in read for this process to deal with its connection.
  ASSERT_TRUE(test::WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Ending the connection is not enough; the command it carried must not have been carried out
  // either.
  EXPECT_TRUE(Records(DefaultDatabase()).empty());
  EXPECT_FALSE(w->State().Database().PunchedIn());
}

}  // namespace
}  // namespace hr
