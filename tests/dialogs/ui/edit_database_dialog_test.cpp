/*
 * Works the dialog that deletes records from a punch database and checks the files it leaves on
 * disk. The fixture writes a small database, and Open() builds the dialog over it; a test then
 * picks a mode, types dates, ticks the box for keeping the deleted records and presses OK. Results
 * are read back through a separate TimeDatabase or as raw bytes, so they show what was written and
 * not what the dialog holds in memory. The later tests cover refusals and failures, where the
 * database must stay byte for byte the same, and a damaged file, which is copied before it is
 * rewritten.
 */
#include "dialogs/ui/edit_database_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <memory>

#include "database/deletion.h"
#include "database/time_text.h"
#include "projects/dialog_context.h"
#include "qt_test_support.h"
#include "resources/resource.h"
#include "support/archive_bytes.h"
#include "support/test_support.h"

namespace hr {
namespace {

using Lines = std::vector<std::string>;
using Messages = std::vector<QString>;

// Stands in for the window that ProjectListFile needs. Messages sent to it are dropped, so they do
// not turn up in a test's list of message boxes.
class NoView : public ProjectListView {
 public:
  bool PromptForCommentChecked() const override { return false; }
  void ShowMessage(const std::string&, const std::string&, platform::MessageIcon) override {}
};

// The year is fixed at 93. The result depends on TZ, so the fixture's zone must be set before this
// is called. value() throws if the date cannot be turned into a time, which stops a test with a
// mistyped date.
std::int32_t At(int month, int day, int hour, int minute) {
  return MakePunchTime(93, month, day, hour, minute, 0).value();
}

// Leaves out times and comments: a punch-in for Alpha becomes "In Alpha". The order of the records
// is kept and compared too.
Lines Describe(const std::vector<TimeDBObject>& records) {
  Lines lines;
  for (const TimeDBObject& r : records)
    lines.push_back((r.IsPunchIn() ? "In " : "Out ") + r.project);
  return lines;
}

// The dialog over a database of six records, worked as a user would.
class EditDatabaseDialogTest : public ::testing::Test {
 protected:
  EditDatabaseDialogTest() {
    // A day-first locale must not turn 03/01 into 1 March.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Beta's work crosses midnight: in on 1 March at 23:00, out on 2 March at 1:00. This shows
    // that a pair goes by the day of its punch-in, since deleting 1 March alone takes both
    // records.
    Write({{"Alpha", At(3, 1, 9, 0), kPunchIn, ""},
           {"Alpha", At(3, 1, 17, 0), kPunchOut, ""},
           {"Beta", At(3, 1, 23, 0), kPunchIn, ""},
           {"Beta", At(3, 2, 1, 0), kPunchOut, ""},
           {"Gamma", At(3, 2, 9, 0), kPunchIn, ""},
           {"Gamma", At(3, 2, 12, 0), kPunchOut, ""}});
    database_.SetFileName(Path());
  }
  // The default locale belongs to the whole process, so it must not stay German for other tests.
  ~EditDatabaseDialogTest() override { QLocale::setDefault(QLocale::c()); }

  std::string Path() const { return dir_.File("work.hrd"); }
  std::string Deleted() const { return dir_.File("work.BAK"); }
  void Write(const std::vector<TimeDBObject>& records) {
    TimeDatabase db;
    db.SetFileName(Path());
    db.Records() = records;
    // A failed ASSERT leaves only this function. The failure is recorded, but the calling test or
    // constructor carries on.
    ASSERT_TRUE(db.RewriteFile());
  }
  // Uses a reader of its own, so database_ and the records the dialog works on are not disturbed.
  Lines Stored() const {
    TimeDatabase db;
    db.SetFileName(Path());
    EXPECT_TRUE(db.LoadRecords());
    return Describe(db.Records());
  }

