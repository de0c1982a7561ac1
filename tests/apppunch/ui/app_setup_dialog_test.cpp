/*
 * Drives the dialog through its Qt controls and checks the lines shown, the rules held in memory
 * and the file on disk against each other. The fixture builds the objects the dialog needs around
 * a temporary folder; a test fills them, calls Open, which reads them as they are then, and acts
 * through the helpers as a user would. Add, Change and Delete work on the rules at once, OK writes
 * the file, and Cancel after a change asks first and, on Yes, reads the file back. Message boxes
 * are answered from a script.
 */
#include "apppunch/ui/app_setup_dialog.h"

#include <gtest/gtest.h>

#include <QStyle>
#include <QStyleOptionComboBox>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/list_controls.h"
#include "qt_test_support.h"
#include "resources/resource.h"
#include "support/notepad_rules.h"
#include "support/test_support.h"

namespace hr {
namespace {

using test::Hex;
using test::ToHex;
using Texts = std::vector<std::string>;
using Answer = platform::MessageAnswer;

// Catches what ProjectListFile reports, such as a failed save, as "caption: text"; the icon is
// dropped.
class RecordingView : public ProjectListView {
 public:
  bool PromptForCommentChecked() const override { return false; }
  void ShowMessage(const std::string& caption, const std::string& text,
                   platform::MessageIcon) override {
    messages.push_back(caption + ": " + text);
  }
  Texts messages;
};

using test::kNotepadIn;
using test::kNotepadOut;

// Member order matters: later members are built from earlier ones or hold references to them, and
// the dialog comes last so that it is destroyed before everything it uses.
class AppSetupDialogTest : public ::testing::Test {
 protected:
  // Gives the list a path but writes no file; tests that need one on disk write it themselves.
  AppSetupDialogTest() { list_.NewList(path_); }

  void AddProject(const std::string& name) {
    box_.AddSorted(name, std::make_unique<Project>(name, false));
  }
  // Opens the dialog on the context as it is now.
  AppSetupDialog& Open() {
    // The new dialog is built before the old one is destroyed, so for a moment both exist on one
    // context. References from an earlier Open are dead afterwards.
    dialog_ = std::make_unique<AppSetupDialog>(nullptr, context_);
    return *dialog_;
  }

  // --- The user at the controls ---
  template <class T = QWidget>
  T* Control(int id) const {
    return dialog_->ControlAs<T>(id);
  }
  platform::DropDownBox* Box(int id) const { return Control<platform::DropDownBox>(id); }
  platform::ListBox* Lines() const { return Control<platform::ListBox>(res::kSetupRules); }
  QRadioButton* Radio(int id) const { return Control<QRadioButton>(id); }
  // click() does nothing on a disabled button, so a test cannot make a choice here that the user
  // could not.
  void Press(int id) const { Control<QPushButton>(id)->click(); }
  void ChooseEvent(const char* text) const {
    Box(res::kSetupEvent)->setCurrentIndex(Box(res::kSetupEvent)->findText(text));
  }
  // As the user picks it from the list, which tells the dialog.
  void ChooseAction(const char* text) const {
    platform::DropDownBox* box = Box(res::kSetupAction);
    const int index = box->findText(text);
    // A failure ends this helper only; the test goes on with the action unchanged.
    ASSERT_GE(index, 0) << text;
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice; without this
    // line the dialog would not enable or disable its fields.
    emit box->activated(index);
  }
  void TypeTitle(const QString& text) const { Control<QLineEdit>(res::kSetupTitle)->setText(text); }
  void TypeProject(const QString& text) const { Box(res::kSetupProject)->setEditText(text); }
  void TypeComment(const QString& text) const { Box(res::kSetupComment)->setEditText(text); }
  void SelectLine(const std::string& text) const {
    for (int i = 0; i < Lines()->count(); ++i) {
      if (Lines()->TextAt(i) == QString::fromStdString(text)) {
        Lines()->setCurrentRow(i);  // as a click does
        return;
      }
    }
    ADD_FAILURE() << "no line " << text;
  }
  // One rule through the fields and Add.
  void AddRule(const char* event, const QString& title, const char* action, const QString& project,
               int choiceButton, const QString& comment = {}) const {
    ChooseEvent(event);
    TypeTitle(title);
    ChooseAction("Punch In");  // the comment choice takes clicks only then
    Radio(choiceButton)->click();
    TypeComment(comment);
    TypeProject(project);
    // Comes last because Punch Out and Activate disable the comment choice, which keeps what was
    // set before.
    ChooseAction(action);
    Press(res::kSetupAdd);
  }

