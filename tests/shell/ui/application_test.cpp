/*
 * Starts the program in two ways: as an Application object inside the test process and as a real
 * hrmain process. The in-process tests look at the refusal message, the minimized window and the
 * absence of side effects. The process tests go through the platform channel and then read the
 * exit status, the database and the settings the program left behind.
 */
#include "shell/ui/application.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "platform/channel.h"
#include "shell/ui/main_window.h"
#include "shell_fixture.h"

namespace hr {
namespace {

using test::Lines;

class ApplicationTest : public test::ShellTest {
 protected:
  // The caller owns the returned process. The child gets the test's configuration and runtime
  // directories, so its settings can be read here and both processes can find each other's window.
  // UTC keeps recorded times independent of the machine's zone.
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
    // An ASSERT would not compile here, since it returns without a value from a function that must
    // return a pointer.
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
            "Do not execute $HRMAIN.EXE directly.  To run Chronotallyware,\nrun HRLOG.EXE.");
  EXPECT_EQ(boxes_.seen[0].icon, platform::MessageIcon::kNone);
  EXPECT_EQ(boxes_.seen[0].owner, nullptr);
  EXPECT_EQ(app.Window(), nullptr);
  // Nothing was opened or written.
  EXPECT_FALSE(test::FileExists(DefaultDatabase()));
  EXPECT_FALSE(test::FileExists(IniPath()));
}

TEST_F(ApplicationTest, SecondCopyEndsQuietlyWhateverItsCommandLine) {
  // This window stays open for the whole test; it is what both the objects and the child processes
  // below run into.
  auto first = Start();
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
  // The project named on the second copy's command line is not handed on to the running window
  // either.
  EXPECT_TRUE(Records(DefaultDatabase()).empty());
  EXPECT_TRUE(platform::MainWindowExists());  // the running window stays
}

TEST_F(ApplicationTest, ShowModeMinimizedStartsAsAnIcon) {
  Application app(*qApp, SettingsFile());
  ASSERT_TRUE(app.Start("+wv Alpha", /*showMinimized=*/true));
  ASSERT_NE(app.Window(), nullptr);
  EXPECT_TRUE(app.Window()->isMinimized());
  EXPECT_EQ(app.Window()->windowTitle(), "HrLog - Alpha");
  EXPECT_EQ(qApp->palette().color(QPalette::Window), QColor(192, 192, 192));
}

// hrmain as the launcher meets it: started, sent commands, told to stop.
TEST_F(ApplicationTest, ProgramRunsCommandsAndStopsOnSigterm) {
  std::unique_ptr<QProcess> process(Hrmain({"+wv", "Alpha"}));
  // Messages need a receiver, so nothing is sent until the child's window exists.
  ASSERT_TRUE(test::WaitUntil([] { return platform::MainWindowExists(); }));
  // Starts at 1 so that the 0 expected below must have been written by the delivery.
  std::uint32_t result = 1;
  ASSERT_EQ(platform::SendMessage(platform::kPunchCommandMessage, "Project X", &result),
            platform::SendResult::kDelivered);
  EXPECT_EQ(result, 0u);
  // Neither switch names a project: "-out" closes Project X, and "-in" opens the same project
  // again.
  ASSERT_EQ(platform::SendMessage(platform::kPunchCommandMessage, "-out", &result),
            platform::SendResult::kDelivered);
  ASSERT_EQ(platform::SendMessage(platform::kPunchCommandMessage, "-in", &result),
            platform::SendResult::kDelivered);

  ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
  ASSERT_TRUE(test::WaitUntil([&] { return process->state() == QProcess::NotRunning; }));
  EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process->exitCode(), 0);
  // Alpha comes from the command line and is closed by the switch to Project X. The last punch out
  // has no command behind it: it is written as SIGTERM ends the program.
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Alpha", "Out Alpha", "In Project X",
                                               "Out Project X", "In Project X", "Out Project X"}));
  const SettingsFile settings = Settings();
  EXPECT_EQ(settings.ReadText("Database", "Filename", ""), DefaultDatabase());
  // The fallback text comes back only if the key is absent, so these two lines check presence and
  // not a value.
  EXPECT_NE(settings.ReadText("Options", "X", "missing"), "missing");
  EXPECT_NE(settings.ReadText("Options", "Y", "missing"), "missing");
  EXPECT_FALSE(platform::MainWindowExists());
  EXPECT_FALSE(test::FileExists(platform::ChannelSocketPath()));
}

}  // namespace
}  // namespace hr
