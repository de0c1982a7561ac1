/*
 * Ends the running session at a past time typed by the user. Run calls Open, which reads the last
 * record, fills the two labels and keeps the earliest allowed time in punchInTime_, and then
 * starts the modal loop. OK leads to accept, which checks the fields against that limit and the
 * clock before it punches out, so Open must have succeeded first.
 */
#include "dialogs/ui/punch_out_earlier_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "database/clock.h"
#include "dialogs/punch_earlier_check.h"
#include "dialogs/ui/earlier_fields.h"
#include "platform/qt/message_box.h"
#include "platform/qt/translation.h"
#include "projects/ui/combo_project_box.h"
#include "resources/resource.h"

namespace hr {

namespace {

using platform::ControlKind;

// One shared template, built on first use. The date and time edits are read back by their ids in
// accept; controls with id -1 are plain captions.
const platform::DialogTemplate& Template() {
  static const platform::DialogTemplate dialog{
      res::kDialogPunchOutEarlier,
      "Punch Out Earlier",
      180,
      94,
      {
          {res::kPunchOutProject, ControlKind::kStatic, "Current Project:", 8, 8, 164, 8},
          {res::kPunchOutPunchedIn, ControlKind::kStatic, "Punched In At:", 8, 20, 164, 8},
          {-1, ControlKind::kStatic, "Please Enter Time To Punch Out:", 8, 38, 164, 8},
          {-1, ControlKind::kStatic, "&Date:", 8, 56, 22, 8},
          {res::kPunchOutDate, ControlKind::kEdit, "", 32, 54, 44, 12},
          {-1, ControlKind::kStatic, "&Time:", 88, 56, 22, 8},
          {res::kPunchOutTime, ControlKind::kEdit, "", 112, 54, 40, 12},
          {res::kIdOk, ControlKind::kDefPushButton, "OK", 36, 74, 50, 14},
          {res::kIdCancel, ControlKind::kPushButton, "Cancel", 94, 74, 50, 14},
      }};
  return dialog;
}

}  // namespace

// Fills only the date and time; the labels keep their template text until Open replaces them.
PunchOutEarlierDialog::PunchOutEarlierDialog(QWidget* owner, DialogContext& context)
    : platform::TemplateDialog(owner, Template()), context_(context) {
  SetEarlierDefaults(*this, res::kPunchOutDate, res::kPunchOutTime, context_.use24Hour);
  connect(ControlAs<QPushButton>(res::kIdOk), &QPushButton::clicked, this,
          &PunchOutEarlierDialog::accept);
  connect(ControlAs<QPushButton>(res::kIdCancel), &QPushButton::clicked, this,
          &PunchOutEarlierDialog::reject);
}

bool PunchOutEarlierDialog::Open() {
  TimeDatabase& database = context_.database;
  TimeDBObject last;
  bool any = false;
  if (!database.ReadLastRecord(last, any)) {
    platform::ShowMessageBox(this, "Error", kCannotLoadDatabase,
                             platform::MessageIcon::kExclamation, platform::MessageButtons::kOk);
    return false;
  }
  // The project name comes from the database's current project, not from the record, and a missing
  // last record is passed as null.
  const PunchOutEarlierTexts texts = MakePunchOutEarlierTexts(
      any ? &last : nullptr, database.CurrentProject(), context_.use24Hour);
  punchInTime_ = texts.notBefore;
  ControlAs<QLabel>(res::kPunchOutProject)->setText(platform::Translated(texts.currentProject));
  ControlAs<QLabel>(res::kPunchOutPunchedIn)->setText(platform::Translated(texts.punchedInAt));
  return true;
}

bool PunchOutEarlierDialog::Run() {
  if (!Open()) return false;
  // The result of exec is enough here: accept reaches QDialog::accept only after the punch out
  // call, and a refused time returns with the dialog still open.
  return exec() == QDialog::Accepted;
}

void PunchOutEarlierDialog::accept() {
  std::int32_t time = 0;
  const EarlierCheck check =
      CheckPunchOutEarlier(FieldText(*this, res::kPunchOutDate),
                           FieldText(*this, res::kPunchOutTime), punchInTime_, Now(), time);
  if (check != EarlierCheck::kAccepted) {
    // After the refusal is shown the typed text stays in the fields, so the user can correct it
    // and press OK again.
    ShowRefusal(this, PunchOutEarlierMessage(check));
    return;
  }
  context_.database.PunchOutEarlier(time, /*changeIcon=*/true);
  QDialog::accept();
}

}  // namespace hr