  Texts LineTexts() const {
    Texts texts;
    for (int i = 0; i < Lines()->count(); ++i) texts.push_back(Lines()->TextAt(i).toStdString());
    return texts;
  }
  std::vector<AppObject> Rules() const {
    std::vector<AppObject> rules;
    // Copies, so a result stays valid after a reload drops the rules.
    for (std::size_t i = 0; i < list_.Rules().Count(); ++i) rules.push_back(list_.Rules().At(i));
    return rules;
  }
  std::string ShownProject() const { return Box(res::kSetupProject)->currentText().toStdString(); }
  std::string ShownComment() const { return Box(res::kSetupComment)->currentText().toStdString(); }

  test::TempDir dir_;
  std::string path_ = dir_.File("LIST.HRP");
  SettingsFile settings_{dir_.File("HRLOG.INI")};
  TimeDatabase database_;
  MemoryProjectBox box_;
  RecordingView view_;
  ProjectListFile list_{view_, box_, settings_};
  CommentHistory comments_{settings_};
  DialogContext context_{database_, box_, list_, comments_, settings_, false};
  test::MessageBoxScript boxes_;
  std::unique_ptr<AppSetupDialog> dialog_;
};

TEST_F(AppSetupDialogTest, OpensWithTheTemplateListsAndEmptyFields) {
  for (const char* name : {"Letters", "alpha", "Dev"}) AddProject(name);
  for (const char* comment : {"older", "newest"}) comments_.RememberComment(comment);
  list_.Rules().Add(kNotepadIn);
  Open();
  EXPECT_EQ(dialog_->windowTitle(), "Application Setup");
  // The template's places: the rule list and the buttons beside it.
  const platform::DialogUnits& units = platform::DialogUnits(dialog_->font());
  // The expected places are computed from the dialog's own font, so they hold for whatever font is
  // in use.
  EXPECT_EQ(Lines()->geometry(), units.ToPixels(6, 62, 281, 96));
  EXPECT_EQ(Control(res::kSetupDelete)->geometry(), units.ToPixels(298, 141, 50, 14));
  EXPECT_EQ(Control(res::kSetupTitle)->geometry(), units.ToPixels(45, 17, 98, 12));

  auto items = [](platform::DropDownBox* box) {
    Texts texts;
    for (int i = 0; i < box->count(); ++i) texts.push_back(box->itemText(i).toStdString());
    return texts;
  };
  EXPECT_EQ(items(Box(res::kSetupEvent)), (Texts{"Start", "Close"}));
  // Alphabetical, so a position is not the stored value: Activate stands at 0 here but is stored
  // as 2.
  EXPECT_EQ(items(Box(res::kSetupAction)), (Texts{"Activate", "Punch In", "Punch Out"}));
  // Sorted without regard to letter case: by bytes "alpha" would come last.
  EXPECT_EQ(items(Box(res::kSetupProject)), (Texts{"alpha", "Dev", "Letters"}));
  // Newest first, the reverse of the order in which they were remembered.
  EXPECT_EQ(items(Box(res::kSetupComment)), (Texts{"newest", "older"}));
  EXPECT_EQ(LineTexts(), (Texts{"Start Notepad : Punch In Letters // App Name"}));

  // The initial fields; the filled lists show no entry of their own.
  EXPECT_EQ(Box(res::kSetupEvent)->currentText(), "Start");
  EXPECT_EQ(Control<QLineEdit>(res::kSetupTitle)->text(), "");
  EXPECT_EQ(Box(res::kSetupAction)->currentText(), "Punch In");
  EXPECT_EQ(ShownProject(), "");
  EXPECT_EQ(ShownComment(), "");
  EXPECT_TRUE(Radio(res::kSetupCommentNone)->isChecked());
  EXPECT_TRUE(Radio(res::kSetupCommentSelect)->isEnabled());
  EXPECT_FALSE(Box(res::kSetupComment)->isEnabled());
  EXPECT_EQ(Lines()->Selection(), -1);
  EXPECT_TRUE(boxes_.seen.empty());
}

// Measured at the font in use: each drop-down's text field holds its
// longest entry, the template's width is kept as the least, and the Event
// box stays clear of the title field beside it.
TEST_F(AppSetupDialogTest, DropDownsShowTheirLongestEntryWhole) {
  AddProject("A project of a rather long name");
  Open();
  const platform::DialogUnits& units = platform::DialogUnits(dialog_->font());
  const struct {
    int id;
    int templateWidth;
  } boxes[] = {{res::kSetupEvent, 31}, {res::kSetupAction, 51}};
  for (const auto& b : boxes) {
    platform::DropDownBox* box = Box(b.id);
    SCOPED_TRACE(box->itemText(0).toStdString());
    QStyleOptionComboBox option;
    option.initFrom(box);
    // Only the size counts: the style answers in the box's own coordinates, which start at 0, 0.
    option.rect = QRect(QPoint(), box->size());
    // The text field alone, without the frame and the arrow button, is what an entry must fit.
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    for (int i = 0; i < box->count(); ++i) {
      EXPECT_GE(field.width(), box->fontMetrics().horizontalAdvance(box->itemText(i)))
          << box->itemText(i).toStdString();
    }
    EXPECT_GE(box->width(), units.ToPixels(0, 0, b.templateWidth, 10).width());
  }
  EXPECT_LE(Box(res::kSetupEvent)->geometry().right(),
            Control(res::kSetupTitle)->geometry().left());
}

// The opening lines are made from the stored rules alone. Numbers past the named values must still
// give a line: event 7 shows as Close like 1, action 9 as Activate like 2, and mode 5 adds no
// comment, like 0.
TEST_F(AppSetupDialogTest, OpeningLinesFollowTheStoredValues) {
  // Plain numbers are cast to the enums, so a case can hold a value that has no name.
  auto rule = [](int event, const char* title, int action, const char* project, int mode,
                 const char* comment) {
    return AppObject(static_cast<RuleEvent>(event), title, static_cast<RuleAction>(action), project,
                     static_cast<CommentMode>(mode), comment);
  };
  const struct {
    AppObject rule;
    const char* line;
  } cases[] = {
      {kNotepadIn, "Start Notepad : Punch In Letters // App Name"},
      {kNotepadOut, "Close Notepad : Punch Out "},
      {rule(0, "Word", 0, "Writing", 2, "draft"), "Start Word : Punch In Writing // draft"},
      {rule(0, "Word", 0, "Writing", 0, "draft"), "Start Word : Punch In Writing"},
      // Project and comment belong to a punch in only.
      {rule(0, "Mail", 1, "Writing", 2, "draft"), "Start Mail : Punch Out "},
      {rule(1, "Calc", 2, "", 1, ""), "Close Calc : Activate "},
      // Stored bytes past the named values.
      {rule(7, "Odd", 9, "X", 1, ""), "Close Odd : Activate "},
      {rule(0, "Odd", 0, "X", 5, "kept"), "Start Odd : Punch In X"},
      {rule(0, "", 0, "", 0, ""), "Start  : Punch In "},
      // Each text read on its own: a UTF-8 title, a Windows-1252 project.
      {rule(0, "Caf\xC3\xA9", 0, "R\xE9sum\xE9", 2, "\x93q\x94"),
       "Start Caf\xC3\xA9 : Punch In R\xC3\xA9sum\xC3\xA9 // \xE2\x80\x9Cq\xE2\x80\x9D"},
  };
  for (const auto& c : cases) {
    list_.Rules().Clear();
    list_.Rules().Add(c.rule);
    Open();
    EXPECT_EQ(LineTexts(), (Texts{c.line}));
  }
}

TEST_F(AppSetupDialogTest, AddAppendsTheRuleAndItsLine) {
  AddProject("Letters");
  list_.Rules().Add(kNotepadOut);
  Open();
  AddRule("Start", "Notepad", "Punch In", "Letters", res::kSetupCommentAppTitle);
  EXPECT_EQ(LineTexts(),
            (Texts{"Close Notepad : Punch Out ", "Start Notepad : Punch In Letters // App Name"}));
  EXPECT_EQ(Rules(), (std::vector<AppObject>{kNotepadOut, kNotepadIn}));
  EXPECT_TRUE(dialog_->RulesChanged());
  // Nothing is validated: the same empty rule twice is two rules.
  TypeTitle("");
  TypeProject("");
  Radio(res::kSetupCommentNone)->click();
  Press(res::kSetupAdd);
  // The fields keep their contents after an Add, so a second press adds the same rule again.
  Press(res::kSetupAdd);
  EXPECT_EQ(list_.Rules().Count(), 4u);
  EXPECT_EQ(list_.Rules().At(3),
            AppObject(RuleEvent::kStart, "", RuleAction::kPunchIn, "", CommentMode::kNone, ""));
  EXPECT_FALSE(test::FileExists(path_));  // nothing is saved yet
}

TEST_F(AppSetupDialogTest, PunchOutKeepsADisabledSelectChoice) {
  Open();
  AddRule("Close", "Mail", "Punch Out", "Letters", res::kSetupCommentSelect, "quiet hours");
  // The choice was made while it could be; Punch Out disables it, checked.
  EXPECT_FALSE(Radio(res::kSetupCommentSelect)->isEnabled());
  EXPECT_TRUE(Radio(res::kSetupCommentSelect)->isChecked());
  EXPECT_FALSE(Box(res::kSetupProject)->isEnabled());
  // Add writes its line from the fields and so shows the comment, while a line made on opening
  // leaves it out for a punch out; hence the two different texts in this test. The project stays
  // in the rule though neither line shows it. The double blank is the one after "Punch Out" and
  // the one before "//".
  EXPECT_EQ(LineTexts(), (Texts{"Close Mail : Punch Out  // quiet hours"}));
  EXPECT_EQ(Rules(), (std::vector<AppObject>{{RuleEvent::kClose, "Mail", RuleAction::kPunchOut,
                                              "Letters", CommentMode::kSelect, "quiet hours"}}));
  EXPECT_EQ(comments_.Comments().front(), "quiet hours");  // whatever the action
  Open();
  EXPECT_EQ(LineTexts(), (Texts{"Close Mail : Punch Out "}));
}

// Two ways lead to the same enabling: picking a line and picking an action. The comment text needs
// two conditions at once, a punch in and the Select choice.
TEST_F(AppSetupDialogTest, SelectingARuleShowsItAndEnablesByItsAction) {
  AddProject("Letters");
  comments_.RememberComment("draft");
  list_.Rules().Add(kNotepadOut);
  list_.Rules().Add(
      {RuleEvent::kStart, "Word", RuleAction::kPunchIn, "Letters", CommentMode::kSelect, "draft"});
  Open();
  SelectLine("Close Notepad : Punch Out ");
  EXPECT_EQ(Box(res::kSetupEvent)->currentText(), "Close");
  EXPECT_EQ(Control<QLineEdit>(res::kSetupTitle)->text(), "Notepad");
  EXPECT_EQ(Box(res::kSetupAction)->currentText(), "Punch Out");
  EXPECT_TRUE(Radio(res::kSetupCommentNone)->isChecked());
  for (int id :
       {res::kSetupProject, res::kSetupCommentNone, res::kSetupCommentSelect, res::kSetupComment}) {
    EXPECT_FALSE(Control(id)->isEnabled()) << id;
  }
  SelectLine("Start Word : Punch In Letters // draft");
  EXPECT_EQ(Box(res::kSetupEvent)->currentText(), "Start");
  EXPECT_EQ(ShownProject(), "Letters");
  // The name is in the list exactly, so the entry itself is chosen, not just its text.
  EXPECT_EQ(Box(res::kSetupProject)->currentIndex(), 0);
  EXPECT_TRUE(Radio(res::kSetupCommentSelect)->isChecked());
  EXPECT_EQ(ShownComment(), "draft");
  for (int id :
       {res::kSetupProject, res::kSetupCommentNone, res::kSetupCommentSelect, res::kSetupComment}) {
    EXPECT_TRUE(Control(id)->isEnabled()) << id;
  }
  // The user's own change of action does the same.
  ChooseAction("Activate");
  EXPECT_FALSE(Box(res::kSetupProject)->isEnabled());
  EXPECT_FALSE(Box(res::kSetupComment)->isEnabled());
  ChooseAction("Punch In");
  EXPECT_TRUE(Box(res::kSetupComment)->isEnabled());
  Radio(res::kSetupCommentAppTitle)->click();
  EXPECT_FALSE(Box(res::kSetupComment)->isEnabled());
}

TEST_F(AppSetupDialogTest, ChangeRewritesTheSelectedRuleInPlace) {
  AddProject("Letters");
  list_.Rules().Add(
      {RuleEvent::kStart, "Word", RuleAction::kPunchIn, "Letters", CommentMode::kNone, ""});
  list_.Rules().Add(kNotepadOut);
  Open();
  SelectLine("Start Word : Punch In Letters");
  Radio(res::kSetupCommentSelect)->click();
  TypeComment("chapter 3");
  Press(res::kSetupChange);
  // The changed line moves to the end while its rule stays first, so a line's position cannot be
  // used as a rule's index.
  EXPECT_EQ(LineTexts(),
            (Texts{"Close Notepad : Punch Out ", "Start Word : Punch In Letters // chapter 3"}));
  // Still first in the list, so still first in matching.
  EXPECT_EQ(Rules(), (std::vector<AppObject>{{RuleEvent::kStart, "Word", RuleAction::kPunchIn,
                                              "Letters", CommentMode::kSelect, "chapter 3"},
                                             kNotepadOut}));
  EXPECT_EQ(comments_.Comments(), (Texts{"chapter 3"}));
}

// A press counts as a change even when no rule was touched, so a later Cancel will ask.
TEST_F(AppSetupDialogTest, ChangeAndDeleteWithoutASelectionChangeNothingButCount) {
  list_.Rules().Add(kNotepadIn);
  for (int button : {res::kSetupChange, res::kSetupDelete}) {
    Open();
    TypeTitle("Other");
    Press(button);
    EXPECT_EQ(Rules(), (std::vector<AppObject>{kNotepadIn}));
    EXPECT_EQ(LineTexts(), (Texts{"Start Notepad : Punch In Letters // App Name"}));
    EXPECT_TRUE(dialog_->RulesChanged()) << button;
  }
}

TEST_F(AppSetupDialogTest, DeleteRemovesTheSelectedRuleAndLine) {
  list_.Rules().Add(kNotepadIn);
  list_.Rules().Add(kNotepadOut);
  Open();
  SelectLine("Start Notepad : Punch In Letters // App Name");
  Press(res::kSetupDelete);
  EXPECT_EQ(Rules(), (std::vector<AppObject>{kNotepadOut}));
  EXPECT_EQ(LineTexts(), (Texts{"Close Notepad : Punch Out "}));
  // The selection goes with the line and does not pass to the next one, so a second Delete would
  // remove nothing.
  EXPECT_EQ(Lines()->Selection(), -1);
}

// A stored value shows as it is: a list entry is chosen only when it holds
// exactly that value, so a Change of something else keeps the value.
TEST_F(AppSetupDialogTest, StoredValuesShowAndStayAsTheyAre) {
  // Names close to the stored ones: "Dev" begins "Development" and "letters" differs from
  // "Letters" only in case, so a loose lookup would replace the stored value.
  for (const char* name : {"Development", "Letters"}) AddProject(name);
  comments_.RememberComment("Budget questions");
  // The byte E9 before a blank is not valid UTF-8, so the title is converted for display, yet its
  // stored bytes must survive a Change.
  const std::string latin1Title = "Caf\xE9 - LIST";  // from a file of the original platform
  const struct {
    AppObject rule;
    std::string project, comment;
  } cases[] = {
      {{RuleEvent::kStart, "Notepad", RuleAction::kPunchIn, "Dev", CommentMode::kSelect, "Budget"},
       "Dev",
       "Budget"},
      {{RuleEvent::kStart, "Notepad", RuleAction::kPunchIn, "letters", CommentMode::kSelect, ""},
       "letters",
       ""},
      {{RuleEvent::kStart, latin1Title, RuleAction::kPunchIn, "Letters", CommentMode::kSelect,
        "Budget questions"},
       "Letters",
       "Budget questions"},
  };
  for (const auto& c : cases) {
    list_.Rules().Clear();
    list_.Rules().Add(c.rule);
    Open();
    Lines()->setCurrentRow(0);
    EXPECT_EQ(ShownProject(), c.project);
    EXPECT_EQ(ShownComment(), c.comment);
    // The comment box is disabled by this, but its text is still stored with the rule; only the
    // mode may differ afterwards.
    Radio(res::kSetupCommentAppTitle)->click();
    Press(res::kSetupChange);
    AppObject expected = c.rule;
    expected.commentMode = CommentMode::kApplicationTitle;
    EXPECT_EQ(list_.Rules().At(0), expected) << c.rule.appTitle;
  }
  EXPECT_EQ(Control<QLineEdit>(res::kSetupTitle)->text(), QString::fromUtf8("Café - LIST"));
}

TEST_F(AppSetupDialogTest, OkSavesTheFileWithTheRuleTags) {
  // The list's class tag with name length 7, a count of 2, the rule's class tag with name length
  // 9, then the first rule's fields.
  const std::string rules = Hex("FF FF 00 00 07 00") + "AppList" + Hex("02 00 FF FF 00 00 09 00") +
                            "AppObject" + Hex("00 07") + "Notepad" + Hex("00 07") + "Letters" +
                            Hex("01 00");
  const std::string closeRule = Hex("01 07") + "Notepad" + Hex("01 00 00 00");
  const struct {
    Texts projects;
    // The second rule refers back to its class by table index. With no projects that is 5; three
    // projects put four more entries in the table, which makes it 9.
    const char* secondTag;
  } cases[] = {{{}, "05 80"}, {{"One", "Two", "Three"}, "09 80"}};
  for (const auto& c : cases) {
    list_.ClearList();
    for (const std::string& name : c.projects) AddProject(name);
    Open().show();
    AddRule("Start", "Notepad", "Punch In", "Letters", res::kSetupCommentAppTitle);
    AddRule("Close", "Notepad", "Punch Out", "", res::kSetupCommentNone);
    Press(res::kIdOk);
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog_->isVisible());
    const std::string bytes = test::ReadFile(path_);
    const std::string tail = rules + Hex(c.secondTag) + closeRule;
    // Guards the subtraction below, which would wrap round on a short file. Only the tail is
    // compared because the rules come last in the file.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(ToHex(bytes.substr(bytes.size() - tail.size())), ToHex(tail)) << c.secondTag;
  }
  // A restart reads them back.
  ASSERT_TRUE(list_.ReloadList());
  EXPECT_EQ(Rules(), (std::vector<AppObject>{kNotepadIn, kNotepadOut}));
  EXPECT_TRUE(boxes_.seen.empty());
}

TEST_F(AppSetupDialogTest, OkWithoutChangesStillWritesAndAFailedSaveStillCloses) {
  // The list has no file until this OK writes one, even though no rule was touched.
  Open().show();
  Press(res::kIdOk);
  EXPECT_TRUE(test::FileExists(path_));

  // The folder does not exist, so the save must fail.
  list_.NewList(dir_.File("missing/LIST.HRP"));
  Open().show();
  AddRule("Start", "Notepad", "Punch In", "Letters", res::kSetupCommentAppTitle);
  Press(res::kIdOk);
  EXPECT_EQ(view_.messages, (Texts{"File error: Cannot save project file."}));
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(Rules(), (std::vector<AppObject>{kNotepadIn}));  // kept in memory
}

TEST_F(AppSetupDialogTest, CancelAsksOnlyAfterAChange) {
  list_.Rules().Add(kNotepadIn);
  // Puts a file on disk for the reload at the end of each round.
  ASSERT_TRUE(list_.SaveList());
  // Every way out of the dialog is Cancel.
  const std::vector<std::function<void(AppSetupDialog&)>> cancels = {
      [](AppSetupDialog& d) { d.ControlAs<QPushButton>(res::kIdCancel)->click(); },
      [](AppSetupDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
      [](AppSetupDialog& d) { d.close(); },
  };
  // Each way out runs twice: on an untouched dialog, which closes silently, and after an Add, with
  // No as the answer.
  for (const auto& cancel : cancels) {
    boxes_.seen.clear();
    Open().show();
    cancel(*dialog_);
    EXPECT_TRUE(boxes_.seen.empty());
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);

    Open().show();
    AddRule("Close", "Notepad", "Punch Out", "", res::kSetupCommentNone);
    boxes_.answers = {Answer::kNo};
    cancel(*dialog_);
    ASSERT_EQ(boxes_.seen.size(), 1u);
    EXPECT_EQ(boxes_.Lines(), (std::vector<QString>{"Chronotallyware: Abandon Changes?"}));
    EXPECT_EQ(boxes_.seen[0].icon, platform::MessageIcon::kQuestion);
    EXPECT_EQ(boxes_.seen[0].buttons, platform::MessageButtons::kYesNo);
    EXPECT_EQ(boxes_.seen[0].owner, dialog_.get());
    EXPECT_TRUE(dialog_->isVisible());  // No: it stays, with the new line
    EXPECT_EQ(LineTexts().size(), 2u);
    // Add changed the rules in memory at once and No kept them, so the extra rule has to go before
    // the next round.
    list_.Rules().Clear();  // back to the file for the next way out
    ASSERT_TRUE(list_.ReloadList());
  }
}

// Yes goes back to the last saved file, undoing edits that were made directly in memory.
TEST_F(AppSetupDialogTest, CancelWithYesReloadsTheFileAndDropsTheLines) {
  AddProject("Letters");
  list_.Rules().Add(kNotepadIn);
  ASSERT_TRUE(list_.SaveList());
  comments_.RememberComment("kept");
  Open().show();
  // Delete without a selection counts as a change too.
  Press(res::kSetupDelete);
  SelectLine("Start Notepad : Punch In Letters // App Name");
  Radio(res::kSetupCommentSelect)->click();
  TypeComment("remembered");
  Press(res::kSetupChange);
  // Change replaces the line, so the new text has to be looked up; this way a line is selected
  // when the old rules go.
  SelectLine("Start Notepad : Punch In Letters // remembered");
  boxes_.answers = {Answer::kYes};
  Press(res::kIdCancel);
  EXPECT_EQ(boxes_.Lines(), (std::vector<QString>{"Chronotallyware: Abandon Changes?"}));
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(Rules(), (std::vector<AppObject>{kNotepadIn}));  // new objects, read from the file
  // One project, not two: the reload replaces the box's contents instead of adding to them.
  EXPECT_EQ(box_.Count(), 1);
  // The old rules are gone: no line may still lead to them.
  EXPECT_EQ(Lines()->count(), 0);
  // The closed dialog still takes clicks; with no lines left, neither button may reach a rule.
  Press(res::kSetupChange);
  Press(res::kSetupDelete);
  EXPECT_EQ(Rules(), (std::vector<AppObject>{kNotepadIn}));
  // Comments given meanwhile stay in the history.
  EXPECT_EQ(comments_.Comments(), (Texts{"remembered", "kept"}));
}

TEST_F(AppSetupDialogTest, CancelWithYesOnAnUnreadableFileLeavesEverythingEmpty) {
  AddProject("Letters");
  list_.Rules().Add(kNotepadIn);
  // A heading followed by a new-class tag that breaks off, so the load fails part way.
  test::WriteFile(path_, "Chronotallyware 1.2 Project List\xFF\xFF");
  Open().show();
  // Nothing is selected; the press only marks a change so that Cancel asks.
  Press(res::kSetupDelete);
  boxes_.answers = {Answer::kYes};
  Press(res::kIdCancel);
  EXPECT_EQ(view_.messages, (Texts{"File error: Cannot load project file."}));
  // A failed reload does not bring the old rules back, and the dialog closes all the same.
  EXPECT_EQ(list_.Rules().Count(), 0u);
  EXPECT_EQ(box_.Count(), 0);
  EXPECT_FALSE(dialog_->isVisible());
}

TEST_F(AppSetupDialogTest, RunReturnsWhetherOkClosedIt) {
  Open();
  // Set up before Run, which does not return until the dialog is closed.
  auto ok = test::WhenModalOpens<AppSetupDialog>(
      [](AppSetupDialog* d) { d->ControlAs<QPushButton>(res::kIdOk)->click(); });
  EXPECT_TRUE(dialog_->Run());
  auto cancel = test::WhenModalOpens<AppSetupDialog>(
      [](AppSetupDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
  // A new dialog, so the result of the earlier OK cannot be taken for this one.
  EXPECT_FALSE(Open().Run());
}

}  // namespace
}  // namespace hr
