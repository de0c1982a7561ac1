// The projects and comments in the main window: the project box, its
// buttons and check box, the project-list file commands of the File menu,
// and the Comment dialog of the In command.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/simple_combo_box.h"
#include "projects/project_list_file.h"
#include "projects/ui/comment_dialog.h"
#include "resources/resource.h"
#include "shell_fixture.h"
#include "support/no_window_list_view.h"

namespace hr {
namespace {

using test::Lines;
using ListEntries = std::vector<std::pair<std::string, bool>>;  // name, prompt

// A project-list file read or written without any window.
class FileView : public test::NoWindowListView {
 public:
  // This answers in place of the window's check box: AddProject takes the prompt of a new entry
  // from here, so `checked` has to be set before each add.
  bool PromptForCommentChecked() const override { return checked; }
  bool checked = false;
};

class ProjectsInMainWindowTest : public test::ShellTest {
 protected:
  // Tests write list files before they start a window, so the data directory must exist by then.
  ProjectsInMainWindowTest() { std::filesystem::create_directories(DataDir()); }
  std::string ListFile() const { return DefaultProjectList(); }

  // The list goes through the same AddProject that the window uses, and each add saves the file.
  // With no projects given, nothing is written. Entries end up in the box's order, not necessarily
  // in the order passed.
  void WriteList(const std::string& path, const ListEntries& projects) {
    FileView view;
    MemoryProjectBox box;
    // A settings file of its own keeps this helper from changing the file name that the window
    // under test will read.
    SettingsFile settings(dir_.File("writer.ini"));
    settings.WriteText(kProjectListSection, kProjectListKey, path);
    ProjectListFile list(view, box, settings);
    for (const auto& [name, prompt] : projects) {
      box.SetEditText(name);
      view.checked = prompt;
      list.AddProject();
    }
  }
  // The stored projects in file order, "*" marking a prompt.
  Lines StoredProjects(const std::string& path) {
    // The file is loaded into a fresh box, so the result shows what is on disk and not what a
    // window holds in memory. A file that cannot be loaded fails the calling test.
    FileView view;
    MemoryProjectBox box;
    SettingsFile settings(dir_.File("reader.ini"));
    ProjectListFile list(view, box, settings);
    EXPECT_TRUE(list.LoadList(path));
    Lines names;
    for (int i = 0; i < box.Count(); ++i) {
      names.push_back(box.Text(i) + (box.ProjectAt(i)->promptForComment ? "*" : ""));
    }
    return names;
  }
  static Lines BoxTexts(MainWindow& w) {
    Lines texts;
    for (int i = 0; i < w.State().Projects().Count(); ++i)
      texts.push_back(w.State().Projects().Text(i));
    return texts;
  }
  // "caption: text" of every message box so far.
  Lines Messages() const {
    Lines lines;
    for (const QString& line : boxes_.Lines()) lines.push_back(line.toStdString());
    return lines;
  }
  static QComboBox* CommentBox(CommentDialog& d) {
    return qobject_cast<QComboBox*>(d.Control(res::kCommentBox));
  }
  static QStringList Offered(CommentDialog& d) {
    QStringList items;
    for (int i = 0; i < CommentBox(d)->count(); ++i) items << CommentBox(d)->itemText(i);
    return items;
  }
  // Answers the Comment dialog, when one opens, with `comment` and OK, or
  // with Cancel for none.
  [[nodiscard]] test::ModalWatch AnswerComment(std::optional<QString> comment) {
    // The returned watch must outlive the command that opens the dialog. The comment is captured
    // by value because the callback runs after this function has returned. No value means Cancel,
    // while an empty string means OK with nothing typed, and the two lead to different punches.
    return test::WhenModalOpens<CommentDialog>([this, comment](CommentDialog* d) {
      ++commentDialogs_;
      offered_ = Offered(*d);
      // This is read before any typing, so it shows what the dialog itself put into the field.
      fieldAtOpen_ = CommentBox(*d)->currentText();
      if (!comment) {
        QTest::mouseClick(qobject_cast<QPushButton*>(d->Control(res::kIdCancel)), Qt::LeftButton);
        return;
      }
      QTest::keyClicks(CommentBox(*d)->lineEdit(), *comment);
      QTest::mouseClick(qobject_cast<QPushButton*>(d->Control(res::kIdOk)), Qt::LeftButton);
    });
  }