  EditDatabaseDialog& Open() {
    // The old dialog has to go first. With the assignment alone, the new one would be built while
    // the old one still existed, and both work on the same database_.
    dialog_.reset();
    dialog_ = std::make_unique<EditDatabaseDialog>(nullptr, context_);
    dialog_->show();
    return *dialog_;
  }
  QString Label(int id) { return dialog_->ControlAs<QLabel>(id)->text(); }
  QLineEdit* Field(int id) { return dialog_->ControlAs<QLineEdit>(id); }
  void Type(int id, const char* text) {
    Field(id)->clear();
    QTest::keyClicks(Field(id), text);
  }
  void Choose(int id) {
    auto* radio = dialog_->ControlAs<QRadioButton>(id);
    // Aims at the round mark near the left edge, because a radio button need not react to a click
    // in the empty part of its widget.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
  }
  // A click toggles the box, so a second call unticks it again.
  void Tick() {
    QTest::mouseClick(dialog_->ControlAs<QCheckBox>(res::kEditDatabaseStore), Qt::LeftButton, {},
                      QPoint(6, 6));
  }
  void ClickOk() { dialog_->ControlAs<QPushButton>(res::kIdOk)->click(); }
  // Which of 406, 407, 410, 411, 412 are enabled, as "11001".
  std::string Enabled() {
    std::string on;
    for (int id : {res::kEditDatabaseFrom, res::kEditDatabaseTo, res::kEditDatabaseUpTo,
                   res::kEditDatabaseStore, res::kEditDatabaseStoreName}) {
      on += dialog_->Control(id)->isEnabled() ? '1' : '0';
    }
    return on;
  }

