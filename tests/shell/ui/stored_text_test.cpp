// A database and a project list of the older program, whose names are
// Windows-1252: every view shows one text for them, every punch path
// stores the bytes they were read as, and the summary lists them once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <map>
#include <sstream>

#include "apppunch/ui/app_setup_dialog.h"
#include "dialogs/ui/active_project_dialog.h"
#include "dialogs/ui/edit_database_dialog.h"
#include "dialogs/ui/project_popup.h"
#include "dialogs/ui/punch_in_earlier_dialog.h"
#include "dialogs/ui/punch_out_earlier_dialog.h"
#include "hook/hrhook.h"
#include "platform/qt/list_controls.h"
#include "platform/qt/simple_combo_box.h"
#include "platform/qt/state_tray.h"
#include "platform/stored_text.h"
#include "projects/project_list_format.h"
#include "projects/ui/comment_dialog.h"
#include "reports/report_request.h"
#include "resources/resource.h"
#include "shell_fixture.h"
#include "support/archive_bytes.h"

namespace hr {
namespace {

using test::Lines;

// "Café “old”" as the older program stored it, and as it reads.
const std::string kOld = "Caf\xE9 \x93old\x94";
const QString kShown = QString::fromUtf8("Caf\xC3\xA9 \xE2\x80\x9Cold\xE2\x80\x9D");
const std::string kShownUtf8 = kShown.toUtf8().toStdString();
// A project whose punches ask for a comment, and a stored comment.
const std::string kAsking = "R\xE9sum\xE9";
const std::string kOldComment = "na\xEFve \x85";
const QString kShownComment = QString::fromUtf8("na\xC3\xAFve \xE2\x80\xA6");

class Windows1252Test : public test::ShellTest {
 protected:
  Windows1252Test() {
    // Punched in since an hour, so the start-up warning names the project.
    std::filesystem::create_directories(DataDir());
    const std::int32_t now = now_;
    now_ -= 3600;
    MakeDatabase(DefaultDatabase(), [](TimeDatabase& db) { db.PunchIn(kOld, kOldComment); });
    now_ = now;
    EXPECT_TRUE(Settings().WriteText("Database", "Filename", DefaultDatabase()));
    std::string list = std::string(kProjectListSignature) + test::NewClass("ListofProj") +
                       test::Word(3) + test::NewClass("Project") + test::Text("Alpha") + '\0' +
                       test::ClassRef(3) + test::Text(kOld) + '\0' + test::ClassRef(3) +
                       test::Text(kAsking) + '\1' + test::NewClass("AppList") + test::Word(0);
    test::WriteFile(WorkDir() + "/DEFAULT.HRP", list);
  }

  // Starts the window, leaving the project punched in at the warning.
  std::unique_ptr<MainWindow> StartRemaining() {
    auto watch = test::WhenModalOpens<ActiveProjectDialog>([&](ActiveProjectDialog* d) {
      shownIn_["start-up warning"] = d->ControlAs<QLabel>(res::kActiveProjectName)->text();
      QTest::keyClick(d, Qt::Key_Return);
    });
    return Start();
  }
  Lines Records() const { return ShellTest::Records(DefaultDatabase()); }
  static void Minimize(MainWindow& w) {
    w.showMinimized();
    ASSERT_TRUE(test::WaitUntil([&] { return w.isMinimized(); }));
  }
  static void RightClickIcon(MainWindow& w) {
    emit w.findChild<platform::StateTray*>()->contextRequested(QPoint(40, 40));
  }
  // Types text beyond ASCII into the project field, as an input method
  // hands it over.
  static void TypeName(MainWindow& w, const QString& name) {
    QLineEdit* edit = w.ProjectBox()->Edit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, name);
    QApplication::sendEvent(edit, &press);
    ASSERT_EQ(edit->text(), name);
  }
  std::string Report(ReportKind kind, ReportFormat format) {
    TimeDatabase db;
    db.SetFileName(DefaultDatabase());
    ReportRequest request;
    request.kind = kind;
    request.format = format;
    request.start = 0;
    request.end = now_ + 86400;
    std::ostringstream out;
    EXPECT_EQ(WriteReportFromDatabase(request, db, out), ReportResult::kWritten);
    return out.str();
  }

