/*
 * Shows the warning as a modal dialog and reports the choice as the id of the chosen radio button.
 * The constructor builds the controls from the template and fills them, Run blocks until the
 * dialog ends, and accept and reject end it through done() with the code Run then reads. Only the
 * earlier-time choice goes through CheckEarlierPunchOut, limited by the punchInTime_ stored at
 * construction. punchOutTime_ is written just before that choice ends the dialog, so it has a
 * meaning only after Run returned kActivePunchOutEarlier.
 */
#include "dialogs/active_project_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "database/clock.h"
#include "dialogs/active_project_check.h"
#include "platform/qt/dialog_template.h"
#include "platform/qt/message_box.h"
#include "shell/resource.h"

namespace hr {

namespace {

using platform::ControlKind;

// The static local is built on the first call and lives until the program ends, so the reference
// stays valid and later dialogs reuse the same template.
const platform::DialogTemplate& Template() {
  static const platform::DialogTemplate dialog{
      res::kDialogActiveProject,
      "Chronotallyware - Active Project!",
      186,
      132,
      {
          {res::kActiveIntro, ControlKind::kStatic,
           "The following project is currently active:", 10, 8, 170, 8},
          {res::kActiveProjectName, ControlKind::kStatic, "(no project)", 20, 20, 160, 8},
          {res::kActivePunchedIn, ControlKind::kStatic, "Punched In:", 20, 32, 160, 8},
          {res::kActiveSelectionLabel, ControlKind::kStatic, "Enter Selection:", 10, 50, 100, 8},
          {res::kActiveRemain, ControlKind::kAutoRadioButton, "&Remain Punched In", 20, 62, 150, 10,
           platform::kStyleGroup},
          {res::kActivePunchOutNow, ControlKind::kAutoRadioButton, "&Punch Out Now", 20, 74, 150,
           10},
          {res::kActivePunchOutEarlier, ControlKind::kAutoRadioButton,
           "&Specify Earlier Time to Punch Out:", 20, 86, 160, 10},
          {res::kActiveDateLabel, ControlKind::kStatic, "&Date:", 32, 102, 22, 8},
          {res::kActiveDate, ControlKind::kEdit, "", 56, 100, 44, 12},
          {res::kActiveTimeLabel, ControlKind::kStatic, "&Time:", 108, 102, 22, 8},
          {res::kActiveTime, ControlKind::kEdit, "", 132, 100, 40, 12},
          {res::kIdOk, ControlKind::kDefPushButton, "OK", 73, 114, 40, 14},
      }};
  return dialog;
}

}  // namespace

ActiveProjectDialog::ActiveProjectDialog(QWidget* owner, const std::string& project,
                                         std::int32_t punchInTime, bool use24Hour)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      page_(new platform::DialogPage(Template(), this)),
      punchInTime_(punchInTime) {
  setWindowTitle(Template().caption);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(page_);
  // Ties the window to its layout's size hint, so the user cannot resize it around the fixed page.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  const ActiveProjectTexts texts = MakeActiveProjectTexts(punchInTime, use24Hour);
  page_->ControlAs<QRadioButton>(res::kActiveRemain)->setChecked(true);
  page_->ControlAs<QLabel>(res::kActiveProjectName)->setText(QString::fromStdString(project));
  page_->ControlAs<QLabel>(res::kActivePunchedIn)->setText(QString::fromStdString(texts.punchedIn));
  page_->ControlAs<QLineEdit>(res::kActiveDate)->setText(QString::fromStdString(texts.date));
  page_->ControlAs<QLineEdit>(res::kActiveTime)->setText(QString::fromStdString(texts.time));
  // Called by hand because the toggled signals are connected only below: checking Remain above did
  // not reach UpdateFields, and the date and time fields must start disabled.
  UpdateFields();

  // Moving from one button to another emits toggled for both. UpdateFields rereads the button's
  // state instead of using the signal's argument, so the order of the two calls does not matter.
  for (int id : {res::kActiveRemain, res::kActivePunchOutNow, res::kActivePunchOutEarlier}) {
    connect(page_->ControlAs<QRadioButton>(id), &QRadioButton::toggled, this,
            &ActiveProjectDialog::UpdateFields);
  }
  connect(page_->ControlAs<QPushButton>(res::kIdOk), &QPushButton::clicked, this,
          &ActiveProjectDialog::accept);
}

QWidget* ActiveProjectDialog::Control(int id) const { return page_->Control(id); }

void ActiveProjectDialog::UpdateFields() {
  const bool earlier = page_->ControlAs<QRadioButton>(res::kActivePunchOutEarlier)->isChecked();
  page_->Control(res::kActiveDate)->setEnabled(earlier);
  page_->Control(res::kActiveTime)->setEnabled(earlier);
}

int ActiveProjectDialog::Run() {
  // exec() returns the code passed to done(), here a radio button's id or kIdCancel.
  const int result = exec();
  // Whatever else ended the dialog counts as closing it.
  switch (result) {
    case res::kActiveRemain:
    case res::kActivePunchOutNow:
    case res::kActivePunchOutEarlier:
      return result;
    default:
      return res::kIdCancel;
  }
}

void ActiveProjectDialog::accept() {
  if (page_->ControlAs<QRadioButton>(res::kActiveRemain)->isChecked()) {
    done(res::kActiveRemain);
    return;
  }
  if (page_->ControlAs<QRadioButton>(res::kActivePunchOutNow)->isChecked()) {
    done(res::kActivePunchOutNow);
    return;
  }
  const std::string date = page_->ControlAs<QLineEdit>(res::kActiveDate)->text().toStdString();
  const std::string time = page_->ControlAs<QLineEdit>(res::kActiveTime)->text().toStdString();
  std::int32_t punchOut = 0;
  // Now() is read at each OK, not at opening: a dialog opened at 9:10 and confirmed at 9:30 can
  // take 9:20. The local punchOut keeps a refused attempt from touching punchOutTime_.
  const PunchOutCheck check = CheckEarlierPunchOut(date, time, punchInTime_, Now(), punchOut);
  if (check != PunchOutCheck::kAccepted) {
    const CheckMessage message = MessageFor(check);
    platform::ShowMessageBox(this, message.caption, message.text,
                             platform::MessageIcon::kExclamation, platform::MessageButtons::kOk);
    // Returning without done() keeps the dialog open with the typed text in place for another try.
    return;
  }
  punchOutTime_ = punchOut;
  done(res::kActivePunchOutEarlier);
}

// Escape and the close button arrive here through QDialog. Its own reject() would end with
// QDialog::Rejected, so the override supplies kIdCancel.
void ActiveProjectDialog::reject() { done(res::kIdCancel); }

}  // namespace hr