  test::ScopedEnv tz_{"TZ", "UTC0"};
  test::TempDir dir_;
  TimeDatabase database_;
  SettingsFile settings_{dir_.File("HRLOG.INI")};
  MemoryProjectBox box_;
  NoView view_;
  ProjectListFile projectList_{view_, box_, settings_};
  CommentHistory comments_{settings_};
  DialogContext context_{database_, box_, projectList_, comments_, settings_, false};
  // Declared last and so destroyed first, while the database, lists and settings it was given
  // through context_ still exist.
  std::unique_ptr<EditDatabaseDialog> dialog_;
};

TEST_F(EditDatabaseDialogTest, LongPathsLoseTheirMiddleNeverTheFileName) {
  // A folder name of 120 letters makes both paths too wide for their labels.
  const std::string folder = dir_.File(std::string(120, 'f'));
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/work.hrd";
  std::filesystem::copy_file(Path(), path);
  database_.SetFileName(path);
  Open();
  for (int id : {res::kEditDatabaseName, res::kEditDatabaseStoreName}) {
    auto* label = dialog_->ControlAs<QLabel>(id);
    const QString whole = id == res::kEditDatabaseName
                              ? QString::fromStdString(path)
                              : QString::fromStdString(folder + "/work.BAK");
    // U+2026 is the ellipsis that takes the place of the part cut out.
    EXPECT_TRUE(label->text().contains(QChar(0x2026))) << label->text().toStdString();
    // The part from the last slash on, "/work.hrd" or "/work.BAK", must survive whole.
    EXPECT_TRUE(label->text().endsWith(whole.mid(whole.lastIndexOf('/'))))
        << label->text().toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    // The full path stays within reach as the tool tip and for screen readers.
    EXPECT_EQ(label->toolTip(), whole);
    EXPECT_EQ(label->accessibleDescription(), whole);
  }
}

TEST_F(EditDatabaseDialogTest, OpensWithTheDatabaseDescribed) {
  Open();
  EXPECT_EQ(dialog_->windowTitle(), "Edit Database");
  EXPECT_EQ(Label(res::kEditDatabaseName), QString::fromStdString(Path()));
  EXPECT_EQ(Label(res::kEditDatabaseRange), "03/01/93 to 03/02/93");
  // All three fields propose the first day, so OK pressed at once deletes that day and not the
  // whole database.
  for (int id : {res::kEditDatabaseFrom, res::kEditDatabaseTo, res::kEditDatabaseUpTo}) {
    EXPECT_EQ(Field(id)->text(), "03/01/93") << id;
  }
  EXPECT_EQ(Label(res::kEditDatabaseStoreName), QString::fromStdString(Deleted()));
  EXPECT_EQ(Label(res::kEditDatabaseLastRecord), "Gamma In -> Out at 03/02/93 12:00:00p");
  EXPECT_TRUE(dialog_->ControlAs<QRadioButton>(res::kEditDatabaseModeRange)->isChecked());
  EXPECT_FALSE(dialog_->ControlAs<QCheckBox>(res::kEditDatabaseStore)->isChecked());
  // The survey exists while the dialog is open and must be gone once it has ended, whether by OK
  // or by cancel.
  EXPECT_NE(database_.Survey(), nullptr);

  // The proposed days delete the first day, not a day of the locale's reading.
  ClickOk();
  EXPECT_EQ(dialog_->result(), res::kIdOk);
  // The range 03/01/93 to 03/01/93 takes Alpha and the whole Beta pair; only Gamma began on the
  // second day.
  EXPECT_EQ(Stored(), (Lines{"In Gamma", "Out Gamma"}));
  EXPECT_EQ(database_.Survey(), nullptr);
}

TEST_F(EditDatabaseDialogTest, EachModeEnablesItsFieldsAndKeepsTheTexts) {
  Open();
  // The range mode is the one set at opening: both range dates and the two store controls are on,
  // and the up-to date is off.
  EXPECT_EQ(Enabled(), "11011");
  Type(res::kEditDatabaseFrom, "2/2/93");
  // Ends on the range mode again, to show that its fields come back on with the typed text still
  // there.
  const struct {
    int mode;
    const char* enabled;
  } steps[] = {{res::kEditDatabaseModeUpTo, "00111"},
               {res::kEditDatabaseModeLast, "00000"},
               {res::kEditDatabaseModeRange, "11011"}};
  for (const auto& step : steps) {
    Choose(step.mode);
    EXPECT_EQ(Enabled(), step.enabled) << step.mode;
    EXPECT_EQ(Field(res::kEditDatabaseFrom)->text(), "2/2/93");
  }
}

TEST_F(EditDatabaseDialogTest, RecordsOutOfTimeOrderShowTheirSmallestAndLargestDay) {
  // The smallest day is in the third record and the largest in the second. Taking the first and
  // last records instead would give 03/05/93 to 03/06/93.
  Write({{"A", At(3, 5, 9, 0), kPunchIn, ""},
         {"A", At(3, 9, 9, 0), kPunchOut, ""},
         {"B", At(2, 7, 9, 0), kPunchIn, ""},
         {"B", At(3, 6, 9, 0), kPunchOut, ""}});
  Open();
  EXPECT_EQ(Label(res::kEditDatabaseRange), "02/07/93 to 03/09/93");
  EXPECT_EQ(Field(res::kEditDatabaseUpTo)->text(), "02/07/93");
}

TEST_F(EditDatabaseDialogTest, OkInEachModeDeletesWhatItSays) {
  // `stays` is what the database holds afterwards and `stored` what the file of deleted records
  // holds; an empty `stored` means that no such file may exist. In the second case the range runs
  // from 3/2/93 back to the proposed 03/01/93, so it covers no day: OK is accepted and nothing is
  // deleted.
  const struct Case {
    int mode;
    int field;
    const char* typed;
    bool store;
    Lines stays;
    Lines stored;
  } cases[] = {
      {res::kEditDatabaseModeRange,
       res::kEditDatabaseTo,
       "3/2/93",
       true,
       {},
       {"In Alpha", "Out Alpha", "In Beta", "Out Beta", "In Gamma", "Out Gamma"}},
      {res::kEditDatabaseModeRange,
       res::kEditDatabaseFrom,
       "3/2/93",
       false,
       {"In Alpha", "Out Alpha", "In Beta", "Out Beta", "In Gamma", "Out Gamma"},
       {}},
      {res::kEditDatabaseModeUpTo,
       res::kEditDatabaseUpTo,
       "03/01/93",
       true,
       {"In Gamma", "Out Gamma"},
       {"In Alpha", "Out Alpha", "In Beta", "Out Beta"}},
      // The box stays ticked but is off in this mode: nothing is stored.
      {res::kEditDatabaseModeLast,
       res::kEditDatabaseUpTo,
       "garbage",
       true,
       {"In Alpha", "Out Alpha", "In Beta", "Out Beta"},
       {}},
  };
  // Each case deletes from the file, so its bytes are kept to give the next case the same start.
  const std::string original = test::ReadFile(Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    test::WriteFile(Path(), original);
    // A file left by an earlier case would hide whether this one stored anything. Removing a file
    // that is not there is no error.
    std::filesystem::remove(Deleted());
    Open();
    // Must come before the mode is chosen: the last-record mode disables the box, and a click
    // would then not tick it.
    if (c.store) Tick();
    Choose(c.mode);
    if (c.field) Type(c.field, c.typed);
    ClickOk();
    EXPECT_EQ(dialog_->result(), res::kIdOk);
    EXPECT_EQ(Stored(), c.stays);
    if (c.stored.empty()) {
      EXPECT_FALSE(test::FileExists(Deleted()));
    } else {
      TimeDatabase readBack;
      readBack.SetFileName(dir_.File("readback"));
      // The deleted records are stored without what LoadRecords() expects at the start of a
      // database, so eight bytes are put in front and the result is read as one.
      test::WriteFile(readBack.FileName(),
                      test::Hex("12 00 00 00 00 00 00 00") + test::ReadFile(Deleted()));
      ASSERT_TRUE(readBack.LoadRecords());
      EXPECT_EQ(Describe(readBack.Records()), c.stored);
    }
  }
}

TEST_F(EditDatabaseDialogTest, InvalidDatesAreToldAndDeleteNothing) {
  const std::string before = test::ReadFile(Path());
  test::MessageBoxScript boxes;
  Open();
  // Both dates are bad here, yet only the start is reported: the checks stop at the first failure.
  // The year must have two digits, so 1993 is refused.
  Type(res::kEditDatabaseFrom, "3/1/1993");
  Type(res::kEditDatabaseTo, "13/1/93");
  ClickOk();
  // With the start put right, the check gets as far as month 13 in the end date.
  Type(res::kEditDatabaseFrom, "3/1/93");
  ClickOk();
  Choose(res::kEditDatabaseModeUpTo);
  Type(res::kEditDatabaseUpTo, "3/0/93");
  ClickOk();
  EXPECT_EQ(boxes.Lines(), (Messages{"Error: Invalid Start Date", "Error: Invalid End Date",
                                     "Error: Invalid Date"}));
  for (const auto& box : boxes.seen) {
    EXPECT_EQ(box.icon, platform::MessageIcon::kExclamation);
    EXPECT_EQ(box.owner, dialog_.get());
  }
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_EQ(test::ReadFile(Path()), before);
}

TEST_F(EditDatabaseDialogTest, CancelLeavesTheFileUntouched) {
  const std::string before = test::ReadFile(Path());
  // The lambdas capture by reference, so each acts on the dialog that Open() has just put in
  // dialog_.
  const std::function<void()> closers[] = {
      [&] { dialog_->ControlAs<QPushButton>(res::kIdCancel)->click(); },
      [&] { QTest::keyClick(dialog_.get(), Qt::Key_Escape); },
      [&] { dialog_->close(); },
  };
  for (const auto& close : closers) {
    Open();
    // This mode needs no date, so OK would have deleted Gamma's pair at once; only cancelling
    // keeps it.
    Choose(res::kEditDatabaseModeLast);
    close();
    EXPECT_EQ(dialog_->result(), res::kIdCancel);
    EXPECT_EQ(database_.Survey(), nullptr);
  }
  EXPECT_EQ(test::ReadFile(Path()), before);
  EXPECT_FALSE(test::FileExists(Deleted()));
}

TEST_F(EditDatabaseDialogTest, EmptyDatabaseIsToldAndTheDialogNeverOpens) {
  Write({});
  test::MessageBoxScript boxes;
  // Built here and not by Open(), which would call show() on it. Run() has to return by itself, as
  // nothing here would close the window.
  EditDatabaseDialog dialog(nullptr, context_);
  EXPECT_TRUE(dialog.Empty());
  EXPECT_EQ(dialog.Run(), res::kIdCancel);
  EXPECT_EQ(boxes.Lines(), Messages{"Edit Database: Database is empty."});
  EXPECT_EQ(boxes.seen.at(0).icon, platform::MessageIcon::kInformation);
  EXPECT_EQ(database_.Survey(), nullptr);
}

TEST_F(EditDatabaseDialogTest, RecordsThatCannotBeLoadedAreNeitherDeletedNorRewritten) {
  // No file has this name, so the dialog opens with placeholder texts, and the failure is told
  // only when OK is pressed.
  database_.SetFileName(dir_.File("missing.hrd"));
  test::MessageBoxScript boxes;
  Open();
  EXPECT_EQ(Label(res::kEditDatabaseName), "(no DB loaded)");
  EXPECT_EQ(Label(res::kEditDatabaseRange), "(no dates in database)");
  EXPECT_EQ(Label(res::kEditDatabaseLastRecord), "(no records)");
  ClickOk();
  EXPECT_EQ(boxes.Lines(), Messages{"Error: Cannot Load Database."});
  // Unlike a wrong date, this cannot be put right in the dialog, so it closes and counts as
  // cancelled.
  EXPECT_EQ(dialog_->result(), res::kIdCancel);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_FALSE(test::FileExists(dir_.File("missing.hrd")));
}

TEST_F(EditDatabaseDialogTest, DeletedDataFileThatCannotBeOpenedKeepsTheDialogOpen) {
  // A directory with the name of the store file makes opening that file fail.
  std::filesystem::create_directory(Deleted());
  const std::string before = test::ReadFile(Path());
  test::MessageBoxScript boxes;
  Open();
  Tick();
  ClickOk();
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].caption, "File error");
  EXPECT_TRUE(boxes.seen[0].text.contains(QString::fromStdString(Deleted())))
      << boxes.seen[0].text.toStdString();
  EXPECT_TRUE(dialog_->isVisible());
  // The database must not be rewritten until the store file is open, or the deleted records would
  // be lost.
  EXPECT_EQ(test::ReadFile(Path()), before);