  std::map<std::string, QString> shownIn_;
  // The window watch finds no X server here, whatever the session has.
  test::ScopedEnv display_{"DISPLAY", nullptr};
};

TEST_F(Windows1252Test, EveryViewShowsTheSameText) {
  auto w = StartRemaining();
  shownIn_["status line"] = Status(*w);
  auto* box = w->findChild<platform::SimpleComboBox*>();
  ASSERT_NE(box, nullptr);
  shownIn_["project box"] = box->TextAt(1);
  Minimize(*w);
  shownIn_["title"] = w->windowTitle();
  {
    auto watch = test::WhenModalOpens<ProjectPopup>([&](ProjectPopup* p) {
      shownIn_["popup"] = p->ControlAs<platform::ListBox>(res::kPopupList)->TextAt(1);
      p->reject();
    });
    RightClickIcon(*w);
  }
  w->showNormal();
  {
    auto watch = test::WhenModalOpens<PunchOutEarlierDialog>([&](PunchOutEarlierDialog* d) {
      shownIn_["Punch Out Earlier"] = d->ControlAs<QLabel>(res::kPunchOutProject)->text();
      d->reject();
    });
    Trigger(*w, res::kCmdPunchOutEarlier);
  }
  w->OutCommand();
  {
    auto watch = test::WhenModalOpens<PunchInEarlierDialog>([&](PunchInEarlierDialog* d) {
      shownIn_["Punch In Earlier label"] = d->ControlAs<QLabel>(res::kPunchInPrevious)->text();
      shownIn_["Punch In Earlier list"] =
          d->ControlAs<QComboBox>(res::kPunchInProject)->itemText(1);
      d->reject();
    });
    Trigger(*w, res::kCmdPunchInEarlier);
  }
  {
    auto watch = test::WhenModalOpens<AppSetupDialog>([&](AppSetupDialog* d) {
      shownIn_["Application Setup"] =
          d->ControlAs<platform::DropDownBox>(res::kSetupProject)->itemText(1);
      d->reject();
    });
    Trigger(*w, res::kCmdAppSetup);
  }
  {
    auto watch = test::WhenModalOpens<EditDatabaseDialog>([&](EditDatabaseDialog* d) {
      shownIn_["Edit Database"] =
          d->ControlAs<QLabel>(res::kEditDatabaseLastRecord)->text().section(" In -> ", 0, 0);
      d->reject();
    });
    Trigger(*w, res::kCmdEditDatabase);
  }
  w->State().Comments().RememberComment(kOldComment);
  {
    auto watch = test::WhenModalOpens<CommentDialog>([&](CommentDialog* d) {
      EXPECT_EQ(d->ControlAs<QComboBox>(res::kCommentBox)->itemText(0), kShownComment);
      d->reject();
    });
    TypeName(*w, QString::fromUtf8("R\xC3\xA9sum\xC3\xA9"));
    Click(*w, res::kButtonIn);
  }

  const std::map<std::string, QString> expected = {
      {"start-up warning", kShown},
      {"status line", kShown + " active"},
      {"project box", kShown},
      {"Punch Out Earlier", "Current Project: " + kShown},
      {"Punch In Earlier label", "Previous Project: " + kShown},
      {"Punch In Earlier list", kShown},
      {"Application Setup", kShown},
      {"Edit Database", kShown},
      {"title", "HrLog - " + kShown},
      {"popup", kShown},
  };
  for (const auto& [view, text] : expected) EXPECT_EQ(shownIn_[view], text) << view;
  EXPECT_TRUE(boxes_.seen.empty());

  // Every report and the JSON form read the name and comment alike, in UTF-8.
  const std::string detailed = Report(ReportKind::kDetailed, ReportFormat::kText);
  EXPECT_NE(detailed.find(kShownUtf8 + " "), std::string::npos) << detailed;
  EXPECT_NE(detailed.find(kShownComment.toUtf8().toStdString()), std::string::npos) << detailed;
  for (ReportKind kind : {ReportKind::kSummary, ReportKind::kDaily, ReportKind::kDetailed}) {
    for (ReportFormat format : {ReportFormat::kText, ReportFormat::kCsv}) {
      const std::string report = Report(kind, format);
      EXPECT_TRUE(IsValidUtf8(report)) << report;
      EXPECT_NE(report.find(kShownUtf8), std::string::npos) << report;
    }
  }
  const std::string json = Report(ReportKind::kDetailed, ReportFormat::kJson);
  EXPECT_NE(json.find("\"project\": \"Caf\xC3\xA9 \xE2\x80\x9Cold\xE2\x80\x9D\""),
            std::string::npos)
      << json;
}

// Each way to punch in to the project, typed or chosen, stores the bytes
// the list and the database hold; the summary then lists it once.
// A name the list lacks, stored in Windows-1252 by older punches only:
// the launcher's and the In button's UTF-8 name take those bytes too.
TEST_F(Windows1252Test, ANameOnlyTheRecordsHoldKeepsTheirSpelling) {
  const std::string old = "Caf\xE9";
  const QString shown = QString::fromUtf8("Caf\xC3\xA9");
  {
    TimeDatabase db;
    db.SetFileName(DefaultDatabase());
    ASSERT_TRUE(db.ReadHeader());
    for (const TimeDBObject& r : {TimeDBObject{kOld, now_ - 3000, kPunchOut, ""},
                                  TimeDBObject{old, now_ - 3000, kPunchIn, ""},
                                  TimeDBObject{old, now_ - 2000, kPunchOut, ""}}) {
      ASSERT_TRUE(db.AppendRecord(r, false));
    }
  }
  auto w = Start();
  ASSERT_TRUE(SendCommand(shown.toUtf8().toStdString()));
  w->OutCommand();
  TypeName(*w, shown);
  Click(*w, res::kButtonIn);
  EXPECT_EQ(Records(), (Lines{"In " + kOld + "/" + kOldComment, "Out " + kOld, "In " + old,
                              "Out " + old, "In " + old, "Out " + old, "In " + old}));
}

TEST_F(Windows1252Test, EveryPunchStoresTheStoredBytes) {
  auto w = StartRemaining();
  Lines expected = {"In " + kOld + "/" + kOldComment};

  // The In button, with the name picked from the list and typed anew.
  ClickEntry(*w, 1);
  Click(*w, res::kButtonIn);
  TypeName(*w, kShown);
  Click(*w, res::kButtonIn);
  for (int i = 0; i < 2; ++i) expected.insert(expected.end(), {"Out " + kOld, "In " + kOld});

  // The launcher, from a UTF-8 terminal.
  ASSERT_TRUE(SendCommand("-out"));
  ASSERT_TRUE(SendCommand(kShownUtf8));
  expected.insert(expected.end(), {"Out " + kOld, "In " + kOld});

  // The popup.
  Minimize(*w);
  {
    auto watch = test::WhenModalOpens<ProjectPopup>([&](ProjectPopup* p) {
      p->ControlAs<platform::ListBox>(res::kPopupList)->SetSelection(1);
      p->ControlAs<QPushButton>(res::kPopupIn)->click();
    });
    RightClickIcon(*w);
  }
  w->showNormal();
  expected.insert(expected.end(), {"Out " + kOld, "In " + kOld});

  // Punch In Earlier, typed.
  w->OutCommand();
  expected.push_back("Out " + kOld);
  now_ += 120;
  {
    auto watch = test::WhenModalOpens<PunchInEarlierDialog>([&](PunchInEarlierDialog* d) {
      d->ControlAs<QComboBox>(res::kPunchInProject)->setEditText(kShown);
      d->accept();
    });
    Trigger(*w, res::kCmdPunchInEarlier);
  }
  expected.push_back("In " + kOld);

  // A rule made in Application Setup with the name and a remembered comment
  // typed, and its punch.
  w->State().Comments().RememberComment(kOldComment);
  {
    auto watch = test::WhenModalOpens<AppSetupDialog>([&](AppSetupDialog* d) {
      d->ControlAs<QLineEdit>(res::kSetupTitle)->setText("Notepad");
      d->ControlAs<platform::DropDownBox>(res::kSetupProject)->setEditText(kShown);
      d->ControlAs<QRadioButton>(res::kSetupCommentSelect)->click();
      d->ControlAs<platform::DropDownBox>(res::kSetupComment)->setEditText(kShownComment);
      d->ControlAs<QPushButton>(res::kSetupAdd)->click();
      d->ControlAs<QPushButton>(res::kIdOk)->click();
    });
    Trigger(*w, res::kCmdAppSetup);
  }
  ASSERT_EQ(w->State().ProjectList()->Rules().Count(), 1u);
  EXPECT_EQ(w->State().ProjectList()->Rules().At(0).targetProject, kOld);
  EXPECT_EQ(w->State().ProjectList()->Rules().At(0).commentText, kOldComment);
  SHELLFUNC(HRHOOK_CODE_CREATED, 0, reinterpret_cast<intptr_t>("Notepad - LETTER.TXT"));
  // The rule's project is already punched in: a punch out and in again.
  expected.insert(expected.end(), {"Out " + kOld, "In " + kOld + "/" + kOldComment});

  // A comment picked from the history keeps its bytes too.
  {
    auto watch = test::WhenModalOpens<CommentDialog>([&](CommentDialog* d) {
      d->ControlAs<QComboBox>(res::kCommentBox)->setCurrentIndex(0);
      d->ControlAs<QPushButton>(res::kIdOk)->click();
    });
    TypeName(*w, QString::fromUtf8("R\xC3\xA9sum\xC3\xA9"));
    Click(*w, res::kButtonIn);
  }
  expected.insert(expected.end(), {"Out " + kOld, "In " + kAsking + "/" + kOldComment});

  EXPECT_EQ(Records(), expected);
  EXPECT_TRUE(boxes_.seen.empty());
  const std::string summary = Report(ReportKind::kSummary, ReportFormat::kText);
  EXPECT_EQ(summary.find(kShownUtf8), summary.rfind(kShownUtf8)) << summary;
}

}  // namespace
}  // namespace hr
