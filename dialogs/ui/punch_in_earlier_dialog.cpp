/*
 * Turns a project name and a past time, both typed by the user, into a punch in. Run calls Open
 * first, which reads the last record, keeps its limit in previousPunch_ and fills the labels and
 * the project list, and only then starts the modal loop. OK leads to accept, which checks the
 * fields against that limit and the clock, and either leaves the dialog open or punches in and
 * closes it.
 */
#include "dialogs/ui/punch_in_earlier_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "database/clock.h"
#include "dialogs/popup_choice.h"
#include "dialogs/punch_earlier_check.h"
#include "dialogs/ui/earlier_fields.h"
#include "platform/qt/list_controls.h"
#include "platform/qt/message_box.h"
#include "platform/qt/translation.h"
#include "projects/project_names.h"
#include "projects/ui/combo_project_box.h"
#include "projects/ui/comment_dialog.h"
#include "resources/resource.h"

namespace hr {

namespace {

using platform::ControlKind;

// Built on first use and shared by later dialogs. Controls with id -1 are captions that no code
// here looks up; the others are fetched by their id.
const platform::DialogTemplate& Template() {
  static const platform::DialogTemplate dialog{
      res::kDialogPunchInEarlier,
      "Punch In Earlier",
      180,
      130,
      {
          {res::kPunchInPrevious, ControlKind::kStatic, "Previous Project:", 8, 8, 164, 8},
          {res::kPunchInPunchedAt, ControlKind::kStatic, "Punched Out At:", 8, 20, 164, 8},
          {-1, ControlKind::kStatic, "&New Project Name:", 8, 38, 164, 8},
          {res::kPunchInProject, ControlKind::kDropDownCombo, "", 8, 50, 164, 80,
           platform::kStyleSort},
          {-1, ControlKind::kStatic, "Please Enter Time To Punch In:", 8, 72, 164, 8},
          {-1, ControlKind::kStatic, "&Date:", 8, 90, 22, 8},
          {res::kPunchInDate, ControlKind::kEdit, "", 32, 88, 44, 12},
          {-1, ControlKind::kStatic, "&Time:", 88, 90, 22, 8},
          {res::kPunchInTime, ControlKind::kEdit, "", 112, 88, 40, 12},
          {res::kIdOk, ControlKind::kDefPushButton, "OK", 36, 110, 50, 14},
          {res::kIdCancel, ControlKind::kPushButton, "Cancel", 94, 110, 50, 14},
      }};
  return dialog;
}

int CompareShownNames(const QString& a, const QString& b) {
  return CompareProjectNames(a.toUtf8().toStdString(), b.toUtf8().toStdString());
}

}  // namespace

// Reads no records yet, so a failed load is told by Run and not during construction. The order is
// set here because Open adds the entries later.
PunchInEarlierDialog::PunchInEarlierDialog(QWidget* owner, DialogContext& context)
    : platform::TemplateDialog(owner, Template()), context_(context) {
  SetEarlierDefaults(*this, res::kPunchInDate, res::kPunchInTime, context_.use24Hour);
  // Sorted as the project box sorts, so both lists show one order.
  ControlAs<platform::DropDownBox>(res::kPunchInProject)->SetOrder(&CompareShownNames);
  connect(ControlAs<QPushButton>(res::kIdOk), &QPushButton::clicked, this,
          &PunchInEarlierDialog::accept);
  connect(ControlAs<QPushButton>(res::kIdCancel), &QPushButton::clicked, this,
          &PunchInEarlierDialog::reject);
}

bool PunchInEarlierDialog::Open() {
  TimeDatabase& database = context_.database;
  TimeDBObject last;
  bool any = false;
  // Two separate results: false means the file could not be read, while true with `any` false
  // means there is no last record, which is passed on as null below.
  if (!database.ReadLastRecord(last, any)) {
    platform::ShowMessageBox(this, "Error", kCannotLoadDatabase,
                             platform::MessageIcon::kExclamation, platform::MessageButtons::kOk);
    return false;
  }
  const PunchInEarlierTexts texts =
      MakePunchInEarlierTexts(any ? &last : nullptr, context_.use24Hour);
  previousPunch_ = texts.notBefore;
  ControlAs<QLabel>(res::kPunchInPrevious)->setText(platform::Translated(texts.previousProject));
  ControlAs<QLabel>(res::kPunchInPunchedAt)->setText(platform::Translated(texts.punchedAt));

  auto* field = ControlAs<platform::DropDownBox>(res::kPunchInProject);
  const std::vector<std::string> names = EntryNames(context_.projects);
  for (const std::string& name : names) {
    // Each line shows the display text but carries the name's stored bytes as its value, which
    // ProjectText returns for an unchanged entry.
    field->AddString(ComboProjectBox::DisplayText(name),
                     QByteArray(name.data(), static_cast<qsizetype>(name.size())));
  }
  field->setCurrentIndex(-1);
  field->clearEditText();
  const std::string typed = context_.projects.EditText();
  // An empty text is skipped because every name begins with it: the first entry would be
  // preselected though nothing was typed.
  if (!typed.empty()) {
    const int entry = FirstNameBeginningWith(names, typed);
    // The field lists the entries in the box's order, one line each.
    if (entry >= 0) field->setCurrentIndex(entry);
  }
  return true;
}

bool PunchInEarlierDialog::Run() {
  if (!Open()) return false;
  exec();
  // The result of exec cannot serve here, since a cancelled comment prompt also closes the dialog
  // through QDialog::accept.
  return punched_;
}

std::string PunchInEarlierDialog::ProjectText() const {
  const auto* field = ControlAs<platform::DropDownBox>(res::kPunchInProject);
  const QString shown = field->currentText();
  const int line = field->currentIndex();
  // The text is compared as well as the index, because the field is editable and its index alone
  // does not prove that the text is still the entry's.
  if (line >= 0 && field->itemText(line) == shown)
    return field->ValueAt(line).toByteArray().toStdString();
  return StoredProjectName(context_.projects, shown.toUtf8().toStdString());
}

void PunchInEarlierDialog::accept() {
  std::int32_t time = 0;
  std::string name;
  // The clock is read at each press of OK, so a dialog left open is checked against the present
  // time, not the time it was opened.
  const EarlierCheck check =
      CheckPunchInEarlier(FieldText(*this, res::kPunchInDate), FieldText(*this, res::kPunchInTime),
                          previousPunch_, Now(), ProjectText(), time, name);
  if (check != EarlierCheck::kAccepted) {
    ShowRefusal(this, PunchInEarlierMessage(check));
    return;
  }
  std::string comment;
  if (context_.projectList.CommentPromptForName(name)) {
    CommentDialog prompt(this, context_.comments);
    // Cancelled, it closes this dialog too, without a punch.
    if (!prompt.Run()) {
      QDialog::accept();
      return;
    }
    comment = prompt.Comment();
  }
  context_.database.PunchInEarlier(name, time, comment);
  // Set before closing, as Run returns this flag once the modal loop ends.
  punched_ = true;
  QDialog::accept();
}

}  // namespace hr