  // Unticked, the same OK deletes without keeping anything.
  Tick();
  ClickOk();
  EXPECT_EQ(dialog_->result(), res::kIdOk);
  EXPECT_EQ(Stored(), (Lines{"In Gamma", "Out Gamma"}));
}

TEST_F(EditDatabaseDialogTest, FailedRewriteIsToldAndArchivesNothing) {
  test::MessageBoxScript boxes;
  Open();
  // Another program punches after the dialog loaded the records.
  TimeDatabase other;
  other.SetFileName(Path());
  // The file now holds a record the dialog has not loaded. Writing back its own list would wipe
  // out Delta's punch, so the rewrite has to fail.
  ASSERT_TRUE(other.AppendRecord({"Delta", At(3, 3, 9, 0), kPunchIn, ""}, false));
  // Read after the append, so the comparisons below also prove that Delta's record survives.
  const std::string before = test::ReadFile(Path());
  Tick();
  ClickOk();
  EXPECT_EQ(boxes.Lines(), Messages{"File error: Error storing data."});
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_EQ(test::ReadFile(Path()), before);
  // The box was ticked, but records that are still in the database must not appear among the
  // deleted ones.
  EXPECT_FALSE(test::FileExists(Deleted()));
  QTest::keyClick(dialog_.get(), Qt::Key_Escape);
  EXPECT_EQ(test::ReadFile(Path()), before);
}

