// The Reports menu of the main window: its three commands open their
// dialogs, and only Create Report holds off commands from outside.
#include <QDialog>

#include "resources/resource.h"
#include "shell_fixture.h"

namespace hr::test {
namespace {

using MainWindowReportsTest = ShellTest;

TEST_F(MainWindowReportsTest, OnlyCreateReportTurnsTheReadyFlagOff) {
  auto w = Start("+wv");
  const struct {
    int command;
    const char* caption;
    bool readyWhileOpen;
  } cases[] = {
      {res::kCmdCreateReports, "Create Report", false},
      {res::kCmdSelectEditor, "Select Editor", true},
      {res::kCmdTimeFormat, "Report Time Format", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    QString caption;
    // Starts as the opposite of what the case expects, so a dialog that does not open fails the
    // check below instead of passing by luck.
    bool ready = !c.readyWhileOpen;
    bool sent = false;
    auto watch = WhenModalOpens<QDialog>([&](QDialog* dialog) {
      caption = dialog->windowTitle();
      ready = w->State().Ready();
      sent = SendCommand("Alpha");
      dialog->reject();
    });
    // Returns once the watcher has rejected the dialog, so the values taken inside it are complete
    // from here on.
    Trigger(*w, c.command);
    EXPECT_EQ(caption.toStdString(), c.caption);
    EXPECT_EQ(ready, c.readyWhileOpen);
    EXPECT_TRUE(sent);
    EXPECT_TRUE(w->State().Ready());
    if (c.readyWhileOpen) {
      EXPECT_TRUE(boxes_.seen.empty());
      EXPECT_EQ(Records(DefaultDatabase()).back(), "In Alpha");
    } else {
      EXPECT_EQ(boxes_.Lines(),
                std::vector<QString>{"Chronotallyware Warning: Warning: External command (punch "
                                     "in/out) received but not accepted."});
      // Holds because the refused case runs first: the later ones leave their punches in this same
      // database.
      EXPECT_TRUE(Records(DefaultDatabase()).empty());
    }
    boxes_.seen.clear();
    // Without this punch out the next case would find In Alpha already standing as the last
    // record, and its check of that record would prove nothing.
    ASSERT_TRUE(SendCommand("-out"));
  }
  // Cancel wrote nothing: no report, no setting.
  EXPECT_FALSE(FileExists(WorkDir() + "/default.txt"));
  EXPECT_EQ(Settings().ReadText("Options", "Editor", "(none)"), "(none)");
  EXPECT_EQ(Settings().ReadText("Options", "TimeFormat", "(none)"), "(none)");
}

}  // namespace
}  // namespace hr::test
