// The Create Report dialog's later kinds, HTML, rounding and targets,
// against the built hrreport.
#include <sys/wait.h>
#include <unistd.h>

#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>
#include <string>
#include <vector>

#include "database/clock.h"
#include "database/time_text.h"
#include "platform/process.h"
#include "platform/qt/list_controls.h"
#include "report_ui_fixture.h"
#include "reports/ui/create_report_dialog.h"
#include "reports/ui/targets_dialog.h"
#include "resources/resource.h"

namespace hr {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Presses OK in the report and target dialogs and checks what they leave behind: report files,
// stored settings, message boxes and started programs. The constructor stores two sessions, one of
// 2:07 and one of 0:52, neither a multiple of 6, 15 or 30 minutes, so that rounding can show.
// Report tests go through PressOk, whose callback sets the controls and ends with Fill; the file
// written is then compared with what Hrreport returns for matching arguments. Relative file names
// work because the current directory is a scratch one for the life of each test.
class CreateReportLaterTest : public test::ReportUiTest {
 protected:
  CreateReportLaterTest() {
    oldDir_ = fs::current_path();
    fs::current_path(Made(dir_.File("cwd")));
    const auto at = [](int day, int hour, int minute) {
      return MakePunchTime(26, 11, day, hour, minute, 0).value_or(0);
    };
    database_.Records() = {
        {"Acme/Website", at(2, 9, 0), kPunchIn, ""},
        {"Acme/Website", at(2, 11, 7), kPunchOut, ""},
        {"Acme/Support", at(3, 13, 0), kPunchIn, ""},
        {"Acme/Support", at(3, 13, 52), kPunchOut, ""},
    };
    // The records must reach the disk, since hrreport reads them from another process by file
    // name.
    EXPECT_TRUE(database_.RewriteFile());
    database_.FreeRecords();
  }
  // Runs before the base class destroys dir_, so the process has left the scratch directory by
  // then.
  ~CreateReportLaterTest() override { fs::current_path(oldDir_); }

  // Opens the dialog, lets `fill` set it up and presses OK.
  std::vector<QString> PressOk(const std::function<void(CreateReportDialog&)>& fill) {
    CreateReportDialog dialog(nullptr, context_);
    WhileOpen<CreateReportDialog>([&] { dialog.Run(); },
                                  [&](CreateReportDialog& d) {
                                    fill(d);
                                    Click(d, res::kIdOk);
                                  });
    // Copied before clearing, so that a test calling this in a loop gets each run's messages
    // apart.
    std::vector<QString> lines = boxes_.Lines();
    boxes_.seen.clear();
    return lines;
  }

  // Monday to Sunday, the same range that Hrreport passes as --from and --to; the two must change
  // together.
  static void Fill(CreateReportDialog& d, const char* file) {
    d.ControlAs<QLineEdit>(res::kReportStartDate)->setText("11/02/26");
    d.ControlAs<QLineEdit>(res::kReportEndDate)->setText("11/08/26");
    d.ControlAs<QLineEdit>(res::kReportFileName)->setText(file);
  }