TEST_F(EditDatabaseDialogTest, DamagedDatabaseIsRewrittenWithTheOriginalKeptBeside) {
  // Unreadable bytes between two batches: the reader skips to the next one.
  const std::string damaged = test::DbHeader() + test::Punch("Alpha", At(3, 1, 9, 0), 1) +
                              test::NextRecord("Alpha", At(3, 1, 17, 0), 0) + "\x07\x07\x07" +
                              test::Punch("Gamma", At(3, 2, 9, 0), 1) +
                              test::Punch("Gamma", At(3, 2, 12, 0), 0);
  test::WriteFile(Path(), damaged);
  test::MessageBoxScript boxes;
  Open();
  // Takes away Gamma's pair, which lies after the unreadable bytes, so the reader must have got
  // past them.
  Choose(res::kEditDatabaseModeLast);
  ClickOk();
  EXPECT_EQ(dialog_->result(), res::kIdOk);
  EXPECT_EQ(Stored(), (Lines{"In Alpha", "Out Alpha"}));
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].caption, "Edit Database");
  EXPECT_EQ(boxes.seen[0].icon, platform::MessageIcon::kInformation);
  // The message names the copy, which holds the file as it was.
  std::string kept;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
    // Only the start of the copy's name is relied on. The dot at the end keeps work.hrd itself
    // from matching.
    if (entry.path().filename().string().starts_with("work.hrd.")) kept = entry.path().string();
  }
  ASSERT_FALSE(kept.empty());
  EXPECT_TRUE(boxes.seen[0].text.contains(QString::fromStdString(kept)))
      << boxes.seen[0].text.toStdString();
  // Compared as hex, so that a failure prints the unprintable bytes legibly.
  EXPECT_EQ(test::ToHex(test::ReadFile(kept)), test::ToHex(damaged));
}

}  // namespace
}  // namespace hr
