// The Create Report dialog through the message box, file dialog and
// program start seams, against the built hrreport.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "database/clock.h"
#include "database/time_text.h"
#include "platform/process.h"
#include "report_ui_fixture.h"
#include "reports/ui/create_report_dialog.h"
#include "resources/resource.h"

namespace hr {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Reports are named relative to a scratch current directory, so what a dialog writes lands where
// the test can list it. Most tests call StoreRecords, press OK through PressOk, and compare the
// written file with what Hrreport prints for the same dates.
class CreateReportTest : public test::ReportUiTest {
 protected:
  // The old directory is read before the change, since the destructor needs it to go back. The
  // base class has already built dir_ when this body runs.
  CreateReportTest() {
    oldDir_ = fs::current_path();
    fs::current_path(Made(dir_.File("cwd")));
  }
  // This body runs before the base class destroys dir_, so the process has left the scratch
  // directory by then. Clearing the clock keeps one test's fixed date out of the next.
  ~CreateReportTest() override {
    SetClockForTesting({});
    fs::current_path(oldDir_);
  }

  // Two days of March 1994 with a session over midnight and a comment that
  // needs quoting.
  void StoreRecords() {
    // The records are in time order and pair up as in and out: 9:00:00 to 17:30:15 on the first
    // day, then 22:15 to 1:00 across midnight. The last punch-in has no punch-out, so the reports
    // also meet an open session. The project name with a comma is there for the CSV form.
    database_.Records() = {
        {"Design", At(3, 1, 9, 0, 0), kPunchIn, "Review \"1\""},
        {"Design", At(3, 1, 17, 30, 15), kPunchOut, ""},
        {"Support, phone", At(3, 1, 22, 15, 0), kPunchIn, "Night"},
        {"Support, phone", At(3, 2, 1, 0, 0), kPunchOut, ""},
        {"Design", At(3, 2, 8, 0, 0), kPunchIn, ""},
    };
    // Hrreport runs in another process and can see only the file, so the records have to be on
    // disk before a report is made. ASSERT_TRUE returns from the function it stands in, which must
    // therefore be void.
    ASSERT_TRUE(database_.RewriteFile());
    database_.FreeRecords();
  }
  // Takes the year as two digits, 94. A date that cannot be made becomes 0 instead of stopping the
  // test.
  static std::int32_t At(int month, int day, int hour, int minute, int second) {
    return MakePunchTime(94, month, day, hour, minute, second).value_or(0);
  }

  static QLineEdit* Edit(CreateReportDialog& d, int id) { return d.ControlAs<QLineEdit>(id); }
  static bool Checked(CreateReportDialog& d, int id) {
    return d.ControlAs<QAbstractButton>(id)->isChecked();
  }
  // Sets the three fields directly, without key strokes. A later click on a format rewrites the
  // name only if it is default.txt or default.csv, so for other names the order of the two does
  // not matter.
  static void Fill(CreateReportDialog& d, const char* from, const char* to,
                   const std::string& file) {
    Edit(d, res::kReportStartDate)->setText(from);
    Edit(d, res::kReportEndDate)->setText(to);
    Edit(d, res::kReportFileName)->setText(QString::fromStdString(file));
  }

  // Refused input gives ok false and stayedOpen true. A failure that comes after the dialog has
  // accepted gives ok true together with a message, so a test has to check both.
  struct Outcome {
    bool ok = false;          // closed through OK
    bool stayedOpen = false;  // still open after OK
    std::vector<QString> messages;
  };
  // Opens the dialog, lets `fill` set it up, presses OK; a dialog that
  // stays open is then cancelled.
  Outcome PressOk(const std::function<void(CreateReportDialog&)>& fill) {
    Outcome outcome;
    // The dialog is built before `fill` runs, so settings that `fill` changes come too late for
    // anything read at construction.
    CreateReportDialog dialog(nullptr, context_);
    // Run blocks in the modal loop while the second function works the dialog from inside it.
    // outcome.ok is assigned only after that loop has ended.
    WhileOpen<CreateReportDialog>([&] { outcome.ok = dialog.Run(); },
                                  [&](CreateReportDialog& d) {
                                    fill(d);
                                    Click(d, res::kIdOk);
                                    outcome.stayedOpen = d.isVisible();
                                    // Cancel ends the modal loop. Without it Run would not return
                                    // by itself, and WhileOpen would record a failure for the open
                                    // dialog.
                                    if (outcome.stayedOpen) Click(d, res::kIdCancel);
                                  });
    // Collected after Run has returned, so messages shown once OK was accepted are counted too.
    outcome.messages = boxes_.Lines();
    for (const auto& box : boxes_.seen) {
      EXPECT_EQ(box.icon, platform::MessageIcon::kExclamation) << box.text.toStdString();
      // Compared here because the dialog is still alive; its address means nothing to the caller.
      EXPECT_EQ(box.owner, &dialog) << box.text.toStdString();
    }
    // Tests call PressOk in loops, and each Outcome must hold the messages of its own run only.
    boxes_.seen.clear();
    return outcome;
  }

