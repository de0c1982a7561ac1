/*
 * Checks the two dialogs that record a punch at an earlier time, one for punching out and one for
 * punching in. Each fixture builds its dialog, lets a callback fill in the fields and press the
 * buttons while the modal loop runs, and returns whether a punch was made. The tests then compare
 * the message boxes shown, in order, the records in the database file, and the session held in
 * memory. A refused entry leaves the dialog open, so one callback can go through several errors
 * before it ends with a valid entry or a cancel.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "dialog_world.h"
#include "dialogs/ui/punch_in_earlier_dialog.h"
#include "dialogs/ui/punch_out_earlier_dialog.h"
#include "projects/ui/comment_dialog.h"
#include "resources/resource.h"

namespace hr {
namespace {

using Lines = std::vector<std::string>;
using Shown = std::vector<QString>;

QString LabelText(const platform::TemplateDialog& d, int id) {
  return d.ControlAs<QLabel>(id)->text();
}
QString FieldText(const platform::TemplateDialog& d, int id) {
  return d.ControlAs<QLineEdit>(id)->text();
}
void Type(platform::TemplateDialog& d, int id, const char* text) {
  auto* field = d.ControlAs<QLineEdit>(id);
  // Without this the typed text would join the default already in the field; the keys are then
  // sent one by one, as from a keyboard.
  field->clear();
  QTest::keyClicks(field, text);
}
void Press(platform::TemplateDialog& d, int id) { d.ControlAs<QPushButton>(id)->click(); }

// Suffix that Records() puts behind each punch, so a time of 0 reads "@0".
std::string Stamp(std::int32_t time) { return "@" + std::to_string(time); }

class PunchOutEarlierTest : public test::DialogWorld {
 protected:
  PunchOutEarlierTest() {
    // The session starts twelve seconds past the minute, so that a typed time, which has no
    // seconds, can fall in the same minute and still be too early.
    At(kNine + 12, [](TimeDatabase& db) { db.PunchIn("Alpha", ""); });
  }
  // Runs the dialog, handing it to `user` once it is open.
  bool Run(std::function<void(PunchOutEarlierDialog*)> user) {
    DialogContext context = Context();
    PunchOutEarlierDialog dialog(nullptr, context);
    auto watch = test::WhenModalOpens<PunchOutEarlierDialog>(std::move(user));
    return dialog.Run();
  }
};

TEST_F(PunchOutEarlierTest, ShowsTheSessionAndChecksEveryTimeInOrder) {
  const bool punched = Run([this](PunchOutEarlierDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Punch Out Earlier");
    EXPECT_EQ(LabelText(*d, res::kPunchOutProject), "Current Project: Alpha");
    EXPECT_EQ(LabelText(*d, res::kPunchOutPunchedIn), "Punched In At: 03/08/93 9:00:12a");
    EXPECT_EQ(FieldText(*d, res::kPunchOutDate), "03/08/93");
    EXPECT_EQ(FieldText(*d, res::kPunchOutTime), "12:00p");
    // Both fields are wrong here, a year of four digits and an hour of 25, so the first box shows
    // which one is checked first.
    Type(*d, res::kPunchOutDate, "3/8/1993");
    Type(*d, res::kPunchOutTime, "25:00");
    Press(*d, res::kIdOk);  // the date is reported before the time is looked at
    Type(*d, res::kPunchOutDate, "3/8/93");
    Press(*d, res::kIdOk);
    Type(*d, res::kPunchOutTime, "9:00a");  // before the punch-in second 12
    Press(*d, res::kIdOk);
    Type(*d, res::kPunchOutTime, "12:01p");
    Press(*d, res::kIdOk);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(Records(), (Lines{"In Alpha" + Stamp(kNine + 12)}));  // nothing written yet
    Type(*d, res::kPunchOutTime, "12:00p");                         // the present minute, second 0
    Press(*d, res::kIdOk);
  });
  EXPECT_TRUE(punched);
  EXPECT_EQ(boxes_.Lines(), (Shown{
                                "Error: Invalid Date.",
                                "Error: Invalid Time.",
                                "Chronotallyware: Punch out time cannot be before punch in time!",
                                "Chronotallyware: Cannot set punch out time after current time!",
                            }));
  for (const auto& box : boxes_.seen) {
    EXPECT_EQ(box.icon, platform::MessageIcon::kExclamation);
    EXPECT_EQ(box.buttons, platform::MessageButtons::kOk);
  }
  // The Out is stored at 12:00:00, twelve seconds before the present time, since the typed minute
  // counts from its second 0.
  EXPECT_EQ(Records(), (Lines{"In Alpha" + Stamp(kNine + 12), "Out Alpha" + Stamp(kNow - 12)}));
  EXPECT_FALSE(database_.PunchedIn());
}

TEST_F(PunchOutEarlierTest, CancelAndEscapeWriteNothing) {
  EXPECT_FALSE(Run([](PunchOutEarlierDialog* d) { Press(*d, res::kIdCancel); }));
  EXPECT_FALSE(Run([](PunchOutEarlierDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }));
  EXPECT_EQ(Records().size(), 1u);
  EXPECT_TRUE(database_.PunchedIn());
}

TEST_F(PunchOutEarlierTest, SessionWhosePunchInIsGoneFromTheFile) {
  // The file emptied meanwhile: the project in memory, no time to show.
  TimeDatabase other;
  // A second database object recreates the file, so `database_` keeps its open session in memory
  // while the punch in on disk is gone.
  other.Open(DatabasePath(), /*createNew=*/true, /*warn=*/false);
  EXPECT_TRUE(Run([](PunchOutEarlierDialog* d) {
    EXPECT_EQ(LabelText(*d, res::kPunchOutProject), "Current Project: Alpha");
    EXPECT_EQ(LabelText(*d, res::kPunchOutPunchedIn), "Punched In At: (N/A)");
    Type(*d, res::kPunchOutTime, "1:00a");  // nothing to be after but the start of the day
    Press(*d, res::kIdOk);
  }));
  // 1:00 is eight hours before nine, and the file holds the Out alone.
  EXPECT_EQ(Records(), (Lines{"Out Alpha" + Stamp(kNine - 8 * 3600)}));
  EXPECT_TRUE(boxes_.seen.empty());
}

