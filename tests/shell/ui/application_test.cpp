/*
 * Checks how the shell starts, steps aside for a running copy and stops, with an Application built
 * inside the test process and with the real program run as a child. The in-process tests look at
 * Start's result, the window and the message boxes the fixture recorded; the child runs are judged
 * by exit status and by the records and settings left on disk. Both sides work in the fixture's
 * folders, so a child can meet the window of the test process and the test can read what a child
 * wrote.
 */
#include "shell/ui/application.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <optional>

#include <xcb/xcb.h>

#include "platform/channel.h"
#include "shell/ui/main_window.h"
#include "shell_fixture.h"

namespace hr {
namespace {

using test::Lines;

class ApplicationTest : public test::ShellTest {
 protected:
  // The caller owns the returned process; the tests wrap it in a unique_ptr, and the QProcess
  // destructor kills a child still running when an assertion ends a test early. Environment and
  // working directory have to be set before start(), as they only apply to a process started
  // afterwards.
  QProcess* Hrmain(const QStringList& arguments) {
    auto* process = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir_.File("config")));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir_.File("run")));
    env.insert("TZ", "UTC0");
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(QString::fromStdString(WorkDir()));
    process->start(HR_HRMAIN_PATH, arguments);
    EXPECT_TRUE(process->waitForStarted());
    return process;
  }
};

TEST_F(ApplicationTest, WithoutTheStartPrefixItRefusesWithAMessage) {
  Application app(*qApp, SettingsFile());
  EXPECT_FALSE(app.Start("Alpha", false));
  ASSERT_EQ(boxes_.seen.size(), 1u);
  EXPECT_EQ(boxes_.seen[0].caption, "Chronotallyware");
  EXPECT_EQ(boxes_.seen[0].text,
            "Do not execute hrmain directly.  To run Chronotallyware,\nrun hrlog.");
  EXPECT_EQ(boxes_.seen[0].icon, platform::MessageIcon::kNone);
  EXPECT_EQ(boxes_.seen[0].owner, nullptr);
  EXPECT_EQ(app.Window(), nullptr);
  // Nothing was opened or written.
  EXPECT_FALSE(test::FileExists(DefaultDatabase()));
  EXPECT_FALSE(test::FileExists(IniPath()));
}

TEST_F(ApplicationTest, SecondCopyEndsQuietlyWhateverItsCommandLine) {
  auto first = Start();
  // "Beta" lacks the prefix, which alone would raise the refusal box of the test above; so the
  // running copy has to be noticed first.
  for (const char* line : {"+wv Beta", "Beta"}) {
    Application second(*qApp, SettingsFile());
    EXPECT_FALSE(second.Start(line, false)) << line;  // a message box would fail the test
  }
  // The program itself, too.
  for (const QStringList& arguments : {QStringList{"+wv", "Beta"}, QStringList{"Beta"}}) {
    std::unique_ptr<QProcess> process(Hrmain(arguments));
    ASSERT_TRUE(test::WaitUntil([&] { return process->state() == QProcess::NotRunning; }));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_EQ(process->readAllStandardOutput(), "");
  }
  EXPECT_TRUE(Records(DefaultDatabase()).empty());
  EXPECT_TRUE(platform::MainWindowExists());  // the running window stays
}

// The ICCCM state the window manager gave the window: 1 normal, 3 iconic;
// none while it has not taken the window on.
std::optional<std::uint32_t> WmState(xcb_connection_t* conn, xcb_window_t w) {
  const char name[] = "WM_STATE";
  auto* atom =
      xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, sizeof name - 1, name), nullptr);
  std::optional<std::uint32_t> state;
  if (atom) {
    auto* reply = xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, w, atom->atom, atom->atom, 0, 2), nullptr);
    // A window without the property still yields a reply, but with an empty value, and the state
    // stays unset. The length of 2 asked for counts 32-bit units; the state is the first of them.
    if (reply && xcb_get_property_value_length(reply) >= 4) {
      state = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    }
    std::free(reply);
  }
  std::free(atom);
  return state;
}

