// Edit Database from the main window, end to end: the window punches out
// and turns the ready flag off, a scripted deletion in each mode leaves the
// expected records, hrreport reads the rewritten file, and hrlog -in
// punches back into the project the file now holds last.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <sstream>

#include "database/time_text.h"
#include "dialogs/ui/edit_database_dialog.h"
#include "resources/resource.h"
#include "shell_fixture.h"

namespace hr {
namespace {

using test::Lines;

// The code starts at -1 so that a run that yields no exit status cannot pass for success.
struct Finished {
  int code = -1;
  std::string out;
};

class EditDatabaseEndToEndTest : public test::ShellTest {
 protected:
  // The year is fixed at 93, and value() requires a valid date and hour, so callers pass real
  // calendar values only.
  static std::int32_t At(int month, int day, int hour) {
    return MakePunchTime(93, month, day, hour, 0, 0).value();
  }

  // A program of the system in this test's environment, run to its end
  // while the main window goes on answering.
  Finished Run(const char* program, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(WorkDir()));
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted()) << program;
    // The wait polls the process state instead of blocking in waitForFinished, because a blocked
    // event loop would leave the main window unable to respond to the program being run.
    EXPECT_TRUE(test::WaitUntil([&] { return process.state() == QProcess::NotRunning; }));
    // A crash is folded into -1, so a caller that expects code 0 also catches an abnormal end.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString()};
  }

  // The detailed report's punches as "In Alpha".
  Lines Reported() {
    const Finished report =
        Run(HR_HRREPORT_PATH, {"--db", QString::fromStdString(DefaultDatabase()), "--type",
                               "detailed", "--from", "01/01/93", "--to", "12/31/93"});
    EXPECT_EQ(report.code, 0);
    Lines punches;
    std::istringstream lines(report.out);
    // Everything before the first dashed line is heading and is skipped. Later dashed lines are
    // skipped too, since the dash test comes first.
    bool body = false;
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("-----")) {
        body = true;
      } else if (body && !line.empty()) {
        // The first two words are swapped: a line starting "Alpha In" becomes "In Alpha", the form
        // Records gives. This works only for project names without spaces.
        std::istringstream words(line);
        std::string project, kind;
        words >> project >> kind;
        punches.push_back(kind + " " + project);
      }
    }
    return punches;
  }
};