  // The count runs on through the whole test and is not reset between watches; only dialogs
  // answered through AnswerComment are counted.
  int commentDialogs_ = 0;
  QStringList offered_;
  QString fieldAtOpen_;
};

TEST_F(ProjectsInMainWindowTest, EveryAddSavesTheWholeList) {
  auto w = Start();
  EXPECT_FALSE(test::FileExists(ListFile()));  // a missing list is empty, quietly

  Click(*w, res::kButtonAdd);  // nothing to add, but the file is written
  // An empty list takes 65 bytes: 32 of signature, 18 for the list's class header and its count,
  // and 15 for the empty AppList that closes the file.
  EXPECT_EQ(test::ReadFile(ListFile()).size(), 65u);

  TypeProject(*w, "Beta");
  Click(*w, res::kButtonAdd);
  TypeProject(*w, "Alpha");
  PromptBox(*w)->click();  // no entry selected: only the box's state changes
  QTest::keyClick(w->ProjectBox()->Edit(), Qt::Key_Return);  // Enter adds too
  // Offset 32 + 18 is where the first entry begins. Alpha comes first although Beta was added
  // earlier, so the file follows the sorted box. The byte 01 after the name is Alpha's prompt, and
  // the last four bytes already belong to Beta.
  EXPECT_EQ(test::ToHex(test::ReadFile(ListFile()).substr(32 + 18, 24)),
            "FF FF 00 00 07 00 50 72 6F 6A 65 63 74 05 41 6C 70 68 61 01 03 80 04 42");
  Click(*w, res::kButtonAdd);  // the same name again: a second entry
  // Names are cut at 78 characters: of the 100 typed here, 78 reach both the box and the file.
  TypeProject(*w, QString(100, 'n'));
  // The check box was still on from Alpha, so this click turns it off and the long name is stored
  // without a prompt.
  PromptBox(*w)->click();
  Click(*w, res::kButtonAdd);
  const Lines all = {"Alpha*", "Alpha*", "Beta", std::string(78, 'n')};
  EXPECT_EQ(BoxTexts(*w), (Lines{"Alpha", "Alpha", "Beta", std::string(78, 'n')}));
  EXPECT_EQ(StoredProjects(ListFile()), all);

  // With the file gone and no name typed, Add has to bring back all four entries, which shows that
  // it writes the full list and not just what was added.
  std::filesystem::remove(ListFile());
  TypeProject(*w, "");
  Click(*w, res::kButtonAdd);
  EXPECT_EQ(StoredProjects(ListFile()), all);
  EXPECT_TRUE(Records(DefaultDatabase()).empty());
  EXPECT_TRUE(boxes_.seen.empty());
}

TEST_F(ProjectsInMainWindowTest, DeleteAndCheckBoxActOnlyOnASelectedEntry) {
  WriteList(ListFile(), {{"Alpha", false}, {"Beta", false}});
  auto w = Start();
  EXPECT_EQ(BoxTexts(*w), (Lines{"Alpha", "Beta"}));
  // From here on, the file's absence is the evidence that no save took place.
  std::filesystem::remove(ListFile());  // any save would bring it back

  TypeProject(*w, "Gamma");  // names no entry
  Click(*w, res::kButtonDelete);
  PromptBox(*w)->click();
  EXPECT_FALSE(test::FileExists(ListFile()));
  EXPECT_EQ(BoxTexts(*w), (Lines{"Alpha", "Beta"}));

  // Picking an entry copies its name into the edit field and makes it the target of Delete.
  ClickEntry(*w, 0);
  EXPECT_EQ(w->ProjectBox()->EditText(), "Alpha");
  Click(*w, res::kButtonDelete);
  EXPECT_EQ(BoxTexts(*w), (Lines{"Beta"}));
  EXPECT_EQ(w->State().Projects().Selection(), -1);
  EXPECT_EQ(StoredProjects(ListFile()), (Lines{"Beta"}));

  std::filesystem::remove(ListFile());
  Click(*w, res::kButtonDelete);  // the deleted entry left no selection behind
  EXPECT_FALSE(test::FileExists(ListFile()));

  // A name typed over a picked one: Delete leaves the picked one alone.
  ClickEntry(*w, 0);
  TypeProject(*w, "Betamax");
  Click(*w, res::kButtonDelete);
  EXPECT_EQ(BoxTexts(*w), (Lines{"Beta"}));
  TypeProject(*w, "BETA");  // the whole name, in any letter case, is the entry
  Click(*w, res::kButtonDelete);
  EXPECT_TRUE(BoxTexts(*w).empty());
}

TEST_F(ProjectsInMainWindowTest, CheckBoxFollowsTheSelection) {
  WriteList(ListFile(), {{"Alpha", true}, {"Beta", false}});
  auto w = Start();
  QCheckBox* prompt = PromptBox(*w);
  // Alpha's prompt is on, but nothing is selected at start-up, so the check box stays off.
  EXPECT_FALSE(prompt->isChecked());
  ClickEntry(*w, 0);
  EXPECT_TRUE(prompt->isChecked());
  QTest::keyClick(w->ProjectBox()->Edit(), Qt::Key_Down);
  EXPECT_EQ(w->ProjectBox()->EditText(), "Beta");
  EXPECT_FALSE(prompt->isChecked());
  // Typing a listed name in any letter case selects that entry, and the check box follows just as
  // it does for a click or an arrow key.
  TypeProject(*w, "alpha");
  EXPECT_TRUE(prompt->isChecked());
  TypeProject(*w, "Gamma");  // not in the list: the box keeps what it shows
  EXPECT_TRUE(prompt->isChecked());
  TypeProject(*w, "beta");
  EXPECT_FALSE(prompt->isChecked());

  // A click sets the selected project's prompt and saves it, releasing
  // nothing.
  w->RaiseByRule();
  // The typed "beta" has selected Beta, whose prompt is off, so this click turns it on and the
  // file changes from "Beta" to "Beta*". Alpha keeps its mark, so the typing before did not alter
  // any stored prompt.
  prompt->click();
  EXPECT_EQ(StoredProjects(ListFile()), (Lines{"Alpha*", "Beta*"}));
  EXPECT_TRUE(w->State().TopmostByRule());
}

TEST_F(ProjectsInMainWindowTest, InAsksForACommentWhenThePromptIsOn) {
  WriteList(ListFile(), {{"Alpha", true}, {"Beta", false}});
  auto w = Start();
  // It starts as false, so the later check also fails if the dialog never opens.
  bool readyWhileOpen = false;
  {
    ClickEntry(*w, 0);
    auto watch = test::WhenModalOpens<CommentDialog>([&](CommentDialog* d) {
      readyWhileOpen = w->State().Ready();
      offered_ = Offered(*d);
      QTest::keyClicks(CommentBox(*d)->lineEdit(), "Design review");
      QTest::keyClick(CommentBox(*d)->lineEdit(), Qt::Key_Return);
    });
    Click(*w, res::kButtonIn);
  }
  EXPECT_TRUE(readyWhileOpen);
  EXPECT_TRUE(offered_.isEmpty());
  EXPECT_EQ(Status(*w), "Alpha active");
  Click(*w, res::kButtonOut);

  {
    auto watch = AnswerComment(std::nullopt);  // Cancel: no punch at all
    DoubleClickEntry(*w, 0);
  }
  EXPECT_EQ(commentDialogs_, 1);
  // The comment accepted a moment ago is offered at once, without a restart.
  EXPECT_EQ(offered_, QStringList{"Design review"});
  EXPECT_EQ(fieldAtOpen_, "");
  EXPECT_EQ(Status(*w), "no project selected");

  {
    // One watch covers both In commands, and the count rises only from 1 to 2: Beta punches in
    // without a dialog, while Gamma opens one and is cancelled, which leaves Beta active.
    auto watch = AnswerComment(std::nullopt);
    ClickEntry(*w, 1);  // prompt off: no dialog
    Click(*w, res::kButtonIn);
    // A name not in the list follows the check box.
    TypeProject(*w, "Gamma");
    PromptBox(*w)->setChecked(true);
    Click(*w, res::kButtonIn);
  }
  EXPECT_EQ(commentDialogs_, 2);
  {
    auto watch = AnswerComment(QString());  // OK with nothing: an empty comment
    // Gamma is still in the field and the check box is still on, so In asks again. Accepting the
    // empty comment punches Beta out and Gamma in.
    Click(*w, res::kButtonIn);
  }
  EXPECT_EQ(commentDialogs_, 3);
  // Neither cancelled dialog left a trace here: Alpha's second attempt and Gamma's first one are
  // both absent.
  EXPECT_EQ(Records(DefaultDatabase()),
            (Lines{"In Alpha/Design review", "Out Alpha", "In Beta", "Out Beta", "In Gamma"}));
  // The empty comment was accepted for the punch but did not enter the history.
  EXPECT_EQ(w->State().Comments().Comments(), (std::vector<std::string>{"Design review"}));
}

TEST_F(ProjectsInMainWindowTest, CommentHistoryIsStoredAtCloseAndOfferedAtTheNextStart) {
  SettingsFile settings = Settings();
  ASSERT_TRUE(settings.WriteText("Comment List", "Comment1", "Red"));
  // Comment2 is left out on purpose: the gap must not end the reading, and the dialog is expected
  // to offer Red and Blue next to each other.
  ASSERT_TRUE(settings.WriteText("Comment List", "Comment3", "Blue"));
  WriteList(ListFile(), {{"Alpha", true}});
  {
    auto w = Start();
    TypeProject(*w, "Alpha");
    auto watch = AnswerComment("Green");
    Click(*w, res::kButtonIn);
    EXPECT_EQ(offered_, (QStringList{"Red", "Blue"}));
    // Held in memory until the window closes.
    EXPECT_EQ(Settings().ReadText("Comment List", "Comment1", ""), "Red");
    w->close();
  }
  // Closing the window also ends the running session, hence the punch out.
  EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Alpha/Green", "Out Alpha"}));
  // The newest comment goes to the front and the older ones move down, closing the gap. The unused
  // keys are written as empty values, which the "(missing)" default tells apart from keys that do
  // not exist.
  const char* stored[] = {"Green", "Red", "Blue", "", "", "", "", "", "", ""};
  for (int i = 0; i < 10; ++i) {
    const std::string key = "Comment" + std::to_string(i + 1);
    EXPECT_EQ(Settings().ReadText("Comment List", key, "(missing)"), stored[i]) << key;
  }

  auto w = Start();
  ClickEntry(*w, 0);
  auto watch = AnswerComment(std::nullopt);
  Click(*w, res::kButtonIn);
  EXPECT_EQ(offered_, (QStringList{"Green", "Red", "Blue"}));
}

TEST_F(ProjectsInMainWindowTest, SessionEndingWhileTheCommentDialogIsOpenPunchesNothing) {
  WriteList(ListFile(), {{"Alpha", true}});
  auto w = Start();
  ClickEntry(*w, 0);
  auto watch = test::WhenModalOpens<CommentDialog>([&](CommentDialog* d) {
    // The session ends first and the dialog is accepted afterwards, so the In command resumes in a
    // window that is already finished and must not punch.
    w->EndSession();
    QTest::keyClicks(CommentBox(*d)->lineEdit(), "Too late");
    QTest::mouseClick(qobject_cast<QPushButton*>(d->Control(res::kIdOk)), Qt::LeftButton);
  });
  Click(*w, res::kButtonIn);
  // The window object is still owned by the test at this point, which is why its state can be
  // asked for after the session has ended.
  EXPECT_TRUE(w->Destroyed());
  EXPECT_TRUE(Records(DefaultDatabase()).empty());
  // An empty value instead of "(missing)" shows that the history was stored when the session
  // ended, without the comment accepted later.
  EXPECT_EQ(Settings().ReadText("Comment List", "Comment1", "(missing)"), "");
}

TEST_F(ProjectsInMainWindowTest, NewProjectListIsWrittenOnlyByItsFirstSave) {
  WriteList(ListFile(), {{"Alpha", false}});
  const std::string before = test::ReadFile(ListFile());
  const std::string fresh = WorkDir() + "/fresh.hrp";
  auto w = Start("+wv Alpha");
  test::FileDialogScript files;
  // The callback runs while the command waits for its answer, so its checks see the window as it
  // is at that moment.
  files.answer = [&](const platform::FileDialogRequest& request) -> std::optional<QString> {
    EXPECT_EQ(Status(*w), "no project selected");  // punched out before asking
    EXPECT_TRUE(w->State().Ready());
    EXPECT_EQ(request.owner, w.get());
    EXPECT_EQ(request.kind, platform::FileDialogRequest::Kind::kSave);
    EXPECT_EQ(request.title, "New Project List");
    EXPECT_EQ(request.filter, "Project List Files (*.HRP)|*.hrp|All Files (*.*)|*.*||");
    EXPECT_EQ(request.defaultExtension, "HRP");
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_TRUE(request.hideReadOnly);
    return QString::fromStdString(fresh);
  };
  Trigger(*w, res::kCmdNewProjectList);
  // This makes sure that the request was made, and with it that the checks in the callback ran.
  EXPECT_EQ(files.seen.size(), 1u);
  EXPECT_TRUE(BoxTexts(*w).empty());
  // The settings take the new name straight away, although the file does not exist until something
  // is saved.
  EXPECT_EQ(Settings().ReadText("Project List", "Filename", ""), fresh);
  EXPECT_FALSE(test::FileExists(fresh));
  EXPECT_EQ(test::ReadFile(ListFile()), before);
  Trigger(*w, res::kCmdGetStatus);
  EXPECT_EQ(boxes_.seen.back().text.toStdString(),
            "Current Database file: " + DefaultDatabase() + "\n\nCurrent Project List: " + fresh);

  // Closing stores the settings but does not create the list file.
  w->close();
  EXPECT_FALSE(test::FileExists(fresh));
  EXPECT_EQ(Settings().ReadText("Project List", "Filename", ""), fresh);
  auto again = Start();  // the new, still missing list: empty, no message
  EXPECT_TRUE(BoxTexts(*again).empty());
  TypeProject(*again, "Omega");
  // The first Add after the restart is what finally creates the file.
  Click(*again, res::kButtonAdd);
  EXPECT_EQ(StoredProjects(fresh), (Lines{"Omega"}));
  EXPECT_EQ(boxes_.seen.size(), 1u);  // the status message alone
}

TEST_F(ProjectsInMainWindowTest, CancelledProjectListDialogsOnlyPunchOut) {
  WriteList(ListFile(), {{"Alpha", false}});
  const std::string before = test::ReadFile(ListFile());
  test::FileDialogScript files;  // answers Cancel
  for (int command : {res::kCmdNewProjectList, res::kCmdOpenProjectList}) {
    // Both passes use the same database, so it is removed to let the records of each command stand
    // alone.
    std::filesystem::remove(DefaultDatabase());
    files.seen.clear();
    auto w = Start("+wv Alpha");
    Trigger(*w, command);
    ASSERT_EQ(files.seen.size(), 1u);
    // The punch out comes before the file dialog, so cancelling does not undo it.
    EXPECT_EQ(Records(DefaultDatabase()), (Lines{"In Alpha", "Out Alpha"})) << command;
    EXPECT_EQ(BoxTexts(*w), Lines{"Alpha"}) << command;
    // Still the list the start stored.
    EXPECT_EQ(Settings().ReadText("Project List", "Filename", "(none)"), ListFile()) << command;
    EXPECT_EQ(test::ReadFile(ListFile()), before) << command;
    if (command == res::kCmdOpenProjectList) {
      const platform::FileDialogRequest& request = files.seen[0];
      EXPECT_EQ(request.kind, platform::FileDialogRequest::Kind::kOpen);
      EXPECT_EQ(request.title, "Open Project List");
      EXPECT_EQ(request.filter, "Project List Files (*.HRP)|*.hrp|All Files (*.*)|*.*||");
      EXPECT_EQ(request.defaultExtension, "HRP");
      EXPECT_TRUE(request.fileMustExist);
      EXPECT_TRUE(request.hideReadOnly);
    }
  }
}

TEST_F(ProjectsInMainWindowTest, OpenProjectListLoadsOrRefusesTheChosenFile) {
  const std::string chosen = WorkDir() + "/chosen.hrp";
  // Each file is made inside the loop, after the one before it has been removed. An empty `box`
  // marks a file that must be refused, and the checks below branch on it.
  const struct {
    const char* name;
    std::function<void()> make;
    Lines box;
  } cases[] = {
      {"a project list",
       [&] {
         WriteList(chosen, {{"Gamma", true}, {"Delta", false}});
       },
       Lines{"Delta", "Gamma"}},
      {"a plain-text list", [&] { test::WriteFile(chosen, "Gamma\nDelta"); },
       Lines{"Delta", "Gamma"}},
      {"damaged after the signature",
       [&] {
         test::WriteFile(chosen, std::string(kProjectListSignature) + "\xFF\xFF\x00\x00garbage");
       },
       Lines{}},
      {"a database",
       [&] { MakeDatabase(chosen, [](TimeDatabase& db) { db.PunchIn("Alpha", "x"); }); }, Lines{}},
  };
  // One script for all: a script's end takes the message box script too.
  test::FileDialogScript files;
  files.answer = [&](const platform::FileDialogRequest&) {
    return std::optional<QString>(QString::fromStdString(chosen));
  };
  for (const auto& c : cases) {
    WriteList(ListFile(), {{"Alpha", false}});
    std::filesystem::remove(chosen);
    c.make();
    // These bytes are kept to show later that a refused file was left exactly as it was.
    const std::string bytes = test::ReadFile(chosen);
    auto w = Start();
    boxes_.seen.clear();
    Trigger(*w, res::kCmdOpenProjectList);
    EXPECT_EQ(BoxTexts(*w), c.box) << c.name;
    // The chosen name is stored even when loading fails. The box is then empty instead of showing
    // the earlier list.
    EXPECT_EQ(Settings().ReadText("Project List", "Filename", ""), chosen) << c.name;
    TypeProject(*w, "Zed");
    // Add always tries to save, so for a refused file it must fail with a second message instead
    // of replacing the contents.
    Click(*w, res::kButtonAdd);
    if (c.box.empty()) {
      // Not taken in, so never written over.
      EXPECT_EQ(Messages(), (Lines{"File error: Cannot load project file.",
                                   "File error: Cannot save project file."}))
          << c.name;
      EXPECT_EQ(boxes_.seen[0].icon, platform::MessageIcon::kExclamation);
      EXPECT_EQ(boxes_.seen[0].owner, w.get());
      EXPECT_EQ(test::ReadFile(chosen), bytes) << c.name;
    } else {
      EXPECT_TRUE(boxes_.seen.empty()) << c.name;
      Lines withZed = c.box;
      // Zed sorts after both names, so adding it at the end gives the box's order.
      withZed.push_back("Zed");
      EXPECT_EQ(BoxTexts(*w), withZed) << c.name;
      EXPECT_EQ(StoredProjects(chosen).size(), 3u) << c.name;
    }
    w->close();
    // The next pass must start from the default list again, as the chosen file may be one that
    // cannot be loaded.
    ASSERT_TRUE(Settings().WriteText("Project List", "Filename", "DEFAULT.HRP"));
  }
}

TEST_F(ProjectsInMainWindowTest, DamagedListAtStartUpIsReportedAndKept) {
  // The signature is right but what follows is not a list, so start-up recognises the file and
  // then fails to read it.
  test::WriteFile(ListFile(), std::string(kProjectListSignature) + "\x05");
  auto w = Start();
  EXPECT_EQ(Messages(), Lines{"File error: Cannot load project file."});
  EXPECT_TRUE(BoxTexts(*w).empty());
  EXPECT_TRUE(w->State().Ready());
  EXPECT_EQ(test::ReadFile(ListFile()), std::string(kProjectListSignature) + "\x05");
}

TEST_F(ProjectsInMainWindowTest, RestartFindsTheProjectsAgain) {
  {
    auto w = Start();
    TypeProject(*w, "Beta");
    Click(*w, res::kButtonAdd);
    TypeProject(*w, "Alpha");
    PromptBox(*w)->setChecked(true);
    Click(*w, res::kButtonAdd);
    w->close();
  }
  // As stored: Alpha (prompt on) before Beta, through one object table.
  EXPECT_EQ(test::ToHex(test::ReadFile(ListFile()).substr(32)),
            test::ToHex(test::Hex("FF FF 00 00 0A 00") + "ListofProj" + test::Hex("02 00") +
                        test::Hex("FF FF 00 00 07 00") + "Project" + "\x05" + "Alpha" +
                        test::Hex("01 03 80 04") + "Beta" + test::Hex("00 FF FF 00 00 07 00") +
                        "AppList" + test::Hex("00 00")));
  auto w = Start();
  EXPECT_EQ(BoxTexts(*w), (Lines{"Alpha", "Beta"}));
  // No path is given to the second start, so the list file comes from what the first run left
  // behind or from the default, and both must name this file.
  EXPECT_EQ(w->State().ProjectList()->FileName(), ListFile());
  ClickEntry(*w, 0);
  EXPECT_TRUE(PromptBox(*w)->isChecked());
  ClickEntry(*w, 1);
  EXPECT_FALSE(PromptBox(*w)->isChecked());
}

}  // namespace
}  // namespace hr