  // The built hrreport's standard output over the same database.
  std::string Hrreport(Strings args) {
    const std::string outPath = dir_.File("hrreport.out");
    args.insert(args.begin(), {HRREPORT_PATH, "--db", database_.FileName(), "--from", "11/02/26",
                               "--to", "11/08/26", "--clock", "12"});
    args.push_back("--output=" + outPath);
    const pid_t pid = ::fork();
    // The argv pointers lead into args, which this function owns, and the list needs its closing
    // null. If execv fails, _exit ends the child at once with 127, without running the test
    // program's own cleanup, and the parent's status check reports it.
    if (pid == 0) {
      std::vector<char*> argv;
      for (std::string& word : args) argv.push_back(word.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return test::ReadFile(outPath);
  }

  fs::path oldDir_;
  test::ProcessScript started_;
};

TEST_F(CreateReportLaterTest, NewKindsFormatsAndRoundingWriteHrreportsBytes) {
  // Each row gives one choice twice: as control ids and list indexes for the dialog, and as
  // arguments for hrreport. Round index 2 goes with --round=15 and mode index 1 with up; index 0
  // in both lists goes with leaving the argument out.
  const struct {
    int kind, format, round, mode;
    Strings args;
  } cases[] = {
      {res::kReportWeek, res::kReportText, 2, 1, {"--type=week", "--round=15", "--round-mode=up"}},
      {res::kReportWeek, res::kReportHtml, 0, 0, {"--type=week", "--format=html"}},
      {res::kReportOverall,
       res::kReportCsv,
       3,
       2,
       {"--type=summary", "--format=csv", "--round=30", "--round-mode=down"}},
      {res::kReportBalance, res::kReportText, 0, 0, {"--type=balance"}},
      {res::kReportDaily, res::kReportHtml, 1, 0, {"--type=daily", "--format=html", "--round=6"}},
  };
  settings_.WriteText("Options", "DailyTarget", "8:00");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + std::to_string(c.format));
    const std::vector<QString> messages = PressOk([&](CreateReportDialog& d) {
      Click(d, c.kind);
      Click(d, c.format);
      d.ControlAs<platform::DropDownBox>(res::kReportRound)->setCurrentIndex(c.round);
      d.ControlAs<platform::DropDownBox>(res::kReportRoundMode)->setCurrentIndex(c.mode);
      // All cases write to this one name, so each run must replace the file without asking. It is
      // read back under exactly this name, space included and no extension added.
      Fill(d, "out report");
      d.ControlAs<QAbstractButton>(res::kReportViewInEditor)->setChecked(false);
    });
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(test::ReadFile("out report"), Hrreport(c.args));
  }
  // The last rounding chosen is stored and offered again.
  EXPECT_EQ(Ini("RoundMinutes"), "6");
  EXPECT_EQ(Ini("RoundMode"), "nearest");
  // A new dialog that is never run: its controls must already hold the stored choice once
  // constructed.
  CreateReportDialog again(nullptr, context_);
  EXPECT_EQ(again.ControlAs<platform::DropDownBox>(res::kReportRound)->currentText(), "6 minutes");
}

TEST_F(CreateReportLaterTest, APageOpensInTheBrowserWithItsAbsolutePath) {
  // An editor is configured, so the test can tell that a page goes to xdg-open instead.
  settings_.WriteText("Options", "Editor", "mousepad");
  const std::vector<QString> messages = PressOk([&](CreateReportDialog& d) {
    Click(d, res::kReportHtml);
    // Read before Fill overwrites the field, so this is the name the dialog put there itself.
    EXPECT_EQ(d.ControlAs<QLineEdit>(res::kReportFileName)->text(), "default.html");
    Fill(d, "default.html");
  });
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(started_.seen.size(), 1u);
  EXPECT_EQ(started_.seen[0].program, "xdg-open");
  EXPECT_TRUE(started_.seen[0].searchPath);
  EXPECT_EQ(started_.seen[0].arguments, Strings{fs::current_path().string() + "/default.html"});
  // Nothing in the rounding changed: nothing of it is written.
  EXPECT_EQ(Ini("RoundMinutes"), "(missing)");
}

TEST_F(CreateReportLaterTest, TargetsAreStoredAsTypedOrRefused) {
  // Stored without minutes, to show that the field displays 0:00 and that OK writes it back in
  // that form.
  settings_.WriteText("Options", "TargetSunday", "0");
  TargetsDialog dialog(nullptr, settings_);
  // Day fields are numbered from Sunday: + 0 is Sunday, + 5 is Friday.
  EXPECT_EQ(dialog.ControlAs<QLineEdit>(res::kTargetDay + 0)->text(), "0:00");
  EXPECT_EQ(dialog.ControlAs<QLineEdit>(res::kTargetDaily)->text(), "");
  WhileOpen<TargetsDialog>(
      [&] { dialog.Run(); },
      [&](TargetsDialog& d) {
        d.ControlAs<QLineEdit>(res::kTargetDaily)->setText("8");
        // One digit of minutes is refused, while the bare 8 above passes as whole hours and is
        // stored as 8:00.
        d.ControlAs<QLineEdit>(res::kTargetDay + 5)->setText("6:3");
        Click(d, res::kIdOk);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(boxes_.Lines(), std::vector<QString>{"Chronotallyware: Enter the hours as H:MM, "
                                                       "such as 8:00."});
        // Correcting the refused field is enough; the daily 8 typed earlier is still there for the
        // second OK.
        d.ControlAs<QLineEdit>(res::kTargetDay + 5)->setText("6:30");
        d.ControlAs<QLineEdit>(res::kTargetWeekly)->setText(" 38:00 ");
        Click(d, res::kIdOk);
      });
  EXPECT_EQ(Ini("DailyTarget"), "8:00");
  EXPECT_EQ(Ini("WeeklyTarget"), "38:00");
  EXPECT_EQ(Ini("TargetFriday"), "6:30");
  EXPECT_EQ(Ini("TargetSunday"), "0:00");
  // An empty field is written as an empty value; a key that was not written would read
  // "(missing)".
  EXPECT_EQ(Ini("TargetMonday"), "");
}

}  // namespace
}  // namespace hr