  // The built hrreport over the same database and settings.
  std::string Hrreport(const Strings& args) {
    // Kept outside the current directory, so this output is not mistaken for a file the dialog
    // wrote.
    const std::string outPath = dir_.File("hrreport.out");
    Strings words = {HRREPORT_PATH, "--db", database_.FileName()};
    words.insert(words.end(), args.begin(), args.end());
    // The pointers lead into the strings of `words`, which must not change from here on. execv
    // needs the null pointer at the end. All of it is built before the fork, so the child has only
    // system calls left to make.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    // The child leaves through _exit, not exit or return, so it neither runs the test program's
    // cleanup nor flushes its buffers a second time. Status 127 then fails the check in the
    // parent.
    if (pid == 0) {
      const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // Only standard output goes to the file; error text still appears with the test's own
      // output.
      if (out < 0 || ::dup2(out, 1) < 0) ::_exit(127);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    // A child killed by a signal fails here as well as one with a nonzero status. The function
    // still returns whatever was written.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return test::ReadFile(outPath);
  }

  fs::path oldDir_;
  // Stands in for the program start: `seen` lists what would have been started, and `succeed`
  // decides what the dialog is told.
  test::ProcessScript started_;
};

TEST_F(CreateReportTest, OpensWithTheDefaultsInAnyLocale) {
  // 7 March 2026 in the afternoon; Qt's locale writes dates otherwise.
  SetClockForTesting([] { return MakePunchTime(26, 3, 7, 15, 0, 0).value_or(0); });
  // German is the default only while the dialog is built, where 7 March would otherwise come out
  // with dots and the day first. It goes back to C before the checks, so later tests are not
  // affected.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  CreateReportDialog dialog(nullptr, context_);
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(dialog.windowTitle(), "Create Report");
  // The offered range runs from the first day of the clock's year to the clock's day, so 7 March
  // 2026 gives 01/01/26 and 03/07/26.
  EXPECT_EQ(Edit(dialog, res::kReportStartDate)->text(), "01/01/26");
  EXPECT_EQ(Edit(dialog, res::kReportEndDate)->text(), "03/07/26");
  EXPECT_EQ(Edit(dialog, res::kReportFileName)->text(), "default.txt");
  EXPECT_TRUE(Checked(dialog, res::kReportOverall));
  EXPECT_FALSE(Checked(dialog, res::kReportDaily));
  EXPECT_FALSE(Checked(dialog, res::kReportDetailed));
  EXPECT_TRUE(Checked(dialog, res::kReportText));
  EXPECT_FALSE(Checked(dialog, res::kReportCsv));
  EXPECT_TRUE(Checked(dialog, res::kReportViewInEditor));
}

// A name changes only when it is exactly default.txt or default.csv. The match heeds case, so
// Default.txt stays, and week.txt keeps its extension although the format is now CSV.
TEST_F(CreateReportTest, OnlyTheOfferedNameFollowsTheFormat) {
  const struct {
    const char* name;
    int format;
    const char* after;
  } cases[] = {
      {"default.txt", res::kReportCsv, "default.csv"},
      {"default.csv", res::kReportText, "default.txt"},
      {"default.txt", res::kReportText, "default.txt"},
      {"week.txt", res::kReportCsv, "week.txt"},
      {"Default.txt", res::kReportCsv, "Default.txt"},
      {"default.csv", res::kReportCsv, "default.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.format));
    CreateReportDialog dialog(nullptr, context_);
    dialog.show();
    // The other format first, so the click is a change.
    dialog
        .ControlAs<QRadioButton>(c.format == res::kReportCsv ? res::kReportText : res::kReportCsv)
        ->setChecked(true);
    // Set after the first format was chosen, so nothing that step does to the field can reach the
    // check.
    Edit(dialog, res::kReportFileName)->setText(c.name);
    Click(dialog, c.format);
    EXPECT_EQ(Edit(dialog, res::kReportFileName)->text().toStdString(), c.after);
  }
}

TEST_F(CreateReportTest, BrowseAsksForASaveNameWithTheFormatsExtension) {
  test::FileDialogScript files;
  // The script's function captures this by reference, so assigning it between clicks changes the
  // next reply. An empty optional plays a cancelled file dialog.
  std::optional<QString> answer = "/home/me/reports/week.csv";
  files.answer = [&](const platform::FileDialogRequest&) { return answer; };
  CreateReportDialog dialog(nullptr, context_);
  dialog.show();
  Click(dialog, res::kReportBrowse);
  EXPECT_EQ(Edit(dialog, res::kReportFileName)->text().toStdString(), "/home/me/reports/week.csv");
  // The chosen path is not one of the offered names, so this click leaves it alone and only
  // changes the extension of the next request.
  Click(dialog, res::kReportCsv);
  answer = std::nullopt;
  Click(dialog, res::kReportBrowse);
  EXPECT_EQ(Edit(dialog, res::kReportFileName)->text().toStdString(), "/home/me/reports/week.csv");

  ASSERT_EQ(files.seen.size(), 2u);
  EXPECT_EQ(files.seen[0].kind, platform::FileDialogRequest::Kind::kSave);
  EXPECT_EQ(files.seen[0].title, "Report File");
  EXPECT_EQ(files.seen[0].filter, "Report Files (*.txt;*.csv)|*.txt;*.csv|All Files (*.*)|*.*||");
  // The field held default.txt at this point, yet the request starts without a name.
  EXPECT_EQ(files.seen[0].initialFile, "");
  EXPECT_TRUE(files.seen[0].overwritePrompt);
  EXPECT_TRUE(files.seen[0].hideReadOnly);
  EXPECT_EQ(files.seen[0].owner, &dialog);
  EXPECT_EQ(files.seen[0].defaultExtension, "TXT");
  EXPECT_EQ(files.seen[1].defaultExtension, "CSV");
}

TEST_F(CreateReportTest, WhatCannotMakeAReportKeepsTheDialogOpenAsTyped) {
  StoreRecords();
  fs::create_directory("a folder");
  // Every case breaks one thing, so one message is expected. The last two have good dates and a
  // name, and fail only when the file is to be created: one name is a folder, the other lies in a
  // folder that does not exist and is not made.
  const struct {
    const char* from;
    const char* to;
    const char* file;
    const char* message;
  } cases[] = {
      {"13/01/94", "03/02/94", "r.txt", "Error: Invalid Start Date"},
      {"", "03/02/94", "r.txt", "Error: Invalid Start Date"},
      // Scripts' ISO dates are for hrreport; the date fields take MM/DD/YY.
      {"1994-03-01", "03/02/94", "r.txt", "Error: Invalid Start Date"},
      {"03/01/94", "3/32/9", "r.txt", "Error: Invalid End Date"},
      {"03/02/94", "03/01/94", "r.txt", "Chronotallyware: End Date is before Start Date!"},
      {"03/01/94", "03/02/94", "", "Chronotallyware: You must specify a report file name."},
      {"03/01/94", "03/02/94", "a folder", "File error: Error creating file."},
      {"03/01/94", "03/02/94", "no such folder/r.txt", "File error: Error creating file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.to + " " + c.file);
    QString from, to, file;
    bool csv = false;
    const Outcome outcome = PressOk([&](CreateReportDialog& d) {
      Fill(d, c.from, c.to, c.file);
      Click(d, res::kReportDaily);
      Click(d, res::kReportCsv);
      d.ControlAs<QCheckBox>(res::kReportViewInEditor)->setChecked(false);
      // Afterwards, while still open: everything as typed and chosen.
      QObject::connect(d.ControlAs<QAbstractButton>(res::kIdOk), &QAbstractButton::clicked, &d,
                       [&] {
                         // Qt runs slots in the order they were connected, so this one follows
                         // those already on the button, and it runs before PressOk looks at the
                         // dialog and cancels it.
                         from = Edit(d, res::kReportStartDate)->text();
                         to = Edit(d, res::kReportEndDate)->text();
                         file = Edit(d, res::kReportFileName)->text();
                         csv = Checked(d, res::kReportCsv) && Checked(d, res::kReportDaily);
                       });
    });
    EXPECT_TRUE(outcome.stayedOpen);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.messages, std::vector<QString>{c.message});
    EXPECT_EQ(from.toStdString(), c.from);
    EXPECT_EQ(to.toStdString(), c.to);
    EXPECT_EQ(file.toStdString(), c.file);
    EXPECT_TRUE(csv);
  }
  // Six of the cases name r.txt, so its absence shows that a refused dialog had not created the
  // file beforehand.
  EXPECT_FALSE(test::FileExists("r.txt"));
  EXPECT_TRUE(started_.seen.empty());
}

TEST_F(CreateReportTest, WritesTheBytesHrreportWritesForEachKindFormatAndClock) {
  StoreRecords();
  const struct {
    int kind;
    const char* type;
  } kinds[] = {{res::kReportOverall, "summary"},
               {res::kReportDaily, "daily"},
               {res::kReportDetailed, "detailed"}};
  // Two duration formats, two clocks, three kinds and two file formats make 24 comparisons. The
  // duration format reaches both programs through the settings file, while the clock goes to the
  // dialog in context_ and to hrreport as an argument.
  for (const char* timeFormat : {"0", "1"}) {
    settings_.WriteText("Options", "TimeFormat", timeFormat);
    for (bool use24Hour : {false, true}) {
      context_.use24Hour = use24Hour;
      for (const auto& kind : kinds) {
        for (bool csv : {false, true}) {
          SCOPED_TRACE(std::string(kind.type) + (csv ? " csv" : " text") + " clock " +
                       (use24Hour ? "24" : "12") + " TimeFormat " + timeFormat);
          const Outcome outcome = PressOk([&](CreateReportDialog& d) {
            Click(d, kind.kind);
            if (csv) Click(d, res::kReportCsv);
            // The same name is used every time, so each report has to replace the whole of the one
            // before; bytes left from a longer report would break the comparison.
            Fill(d, "03/01/94", "03/02/94", "out report");
            d.ControlAs<QCheckBox>(res::kReportViewInEditor)->setChecked(false);
          });
          EXPECT_TRUE(outcome.ok);
          EXPECT_FALSE(outcome.stayedOpen);
          EXPECT_TRUE(outcome.messages.empty());
          const std::string expected =
              Hrreport({"--type", kind.type, "--format", csv ? "csv" : "text", "--from", "03/01/94",
                        "--to", "03/02/94", "--clock", use24Hour ? "24" : "12"});
          // Keeps two equally empty reports from passing as equal.
          EXPECT_NE(expected.find("Design"), std::string::npos) << expected;
          EXPECT_EQ(test::ReadFile("out report"), expected);
        }
      }
    }
  }
  EXPECT_TRUE(started_.seen.empty());
}

TEST_F(CreateReportTest, TheDurationFormatIsTheOneStoredWhenTheDialogOpened) {
  StoreRecords();
  settings_.WriteText("Options", "TimeFormat", "2");  // any value but 0: decimal hours
  PressOk([&](CreateReportDialog& d) {
    // Changed while the dialog is open. Had the dialog read the setting at OK, the report would
    // show hours, minutes and seconds.
    settings_.WriteText("Options", "TimeFormat", "0");
    Fill(d, "03/01/94", "03/01/94", "r.txt");
    d.ControlAs<QCheckBox>(res::kReportViewInEditor)->setChecked(false);
  });
  // hrreport now runs with 1, which also means decimal hours, so a match shows that the dialog
  // used the 2 it opened with. No kind or format is passed, so the comparison also relies on both
  // programs having the same defaults.
  settings_.WriteText("Options", "TimeFormat", "1");
  EXPECT_EQ(test::ReadFile("r.txt"), Hrreport({"--from", "03/01/94", "--to", "03/01/94"}));
}

TEST_F(CreateReportTest, NeverWritesTheFilesTheProgramKeepsByAnyName) {
  StoreRecords();
  settings_.WriteText("Options", "TimeFormat", "0");
  projectList_.NewList(dir_.File("list.hrp"));
  ASSERT_TRUE(projectList_.SaveList());
  ASSERT_EQ(projectList_.FileName(), dir_.File("list.hrp"));
  // The contents are taken before any attempt and compared after all of them, so damage done by
  // any name would show.
  const std::string database = test::ReadFile(database_.FileName());
  const std::string settings = test::ReadFile(settings_.Path());
  const std::string list = test::ReadFile(dir_.File("list.hrp"));
  test::WriteFile(dir_.File("work.BAK"), "deleted");

  fs::create_symlink(database_.FileName(), "symbolic.txt");
  // A hard link shares no path with the database, so comparing resolved paths would miss it; the
  // files themselves have to be compared.
  fs::create_hard_link(database_.FileName(), "hard.txt");
  fs::create_symlink(settings_.Path(), "settings.txt");
  const std::string names[] = {
      database_.FileName(),
      "../cwd/../work.hrd",  // another spelling, relative to the current directory
      "symbolic.txt",
      "hard.txt",
      settings_.Path(),
      "settings.txt",
      "../config/chronotallyware/HRLOG.INI",
      dir_.File("list.hrp"),
      "../work.BAK",  // the deleted-data file of the database
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Outcome outcome =
        PressOk([&](CreateReportDialog& d) { Fill(d, "03/01/94", "03/02/94", name); });
    EXPECT_TRUE(outcome.stayedOpen);
    EXPECT_EQ(outcome.messages, std::vector<QString>{"File error: Error creating file."});
  }
  EXPECT_EQ(test::ReadFile(database_.FileName()), database);
  EXPECT_EQ(test::ReadFile(settings_.Path()), settings);
  EXPECT_EQ(test::ReadFile(dir_.File("list.hrp")), list);
  EXPECT_EQ(test::ReadFile(dir_.File("work.BAK")), "deleted");
  EXPECT_TRUE(started_.seen.empty());
}

TEST_F(CreateReportTest, AFullDiskIsReportedAndNoEditorShowsTheCutFile) {
  StoreRecords();
  // A file-size limit stands in for the full disk: writes past it fail.
  struct sigaction ignore {
  }, previous{};
  // Going past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with an error the dialog can report.
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const Outcome outcome = PressOk([&](CreateReportDialog& d) {
    Click(d, res::kReportDetailed);
    Fill(d, "03/01/94", "03/02/94", "r.txt");
    // Only the soft limit is lowered. The hard limit stays, so the process may raise it again
    // afterwards. This happens inside `fill`, after the database has been written, because the
    // limit holds for every file of the process.
    rlimit small = saved;
    small.rlim_cur = 40;
    ::setrlimit(RLIMIT_FSIZE, &small);
  });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &previous, nullptr);
  // The dialog had already accepted when the write failed, so it closes through OK and the error
  // follows as a message.
  EXPECT_TRUE(outcome.ok);
  EXPECT_FALSE(outcome.stayedOpen);
  EXPECT_EQ(outcome.messages, std::vector<QString>{"File error: Error writing report file."});
  EXPECT_TRUE(started_.seen.empty());
  // A null pointer means that no override cursor, such as an hourglass, is left behind on the
  // failure path.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CreateReportTest, TheEditorGetsTheWrittenFileAsItsOneAbsoluteArgument) {
  StoreRecords();
  const std::string work = fs::current_path().string();
  const struct {
    // Nothing is stored for an empty optional, so that case must come first: a stored editor stays
    // in the settings for the cases after it.
    std::optional<const char*> editor;
    const char* file;
    std::string program;
    // The full path keeps names such as -rf and +42 from reading as options, since the argument
    // then begins with a slash. REPORT gets no extension.
    std::string argument;
  } cases[] = {
      {std::nullopt, "default.txt", "xdg-open", work + "/default.txt"},
      {"/opt/my tools/view --wait", "week report", "/opt/my tools/view --wait",
       work + "/week report"},
      {"mousepad", "-rf", "mousepad", work + "/-rf"},
      {"mousepad", "+42", "mousepad", work + "/+42"},
      {"mousepad", "REPORT", "mousepad", work + "/REPORT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.editor) settings_.WriteText("Options", "Editor", *c.editor);
    started_.seen.clear();
    const Outcome outcome =
        PressOk([&](CreateReportDialog& d) { Fill(d, "03/01/94", "03/02/94", c.file); });
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(outcome.messages.empty());
    ASSERT_EQ(started_.seen.size(), 1u);
    // The stored text is one program name, blanks and all; "--wait" is not split off as an
    // argument.
    EXPECT_EQ(started_.seen[0].program, c.program);
    // Found as a shell finds a program, but never through one.
    EXPECT_TRUE(started_.seen[0].searchPath);
    EXPECT_EQ(started_.seen[0].arguments, Strings{c.argument});
    EXPECT_TRUE(test::FileExists(c.argument));
  }
}

TEST_F(CreateReportTest, AnEditorThatCannotStartIsReportedAfterACompleteReport) {
  StoreRecords();
  // An editor stored as empty is used as it is and does not fall back to xdg-open, as the recorded
  // program name shows.
  settings_.WriteText("Options", "Editor", "");
  started_.succeed = false;
  const Outcome outcome =
      PressOk([&](CreateReportDialog& d) { Fill(d, "03/01/94", "03/02/94", "r.txt"); });
  EXPECT_TRUE(outcome.ok);
  EXPECT_FALSE(outcome.stayedOpen);
  EXPECT_EQ(outcome.messages,
            std::vector<QString>{"Chronotallyware: Could not load report into editor"});
  ASSERT_EQ(started_.seen.size(), 1u);
  EXPECT_EQ(started_.seen[0].program, "");
  EXPECT_EQ(test::ReadFile("r.txt"), Hrreport({"--from", "03/01/94", "--to", "03/02/94"}));
}

TEST_F(CreateReportTest, AMissingProgramIsOneThatCannotStart) {
  StoreRecords();
  // The real start this time; the script puts its own back afterwards.
  platform::SetProcessStarter({});
  // No file has this name in the scratch directory, so the real start must fail and give the same
  // message as the scripted failure.
  settings_.WriteText("Options", "Editor", dir_.File("no such editor"));
  const Outcome outcome =
      PressOk([&](CreateReportDialog& d) { Fill(d, "03/01/94", "03/02/94", "r.txt"); });
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.messages,
            std::vector<QString>{"Chronotallyware: Could not load report into editor"});
}

TEST_F(CreateReportTest, AnUnreadableDatabaseLeavesTheHeadingAndClosesTheDialog) {
  // No records are stored here, and the name leads to a file that does not exist.
  database_.SetFileName(dir_.File("missing.hrd"));
  const Outcome outcome =
      PressOk([&](CreateReportDialog& d) { Fill(d, "03/01/94", "03/02/94", "r.txt"); });
  EXPECT_TRUE(outcome.ok);
  EXPECT_FALSE(outcome.stayedOpen);
  EXPECT_EQ(outcome.messages, std::vector<QString>{"File error: Error reading database file."});
  // Builds the expected text from the same dates with the heading alone, so the comparison also
  // shows that nothing follows the heading.
  ReportRequest request;
  ASSERT_EQ(SetReportDates("03/01/94", "03/02/94", request), ReportDateError::kNone);
  std::ostringstream heading;
  WriteReportHeading(request, heading);
  EXPECT_EQ(test::ReadFile("r.txt"), heading.str());
  EXPECT_TRUE(started_.seen.empty());
  // Trying to read the database must not create it.
  EXPECT_FALSE(test::FileExists(dir_.File("missing.hrd")));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CreateReportTest, CancelWritesNothingEvenAfterBrowse) {
  StoreRecords();
  test::FileDialogScript files;
  files.answer = [&](const platform::FileDialogRequest&) -> std::optional<QString> {
    return QString::fromStdString(dir_.File("cwd/chosen.txt"));
  };
  CreateReportDialog dialog(nullptr, context_);
  // Starts as true, so the false expected below can only come from Run.
  bool ok = true;
  WhileOpen<CreateReportDialog>([&] { ok = dialog.Run(); },
                                [&](CreateReportDialog& d) {
                                  Click(d, res::kReportBrowse);
                                  Click(d, res::kIdCancel);
                                });
  EXPECT_FALSE(ok);
  // An iterator equal to the end iterator means an empty directory: neither chosen.txt nor the
  // offered default.txt was created.
  EXPECT_EQ(fs::directory_iterator("."), fs::directory_iterator());
  EXPECT_TRUE(started_.seen.empty());
}

}  // namespace
}  // namespace hr