TEST_F(PunchOutEarlierTest, UnreadableDatabaseOpensNothing) {
  // The session in memory does not help here: the file has to load before the dialog is shown, and
  // Run() returns false after the error box.
  std::filesystem::remove(DatabasePath());
  EXPECT_FALSE(Run([](PunchOutEarlierDialog*) { ADD_FAILURE() << "the dialog opened"; }));
  EXPECT_EQ(boxes_.Lines(), (Shown{"Error: Cannot Load Database."}));
  EXPECT_TRUE(database_.PunchedIn());
}

class PunchInEarlierTest : public test::DialogWorld {
 protected:
  bool Run(std::function<void(PunchInEarlierDialog*)> user) {
    DialogContext context = Context();
    PunchInEarlierDialog dialog(nullptr, context);
    auto watch = test::WhenModalOpens<PunchInEarlierDialog>(std::move(user));
    return dialog.Run();
  }
  static QComboBox* Project(PunchInEarlierDialog* d) {
    return d->ControlAs<QComboBox>(res::kPunchInProject);
  }
  static void TypeProject(PunchInEarlierDialog* d, const char* name) {
    Project(d)->clearEditText();
    // The keys go to the edit field inside the combo box, so the name need not be one of the
    // entries.
    QTest::keyClicks(Project(d)->lineEdit(), name);
  }
};

TEST_F(PunchInEarlierTest, EmptyDatabaseTakesAnyPastTimeAndANewName) {
  AddProject("Beta");
  AddProject("Alpha");
  EXPECT_TRUE(Run([](PunchInEarlierDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Punch In Earlier");
    EXPECT_EQ(LabelText(*d, res::kPunchInPrevious), "Previous Project: (none)");
    EXPECT_EQ(LabelText(*d, res::kPunchInPunchedAt), "Punched Out At: (N/A)");
    EXPECT_EQ(FieldText(*d, res::kPunchInDate), "03/08/93");
    EXPECT_EQ(FieldText(*d, res::kPunchInTime), "12:00p");
    ASSERT_EQ(Project(d)->count(), 2);
    EXPECT_EQ(Project(d)->itemText(0), "Alpha");
    EXPECT_EQ(Project(d)->currentText(), "");  // nothing typed in the main window
    Type(*d, res::kPunchInTime, "12:01p");
    Press(*d, res::kIdOk);  // the time is refused before the empty name
    // The earliest moment of the clock, time 0: with no earlier record there is no lower bound,
    // and the only objection left is the empty name.
    Type(*d, res::kPunchInDate, "1/1/70");
    Type(*d, res::kPunchInTime, "12:00a");
    Press(*d, res::kIdOk);
    TypeProject(d, "Delta");  // in no list, and so asked for no comment
    Press(*d, res::kIdOk);
  }));
  EXPECT_EQ(boxes_.Lines(), (Shown{"Chronotallyware: Cannot set punch in time after current time!",
                                   "Chronotallyware: You must specify a project name."}));
  EXPECT_EQ(Records(), (Lines{"In Delta@0"}));
  EXPECT_EQ(box_.Count(), 2);  // a new name does not join the list
  EXPECT_EQ(database_.CurrentProject(), "Delta");
}

