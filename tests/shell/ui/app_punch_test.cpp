// Application punching in the main window: the Application Setup command,
// events delivered through the hook library into the rules, and the switch
// without an X display. The deliveries are made here through SHELLFUNC, the
// library's own hook procedure; the watch against a real X server is the
// system tests' part. The status line runs on the hook tests' stand-in
// compositor.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QThread>

#include "apppunch/ui/app_setup_dialog.h"
#include "hook/hrhook.h"
#include "resources/resource.h"
#include "shell_fixture.h"
#include "support/notepad_rules.h"

namespace hr {
namespace {

using test::Lines;

using test::kRefused;

class AppPunchInMainWindowTest : public test::ShellTest {
 protected:
  // The rules, saved with the project list as the dialog's OK saves them.
  static void SetRules(MainWindow& w, const std::vector<AppObject>& rules) {
    ProjectListFile& list = *w.State().ProjectList();
    list.Rules().Clear();
    for (const AppObject& rule : rules) list.Rules().Add(rule);
    ASSERT_TRUE(list.SaveList());
  }
  // What the watch hands over for a window that opened (1) or closed (2).
  static void Deliver(int code, const char* title) {
    SHELLFUNC(code, 0, reinterpret_cast<intptr_t>(title));
  }
  Lines Records() const { return ShellTest::Records(DefaultDatabase()); }