TEST_F(EditDatabaseEndToEndTest, DeletionInEachModeFromTheMainWindow) {
  // Together with the Delta session added at start-up, each case begins with four sessions. A
  // session goes or stays whole, by the day of its punch in: Beta runs from 3/1 23:00 to 3/2 1:00,
  // so the range from 3/2 keeps it, while "up to 3/1" removes it along with its punch out on 3/2.
  // A field of 0 means that the mode takes no date.
  const struct Case {
    const char* what;
    int mode;
    int field;
    const char* typed;
    bool store;
    Lines stays;
    Lines stored;
    const char* previous;  // whom hrlog -in punches into afterwards
  } cases[] = {
      {"from 3/2 to 3/7",
       res::kEditDatabaseModeRange,
       res::kEditDatabaseTo,
       "3/7/93",
       true,
       {"In Alpha", "Out Alpha", "In Beta", "Out Beta"},
       {"In Gamma", "Out Gamma", "In Delta", "Out Delta"},
       "Beta"},
      {"up to 3/1",
       res::kEditDatabaseModeUpTo,
       res::kEditDatabaseUpTo,
       "3/1/93",
       false,
       {"In Gamma", "Out Gamma", "In Delta", "Out Delta"},
       {},
       "Delta"},
      {"the last session",
       res::kEditDatabaseModeLast,
       0,
       "",
       false,
       {"In Alpha", "Out Alpha", "In Beta", "Out Beta", "In Gamma", "Out Gamma"},
       {},
       "Gamma"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TimeDatabase db;
    std::filesystem::create_directories(DataDir());
    db.SetFileName(DefaultDatabase());
    db.Records() = {{"Alpha", At(3, 1, 9), kPunchIn, ""}, {"Alpha", At(3, 1, 17), kPunchOut, ""},
                    {"Beta", At(3, 1, 23), kPunchIn, ""}, {"Beta", At(3, 2, 1), kPunchOut, ""},
                    {"Gamma", At(3, 2, 9), kPunchIn, ""}, {"Gamma", At(3, 2, 12), kPunchOut, ""}};
    ASSERT_TRUE(db.RewriteFile());
    // The first case leaves a backup behind, and the later ones check that none exists, so each
    // pass must begin without it.
    std::filesystem::remove(DataDir() + "/DEFAULT.BAK");
    auto w = Start("+wv Delta");  // punched in on 3/7/93

    // The expectations inside the callback prove nothing if the dialog never opens; this flag
    // turns that into a failure.
    bool sawDialog = false;
    // The watch must be in place before Trigger, which comes back only once the dialog has been
    // answered.
    auto watch = test::WhenModalOpens<EditDatabaseDialog>([&](EditDatabaseDialog* dialog) {
      sawDialog = true;
      // Punched out first; launcher commands are refused while it is open.
      EXPECT_EQ(Status(*w), "no project selected");
      EXPECT_FALSE(w->State().Ready());
      // True means only that the command was delivered. Its refusal shows up as the message box
      // checked after the dialog closes.
      EXPECT_TRUE(SendCommand("Alpha"));
      auto* radio = dialog->ControlAs<QRadioButton>(c.mode);
      // The click lands near the left edge because Qt accepts clicks only within the radio
      // button's own click area, which need not reach the middle of a wide widget.
      QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
      if (c.field) {
        // Key clicks add to the text already there, so the field is emptied first.
        dialog->ControlAs<QLineEdit>(c.field)->setText("");
        QTest::keyClicks(dialog->ControlAs<QLineEdit>(c.field), c.typed);
      }
      if (c.mode == res::kEditDatabaseModeRange) {
        dialog->ControlAs<QLineEdit>(res::kEditDatabaseFrom)->setText("03/02/93");
      }
      dialog->ControlAs<QCheckBox>(res::kEditDatabaseStore)->setChecked(c.store);
      dialog->ControlAs<QPushButton>(res::kIdOk)->click();
    });
    Trigger(*w, res::kCmdEditDatabase);
    ASSERT_TRUE(sawDialog);
    EXPECT_TRUE(w->State().Ready());
    // The whole list is compared, so this also proves that the deletion itself raised no message.
    EXPECT_EQ(boxes_.Lines(),
              std::vector<QString>{"Chronotallyware Warning: Warning: External command (punch "
                                   "in/out) received but not accepted."});
    boxes_.seen.clear();
    EXPECT_EQ(Records(DefaultDatabase()), c.stays);
    EXPECT_EQ(Reported(), c.stays);
    if (c.store) {
      // The backup cannot be passed to Records as it stands: eight bytes are put in front of it in
      // a copy, and the copy is read as a database.
      const std::string kept = WorkDir() + "/kept.hrd";
      test::WriteFile(
          kept, test::Hex("12 00 00 00 00 00 00 00") + test::ReadFile(DataDir() + "/DEFAULT.BAK"));
      EXPECT_EQ(Records(kept), c.stored);
    } else {
      EXPECT_FALSE(test::FileExists(DataDir() + "/DEFAULT.BAK"));
    }

    // No project is named, so the program has to take it from the last record left. In the first
    // case that is Beta, as Gamma and Delta are gone.
    const Finished hrlog = Run(HR_HRLOG_PATH, {"-in"});
    EXPECT_EQ(hrlog.code, 0);
    Lines expected = c.stays;
    expected.push_back(std::string("In ") + c.previous);
    EXPECT_EQ(Records(DefaultDatabase()), expected);
    w.reset();
  }
}

}  // namespace
}  // namespace hr