// Under a window manager too, which neither the first start nor a stored
// place may talk into showing the window; restored, it goes to its place.
TEST_F(ApplicationTest, ShowModeMinimizedStartsAsAnIcon) {
  const struct {
    bool stored;
    QPoint corner;
  } cases[] = {{false, {0, 0}}, {true, {300, 60}}};
  // The second start finds Alpha active; nothing would answer the warning.
  ASSERT_TRUE(Settings().WriteText("Options", "WarnIfActive", "NO"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    if (c.stored) {
      ASSERT_TRUE(Settings().WriteInt("Options", "X", c.corner.x()));
      ASSERT_TRUE(Settings().WriteInt("Options", "Y", c.corner.y()));
    }
    // Lives for one round only: were the first still there, the second Start would end as a second
    // copy and return false.
    Application app(*qApp, SettingsFile());
    ASSERT_TRUE(app.Start("+wv Alpha", /*showMinimized=*/true));
    MainWindow* w = app.Window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isMinimized());
    EXPECT_EQ(w->windowTitle(), "HrLog - Alpha");
    EXPECT_EQ(qApp->palette().color(QPalette::Window), QColor(192, 192, 192));
    // The rest needs an X server; elsewhere the loop still runs the second case up to here.
    if (QGuiApplication::platformName() != "xcb") continue;

    // xcb_connect never returns null; a failure shows in the error check. This connection asks the
    // X server itself, not Qt's view of the window.
    xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(conn), 0);
    const auto window = static_cast<xcb_window_t>(w->winId());
    std::optional<std::uint32_t> state;
    ASSERT_TRUE(test::WaitUntil([&] { return (state = WmState(conn, window)).has_value(); }));
    xcb_disconnect(conn);
    EXPECT_EQ(state, 3u) << "mapped as a normal window";
    w->showNormal();
    // The corner is that of the frame, decoration included, and the window manager moves it in its
    // own time, hence the wait.
    EXPECT_TRUE(test::WaitUntil([&] { return w->frameGeometry().topLeft() == c.corner; }))
        << w->frameGeometry().x() << "," << w->frameGeometry().y();
  }
}

// hrmain as the launcher meets it: started, sent commands, told to stop.
TEST_F(ApplicationTest, ProgramRunsCommandsAndStopsOnSigterm) {
  std::unique_ptr<QProcess> process(Hrmain({"+wv", "Alpha"}));
  ASSERT_TRUE(test::WaitUntil([] { return platform::MainWindowExists(); }));
  std::uint32_t result = 1;
  ASSERT_EQ(platform::SendMessage(platform::kPunchCommandMessage, "Project X", &result),
            platform::SendResult::kDelivered);
  EXPECT_EQ(result, 0u);
  ASSERT_EQ(platform::SendMessage(platform::kPunchCommandMessage, "-out", &result),
            platform::SendResult::kDelivered);
  ASSERT_EQ(platform::SendMessage(platform::kPunchCommandMessage, "-in", &result),
            platform::SendResult::kDelivered);

  ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
  ASSERT_TRUE(test::WaitUntil([&] { return process->state() == QProcess::NotRunning; }));
  // A SIGTERM left to its default action would show as CrashExit; NormalExit with code 0 means the
  // program handled it.
  EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process->exitCode(), 0);
  // Project X punches Alpha out first; -out and -in close and reopen Project X; the last Out has
  // no command behind it and is written while stopping.
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Alpha", "Out Alpha", "In Project X",
                                               "Out Project X", "In Project X", "Out Project X"}));
  const SettingsFile settings = Settings();
  EXPECT_EQ(settings.ReadText("Database", "Filename", ""), DefaultDatabase());
  EXPECT_NE(settings.ReadText("Options", "X", "missing"), "missing");
  EXPECT_NE(settings.ReadText("Options", "Y", "missing"), "missing");
  EXPECT_FALSE(platform::MainWindowExists());
  EXPECT_FALSE(test::FileExists(platform::ChannelSocketPath()));
}

}  // namespace
}  // namespace hr
