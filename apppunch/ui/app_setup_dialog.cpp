#include "apppunch/ui/app_setup_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/list_controls.h"
#include "platform/qt/message_box.h"
#include "platform/qt/shown_text.h"
#include "platform/qt/translation.h"
#include "platform/stored_text.h"
#include "projects/project_names.h"
#include "resources/resource.h"

namespace hr {

namespace {

using platform::ControlKind;

const platform::DialogTemplate& Template() {
  static const platform::DialogTemplate dialog{
      res::kDialogAppSetup,
      "Application Setup",
      357,
      184,
      {
          {-1, ControlKind::kStatic, "&Event", 10, 4, 22, 10},
          {res::kSetupEvent, ControlKind::kDropDownList, "", 6, 17, 31, 30},
          {-1, ControlKind::kStatic, "Application &Title", 64, 4, 55, 10},
          {res::kSetupTitle, ControlKind::kEdit, "", 45, 17, 98, 12},
          {-1, ControlKind::kStatic, "A&ction", 162, 4, 22, 10},
          {res::kSetupAction, ControlKind::kDropDownList, "", 151, 17, 51, 38,
           platform::kStyleSort},
          {-1, ControlKind::kStatic, "&Project", 235, 4, 27, 10},
          {res::kSetupProject, ControlKind::kDropDownCombo, "", 209, 17, 94, 46,
           platform::kStyleSort},
          {res::kSetupCommentNone, ControlKind::kAutoRadioButton, "None", 47, 40, 35, 10,
           platform::kStyleGroup},
          {res::kSetupCommentAppTitle, ControlKind::kAutoRadioButton, "App&lication Title", 86, 40,
           66, 10},
          {res::kSetupCommentSelect, ControlKind::kAutoRadioButton, "&Select:", 160, 40, 35, 10},
          {res::kSetupComment, ControlKind::kDropDownCombo, "", 202, 39, 146, 46},
          {res::kSetupRules, ControlKind::kListBox, "", 6, 62, 281, 96, platform::kStyleSort},
          {res::kIdOk, ControlKind::kDefPushButton, "OK", 298, 65, 50, 14},
          {res::kIdCancel, ControlKind::kPushButton, "Cancel", 298, 84, 50, 14},
          {res::kSetupChange, ControlKind::kPushButton, "&Change", 298, 103, 50, 14},
          {res::kSetupAdd, ControlKind::kPushButton, "&Add", 298, 122, 50, 14},
          {res::kSetupDelete, ControlKind::kPushButton, "&Delete", 298, 141, 50, 14},
          {-1, ControlKind::kStatic, "Comment:", 6, 41, 32, 8},
          {res::kSetupSeen, ControlKind::kStatic, "", 6, 163, 345, 18},
      }};
  return dialog;
}

// The position in this array is the comment choice itself (0 None, 1 Application Title, 2 Select);
// ReadFields and PutFields rely on that order.
constexpr int kChoiceButtons[] = {res::kSetupCommentNone, res::kSetupCommentAppTitle,
                                  res::kSetupCommentSelect};

// How a stored text shows, as every view shows it.
QString Shown(std::string_view text) { return platform::ShownText(text); }

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// The line's words in the user's language; the fields keep the English
// texts, which is what they are read back by.
RuleWords LanguageWords() {
  RuleWords words;
  for (std::string* word : {&words.start, &words.close, &words.punchIn, &words.punchOut,
                            &words.activate, &words.appName}) {
    *word = Utf8(platform::Translated(word->c_str()));
  }
  return words;
}

// A rule's line with each stored text read on its own: a title in UTF-8 and
// a project in Windows-1252 may stand in one rule.
QString ShownLine(const AppObject& rule) {
  AppObject read = rule;
  read.appTitle = TextAsUtf8(rule.appTitle);
  read.targetProject = TextAsUtf8(rule.targetProject);
  read.commentText = TextAsUtf8(rule.commentText);
  return Shown(OpeningLine(read, LanguageWords()));
}
QString ShownLine(RuleFields fields) {
  fields.title = TextAsUtf8(fields.title);
  fields.project = TextAsUtf8(fields.project);
  fields.commentText = TextAsUtf8(fields.commentText);
  return Shown(RuleLine(fields, /*commentWithAnyAction=*/true, LanguageWords()));
}

// The explicit length keeps a zero byte inside the text from cutting it short.
QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

int CompareShownNames(const QString& a, const QString& b) {
  return CompareProjectNames(Utf8(a), Utf8(b));
}

// The event and action lists show their texts in the user's language and
// keep the English ones as the lines' values.
void AddWord(platform::DropDownBox* box, std::string_view english) {
  const QString text = QString::fromUtf8(english.data(), static_cast<qsizetype>(english.size()));
  box->AddString(platform::Translated(text), text);
}

std::string ChosenWord(const platform::DropDownBox* box) {
  return Utf8(box->ValueAt(box->currentIndex()).toString());
}

void SelectText(platform::DropDownBox* box, std::string_view text) {
  box->setCurrentIndex(
      box->findData(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
}

}  // namespace

void AppSetupDialog::ShowSeen(const QString& seen) {
  ControlAs<QLabel>(res::kSetupSeen)->setText(seen);
}

AppSetupDialog::AppSetupDialog(QWidget* owner, DialogContext& context)
    : platform::TemplateDialog(owner, Template()), context_(context) {
  for (std::string_view text : {kEventStartText, kEventCloseText}) {
    AddWord(Box(res::kSetupEvent), text);
  }
  for (std::string_view text : {kActionPunchInText, kActionPunchOutText, kActionActivateText}) {
    AddWord(Box(res::kSetupAction), text);
  }
  // A language's longer words widen a list into the field beside it: the
  // field gives up as much on its left, keeping a small gap.
  const auto clear = [](const QWidget* list, QWidget* field) {
    const int overlap = list->geometry().right() - field->geometry().left();
    if (overlap <= 0) return;
    const int shift = overlap + 4;
    field->setGeometry(field->x() + shift, field->y(), field->width() - shift, field->height());
  };
  clear(Box(res::kSetupEvent), Control(res::kSetupTitle));
  clear(Box(res::kSetupAction), Box(res::kSetupProject));
  // Sorted as the project box sorts, so both lists show one order.
  Box(res::kSetupProject)->SetOrder(&CompareShownNames);

  connect(Lines(), &platform::ListBox::selectionChanged, this, &AppSetupDialog::OnSelectRule);
  connect(Box(res::kSetupAction), &QComboBox::activated, this, &AppSetupDialog::OnActionChange);
  for (int id : kChoiceButtons) {
    connect(ControlAs<QRadioButton>(id), &QRadioButton::clicked, this, &AppSetupDialog::EnableRule);
  }
  connect(ControlAs<QPushButton>(res::kSetupAdd), &QPushButton::clicked, this,
          &AppSetupDialog::OnAdd);
  connect(ControlAs<QPushButton>(res::kSetupChange), &QPushButton::clicked, this,
          &AppSetupDialog::OnChange);
  connect(ControlAs<QPushButton>(res::kSetupDelete), &QPushButton::clicked, this,
          &AppSetupDialog::OnDelete);
  connect(ControlAs<QPushButton>(res::kIdOk), &QPushButton::clicked, this, &AppSetupDialog::accept);
  connect(ControlAs<QPushButton>(res::kIdCancel), &QPushButton::clicked, this,
          &AppSetupDialog::reject);

  // Opening.
  PutFields();
  platform::DropDownBox* projects = Box(res::kSetupProject);
  for (int i = 0, n = context_.projects.Count(); i < n; ++i) {
    const std::string name = context_.projects.Text(i);
    projects->AddString(Shown(name), Bytes(name));
  }
  const AppList& rules = context_.projectList.Rules();
  for (std::size_t i = 0; i < rules.Count(); ++i) {
    const AppObject& rule = rules.At(i);
    Lines()->AddString(ShownLine(rule), QVariant::fromValue(quintptr(&rule)));
  }
  platform::DropDownBox* comments = Box(res::kSetupComment);
  for (const std::string& comment : context_.comments.Comments()) {
    comments->AddString(Shown(comment), Bytes(comment));
  }
  // A list that gains its first line shows it; these start with an empty
  // edit field.
  for (platform::DropDownBox* box : {projects, comments}) {
    box->setCurrentIndex(-1);
    box->clearEditText();
  }
  EnableRule();
  PutFields();
  ControlAs<QLineEdit>(res::kSetupTitle)->setFocus();
}

bool AppSetupDialog::Run() { return exec() == QDialog::Accepted; }

platform::DropDownBox* AppSetupDialog::Box(int id) const {
  return ControlAs<platform::DropDownBox>(id);
}

platform::ListBox* AppSetupDialog::Lines() const {
  return ControlAs<platform::ListBox>(res::kSetupRules);
}

// --- Fields and controls ------------------------------------------------------

namespace {

// Selects the line whose value holds exactly `bytes`; otherwise the text
// goes into the edit field as it is. A line that merely begins with it is
// never chosen: showing it would put another value into the rule at the
// next Change.
void PutIntoBox(platform::DropDownBox* box, const std::string& bytes, QString shown) {
  // The stored bytes are compared, not the shown texts: one name in UTF-8 and in Windows-1252 can
  // look alike and still be two values.
  const QByteArray wanted = Bytes(bytes);
  for (int i = 0; i < box->count(); ++i) {
    if (box->ValueAt(i).toByteArray() == wanted) {
      box->setCurrentIndex(i);
      return;
    }
  }
  // The order matters: setCurrentIndex(-1) empties the edit field, so the text has to go in after
  // it.
  box->setCurrentIndex(-1);
  box->setEditText(shown);
}

}  // namespace

void AppSetupDialog::ReadFields() {
  fields_.eventText = ChosenWord(Box(res::kSetupEvent));
  const QString title = ControlAs<QLineEdit>(res::kSetupTitle)->text();
  fields_.title = title == title_.shown ? title_.bytes : Utf8(title);
  fields_.actionText = ChosenWord(Box(res::kSetupAction));

  platform::DropDownBox* comments = Box(res::kSetupComment);
  const QString comment = comments->currentText();
  const int line = comments->currentIndex();
  if (line >= 0 && comments->itemText(line) == comment) {
    fields_.commentText = comments->ValueAt(line).toByteArray().toStdString();
  } else {
    // Typed as a remembered comment shows, it keeps that comment's bytes.
    fields_.commentText = comment == comment_.shown
                              ? comment_.bytes
                              : platform::StoredText(comment, context_.comments.Comments());
  }

  fields_.commentChoice = kNoCommentChoice;
  for (int choice = 0; choice < 3; ++choice) {
    if (ControlAs<QRadioButton>(kChoiceButtons[choice])->isChecked())
      fields_.commentChoice = choice;
  }
}

void AppSetupDialog::PutFields() {
  SelectText(Box(res::kSetupEvent), fields_.eventText);
  // title_ and comment_ have to be set together with their controls: ReadFields compares the
  // control's text with `shown` to tell an untouched text from a typed one.
  title_ = {fields_.title, Shown(fields_.title)};
  ControlAs<QLineEdit>(res::kSetupTitle)->setText(title_.shown);
  SelectText(Box(res::kSetupAction), fields_.actionText);
  comment_ = {fields_.commentText, Shown(fields_.commentText)};
  PutIntoBox(Box(res::kSetupComment), comment_.bytes, comment_.shown);

  QButtonGroup* group = ControlAs<QRadioButton>(kChoiceButtons[0])->group();
  // An exclusive group keeps one button on; "none on" needs it lifted.
  group->setExclusive(false);
  // A choice of -1 equals no index, so all three buttons go off.
  for (int choice = 0; choice < 3; ++choice) {
    ControlAs<QRadioButton>(kChoiceButtons[choice])->setChecked(choice == fields_.commentChoice);
  }
  group->setExclusive(true);
}

void AppSetupDialog::PutProject(const std::string& project) {
  project_ = {project, Shown(project)};
  PutIntoBox(Box(res::kSetupProject), project_.bytes, project_.shown);
}

// Works as ReadFields does for the comment: first the value of a line that still shows its own
// text, then the bytes last put if the text is unchanged, and only for a typed text the lookup
// among the known projects.
std::string AppSetupDialog::ProjectText() const {
  const platform::DropDownBox* box = Box(res::kSetupProject);
  const QString shown = box->currentText();
  const int line = box->currentIndex();
  if (line >= 0 && box->itemText(line) == shown)
    return box->ValueAt(line).toByteArray().toStdString();
  return shown == project_.shown ? project_.bytes
                                 : StoredProjectName(context_.projects, Utf8(shown));
}

// --- Handlers -----------------------------------------------------------------------

void AppSetupDialog::EnableRule() {
  // A click changes the button and not fields_, so the controls are read before anything is
  // decided.
  ReadFields();
  const bool punchIn = fields_.actionText == kActionPunchInText;
  // Disabled buttons keep their check mark.
  for (int id : kChoiceButtons) ControlAs<QRadioButton>(id)->setEnabled(punchIn);
  // The comment box needs both Punch In and Select. The project box is not handled here;
  // OnSelectRule and OnActionChange set it themselves.
  Box(res::kSetupComment)->setEnabled(punchIn && fields_.commentChoice == kCommentChoiceSelect);
}

void AppSetupDialog::OnSelectRule(int line) {
  const int index = RuleOfLine(line);
  // Without a line, or with a line that carries no live rule, the fields stay as they are.
  if (index < 0) return;
  const AppObject& rule = context_.projectList.Rules().At(static_cast<std::size_t>(index));
  // fields_ is a copy, so looking at a rule does not alter it: a stored action of 7 shows as
  // Activate and stays 7 until OnChange writes the fields back as 2.
  fields_ = FieldsOfRule(rule);
  PutProject(rule.targetProject);
  Box(res::kSetupProject)->setEnabled(fields_.actionText == kActionPunchInText);
  // PutFields has to come before EnableRule, which reads the controls back into fields_ and would
  // otherwise replace the chosen rule's fields with the former ones.
  PutFields();
  EnableRule();
}

void AppSetupDialog::OnActionChange() {
  // The new action has to be in fields_ before the next line tests it; the read inside EnableRule
  // would come too late.
  ReadFields();
  Box(res::kSetupProject)->setEnabled(fields_.actionText == kActionPunchInText);
  EnableRule();
}

// Works from fields_, so the caller has to run ReadFields first. The new line carries no rule
// until the caller attaches one.
int AppSetupDialog::AddFieldsLine(const std::string& project) {
  RuleFields fields = fields_;
  fields.project = project;
  // The choice alone decides, whatever the action: a Punch Out rule with Select on has its comment
  // remembered too, since disabled buttons keep their mark.
  if (fields.commentChoice == kCommentChoiceSelect) {
    context_.comments.RememberComment(fields.commentText);
  }
  return Lines()->AddString(ShownLine(fields));
}

void AppSetupDialog::OnAdd() {
  rulesChanged_ = true;
  ReadFields();
  RuleFields fields = fields_;
  fields.project = ProjectText();
  // Sorting may put the new line anywhere, so this index is the only link to it and has to be used
  // before another line is added or removed.
  const int line = AddFieldsLine(fields.project);
  // The rule keeps its address while the list grows, so the address can serve as the line's value.
  AppObject& rule = context_.projectList.Rules().Add(RuleOfFields(fields));
  Lines()->SetValueAt(line, QVariant::fromValue(quintptr(&rule)));
}

void AppSetupDialog::OnChange() {
  rulesChanged_ = true;
  ReadFields();
  const int selected = Lines()->Selection();
  const int index = RuleOfLine(selected);
  if (index < 0) return;
  AppObject& rule = context_.projectList.Rules().At(static_cast<std::size_t>(index));
  // The old line goes before the new one is added: an insertion above it would shift it and leave
  // `selected` pointing at another line.
  Lines()->DeleteAt(selected);
  RuleFields fields = fields_;
  fields.project = ProjectText();
  const int line = AddFieldsLine(fields.project);
  // The rule keeps its place in the list, and so its rank in matching.
  rule = RuleOfFields(fields);
  // The rule was overwritten in place, so this is the same address the deleted line carried.
  Lines()->SetValueAt(line, QVariant::fromValue(quintptr(&rule)));
}

void AppSetupDialog::OnDelete() {
  rulesChanged_ = true;
  const int selected = Lines()->Selection();
  // Looked up while the line still exists, because RuleOfLine reads the line's value.
  const int index = RuleOfLine(selected);
  if (index < 0) return;
  // The line goes first, so that no line carries the address of a destroyed rule.
  Lines()->DeleteAt(selected);
  context_.projectList.Rules().Remove(static_cast<std::size_t>(index));
}

int AppSetupDialog::RuleOfLine(int line) const {
  if (line < 0) return -1;
  // A line with nothing attached gives 0, which is no rule's address, so the result is -1. The
  // number is only compared with the addresses of live rules and never followed as a pointer.
  const auto attached = Lines()->ValueAt(line).value<quintptr>();
  const AppList& rules = context_.projectList.Rules();
  for (std::size_t i = 0; i < rules.Count(); ++i) {
    if (quintptr(&rules.At(i)) == attached) return static_cast<int>(i);
  }
  return -1;
}

void AppSetupDialog::accept() {
  // A failed save has shown its message; the dialog closes all the same and
  // the rules in memory keep the changes.
  context_.projectList.SaveList();
  // This updates fields_ only: a text typed without Add or Change after it does not reach a rule.
  ReadFields();
  QDialog::accept();
}

void AppSetupDialog::reject() {
  // When nothing was marked as changed, the dialog closes without a question and without reading
  // the file again.
  if (rulesChanged_) {
    const platform::MessageAnswer answer = platform::ShowMessageBox(
        this, "Chronotallyware", "Abandon Changes?", platform::MessageIcon::kQuestion,
        platform::MessageButtons::kYesNo);
    // Any answer but Yes keeps the dialog open, with the changed rules and their lines as they
    // are.
    if (answer != platform::MessageAnswer::kYes) return;
    // The lines go before the rules they carry do.
    Lines()->SetSelection(-1);
    Lines()->clear();
    context_.projectList.ReloadList();
  }
  QDialog::reject();
}

}  // namespace hr