TEST_F(PunchInEarlierTest, LastPunchInBoundsTheTimeAndIsPunchedOutWithIt) {
  At(kNine, [](TimeDatabase& db) { db.PunchIn("Alpha", ""); });
  EXPECT_TRUE(Run([](PunchInEarlierDialog* d) {
    EXPECT_EQ(LabelText(*d, res::kPunchInPrevious), "Previous Project: Alpha");
    EXPECT_EQ(LabelText(*d, res::kPunchInPunchedAt), "Punched In At: 03/08/93 9:00:00a");
    TypeProject(d, "Beta");
    // One minute before the last punch is refused, while 9:00, equal to it, is accepted: the bound
    // itself is allowed.
    Type(*d, res::kPunchInTime, "8:59a");
    Press(*d, res::kIdOk);
    Type(*d, res::kPunchInTime, "9:00a");
    Press(*d, res::kIdOk);
  }));
  EXPECT_EQ(boxes_.Lines(),
            (Shown{"Chronotallyware: Punch in time cannot be before previous punch in/out time!"}));
  // The switch writes two records with the same time, first the Out of Alpha and then the In of
  // Beta, so no gap or overlap arises.
  EXPECT_EQ(Records(), (Lines{"In Alpha" + Stamp(kNine), "Out Alpha" + Stamp(kNine),
                              "In Beta" + Stamp(kNine)}));
}

TEST_F(PunchInEarlierTest, TheNameTypedInTheMainWindowPreselectsItsFirstEntry) {
  for (const char* name : {"Beta", "alphabet", "Alpha"}) AddProject(name);
  // The list reads Alpha, alphabet, Beta; "ALP" begins the first two whatever the case, and the
  // first of them is taken.
  box_.SetEditText("ALP");
  EXPECT_FALSE(Run([](PunchInEarlierDialog* d) {
    EXPECT_EQ(Project(d)->currentText(), "Alpha");
    Press(*d, res::kIdCancel);
  }));
  box_.SetEditText("Gamma");  // no entry begins with it: the field stays empty
  Run([](PunchInEarlierDialog* d) {
    EXPECT_EQ(Project(d)->currentText(), "");
    d->reject();
  });
  EXPECT_TRUE(Records().empty());
}

TEST_F(PunchInEarlierTest, FlaggedProjectInAnyCaseAsksForTheComment) {
  AddProject("Alpha", /*prompt=*/true);
  AddProject("Beta");
  auto comment = [](bool ok) {
    // `ok` is captured by value because the inner callback runs later, when the call that received
    // it has returned.
    return test::WhenModalOpens<CommentDialog>([ok](CommentDialog* c) {
      if (!ok) return c->reject();
      c->ControlAs<QComboBox>(res::kCommentBox)->setEditText("Budget");
      c->accept();
    });
  };
  {
    // Cancelled, the comment closes Punch In Earlier as well, unpunched.
    auto answer = comment(false);
    EXPECT_FALSE(Run([](PunchInEarlierDialog* d) {
      TypeProject(d, "aLPHA");
      Press(*d, res::kIdOk);
    }));
    EXPECT_TRUE(Records().empty());
  }
  {
    // The watch is set before the outer dialog runs, since the comment dialog opens inside that
    // dialog's OK.
    auto answer = comment(true);
    EXPECT_TRUE(Run([](PunchInEarlierDialog* d) {
      TypeProject(d, "ALPHA");
      Press(*d, res::kIdOk);
    }));
  }
  // The name is punched as typed, with the comment, which the history keeps.
  EXPECT_EQ(Records(), (Lines{"In ALPHA/Budget" + Stamp(kNow - 12)}));
  EXPECT_EQ(comments_.Comments().front(), "Budget");
}

}  // namespace
}  // namespace hr