  // The window watch finds no X server here, whatever the session has.
  test::ScopedEnv display_{"DISPLAY", nullptr};
};

using test::kNotepadIn;
using test::kNotepadOut;
const AppObject kCalcRaises{RuleEvent::kStart,  "Calc", RuleAction::kActivate, "",
                            CommentMode::kNone, ""};

TEST_F(AppPunchInMainWindowTest, EventsActThroughTheRules) {
  auto w = Start();
  SetRules(*w, {kNotepadIn, kNotepadOut, kCalcRaises});
  Deliver(HRHOOK_CODE_CREATED, "Notepad - LETTER.TXT");
  EXPECT_EQ(Records(), (Lines{"In Letters/Notepad - LETTER.TXT"}));
  // A second window of the same name punches in again.
  Deliver(HRHOOK_CODE_CREATED, "Notepad - MEMO.TXT");
  Deliver(HRHOOK_CODE_DESTROYED, "Notepad - MEMO.TXT");
  Deliver(HRHOOK_CODE_CREATED, "Calculator");  // no rule: nothing
  EXPECT_EQ(Records(), (Lines{"In Letters/Notepad - LETTER.TXT", "Out Letters",
                              "In Letters/Notepad - MEMO.TXT", "Out Letters"}));

  // Activate raises the window until the next event, matching or not.
  Deliver(HRHOOK_CODE_CREATED, "Calc");
  EXPECT_TRUE(w->State().TopmostByRule());
  EXPECT_TRUE(w->Topmost());
  Deliver(HRHOOK_CODE_DESTROYED, "Terminal");
  EXPECT_FALSE(w->State().TopmostByRule());
  EXPECT_FALSE(w->Topmost());
  EXPECT_TRUE(boxes_.seen.empty());
}

TEST_F(AppPunchInMainWindowTest, ApplicationSetupRunsWithTheReadyFlagOff) {
  auto w = Start();
  SetRules(*w, {kNotepadIn});
  bool readyWhileOpen = true;
  auto watch = test::WhenModalOpens<AppSetupDialog>([&](AppSetupDialog* d) {
    readyWhileOpen = w->State().Ready();
    EXPECT_TRUE(SendCommand("Zeta"));
    Deliver(HRHOOK_CODE_CREATED, "Notepad - LETTER.TXT");
    d->ControlAs<QPushButton>(res::kIdOk)->click();
  });
  Trigger(*w, res::kCmdAppSetup);
  EXPECT_FALSE(readyWhileOpen);
  EXPECT_TRUE(w->State().Ready());
  EXPECT_EQ(boxes_.Lines(), (std::vector<QString>{kRefused}));
  // The event was dropped, not kept for later.
  EXPECT_EQ(Records(), Lines{});
  Deliver(HRHOOK_CODE_CREATED, "Notepad - LETTER.TXT");
  EXPECT_EQ(Records(), (Lines{"In Letters/Notepad - LETTER.TXT"}));
}

// No X server (or a Wayland session without XWayland): the program runs,
// the switch toggles and is stored, and the watch never runs.
TEST_F(AppPunchInMainWindowTest, WithoutADisplayTheSwitchStillWorks) {
  for (const char* display : {static_cast<const char*>(nullptr), ":7391"}) {
    SCOPED_TRACE(display ? display : "(unset)");
    test::ScopedEnv setting("DISPLAY", display);
    ASSERT_TRUE(Settings().WriteText("Options", "EnableAppPunch", "YES"));
    auto w = Start();
    EXPECT_TRUE(w->State().HookInstalled());
    EXPECT_EQ(HOOKDISPATCH(), 0);  // no watch runs: nothing can arrive
    Trigger(*w, res::kCmdEnableAppPunch);
    EXPECT_FALSE(w->State().HookInstalled());
    EXPECT_EQ(Settings().ReadText("Options", "EnableAppPunch", ""), "NO");
    Trigger(*w, res::kCmdEnableAppPunch);
    EXPECT_TRUE(w->State().HookInstalled());
    EXPECT_EQ(Settings().ReadText("Options", "EnableAppPunch", ""), "YES");
    EXPECT_EQ(HOOKDISPATCH(), 0);
  }
  EXPECT_TRUE(boxes_.seen.empty());
}

// The line under the rule list says what the watch sees, and why it sees
// nothing where it does.
TEST_F(AppPunchInMainWindowTest, ApplicationSetupSaysWhatTheWatchSees) {
  test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  struct Case {
    const char* enable;
    QString seen;
  } cases[] = {
      {"NO", "Windows seen: none: application punching is off"},
      {"YES", "Windows seen: none: no X display answers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enable);
    ASSERT_TRUE(Settings().WriteText("Options", "EnableAppPunch", c.enable));
    auto w = Start();
    QString shown;
    auto watch = test::WhenModalOpens<AppSetupDialog>([&](AppSetupDialog* d) {
      shown = d->ControlAs<QLabel>(res::kSetupSeen)->text();
      d->ControlAs<QPushButton>(res::kIdCancel)->click();
    });
    Trigger(*w, res::kCmdAppSetup);
    EXPECT_EQ(shown, c.seen);
  }
}

// The line follows the watch while the dialog stays open: here the
// compositor (the hook tests' stand-in one) dies under it.
TEST_F(AppPunchInMainWindowTest, ApplicationSetupFollowsWhatTheWatchSees) {
  test::TempDir runtime;
  test::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.Path().c_str());
  test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", nullptr);
  QProcess compositor;
  compositor.start(HR_TOPLEVEL_SERVER, {});
  ASSERT_TRUE(compositor.waitForReadyRead(10000)) << "the compositor did not start";
  const QByteArray ready = compositor.readLine().trimmed();
  ASSERT_TRUE(ready.startsWith("ready ")) << ready.constData();
  test::ScopedEnv wayland("WAYLAND_DISPLAY", ready.mid(6).constData());
  ASSERT_TRUE(Settings().WriteText("Options", "EnableAppPunch", "YES"));
  auto w = Start();
  std::vector<std::string> shown;
  auto watch = test::WhenModalOpens<AppSetupDialog>([&](AppSetupDialog* d) {
    const auto* line = d->ControlAs<QLabel>(res::kSetupSeen);
    shown.push_back(line->text().toStdString());
    compositor.kill();
    const QDeadlineTimer limit(10000);
    while (line->text().toStdString() == shown.front() && !limit.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(10);
    }
    shown.push_back(line->text().toStdString());
    d->ControlAs<QPushButton>(res::kIdCancel)->click();
  });
  Trigger(*w, res::kCmdAppSetup);
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Windows seen: all applications (toplevel_server)",
                       "Windows seen: none: the connection to the compositor was lost"}));
}

}  // namespace
}  // namespace hr
