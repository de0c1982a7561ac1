/*
 * Asks what to do with a session still open in the database and reports the answer through the
 * dialog's result code. The constructor fills the controls and wires the radio buttons to
 * UpdateFields and OK to accept(). accept() closes with the id of the chosen radio button, after
 * checking the typed time if an earlier punch out was picked, and Choice() turns that id into a
 * PunchView::ActiveChoice. The caller reads PunchOutTime() only after Run() has returned
 * kPunchOutEarlier.
 */
#include "dialogs/ui/active_project_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "database/clock.h"
#include "dialogs/active_project_check.h"
#include "platform/qt/dialog_template.h"
#include "platform/qt/message_box.h"
#include "platform/qt/shown_text.h"
#include "platform/qt/translation.h"
#include "resources/resource.h"

namespace hr {

namespace {

using platform::ControlKind;

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid for each dialog made from it.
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
    : platform::TemplateDialog(owner, Template()), punchInTime_(punchInTime) {
  const ActiveProjectTexts texts = MakeActiveProjectTexts(punchInTime, use24Hour);
  // With this button checked from the start, accept() can treat "neither of the first two" as the
  // third choice.
  ControlAs<QRadioButton>(res::kActiveRemain)->setChecked(true);
  // The project name is stored text, so it goes through ShownText and not through translation as
  // the label below does.
  ControlAs<QLabel>(res::kActiveProjectName)->setText(platform::ShownText(project));
  ControlAs<QLabel>(res::kActivePunchedIn)->setText(platform::Translated(texts.punchedIn));
  ControlAs<QLineEdit>(res::kActiveDate)->setText(QString::fromStdString(texts.date));
  ControlAs<QLineEdit>(res::kActiveTime)->setText(QString::fromStdString(texts.time));
  // Needed here because the toggled signals are connected only further down: without this call the
  // date and time fields would open enabled although "Remain" is checked.
  UpdateFields();

  // A change of choice toggles two buttons and so runs UpdateFields twice; that does no harm, as
  // it reads the state afresh each time.
  for (int id : {res::kActiveRemain, res::kActivePunchOutNow, res::kActivePunchOutEarlier}) {
    connect(ControlAs<QRadioButton>(id), &QRadioButton::toggled, this,
            &ActiveProjectDialog::UpdateFields);
  }
  connect(ControlAs<QPushButton>(res::kIdOk), &QPushButton::clicked, this,
          &ActiveProjectDialog::accept);
}

void ActiveProjectDialog::UpdateFields() {
  const bool earlier = ControlAs<QRadioButton>(res::kActivePunchOutEarlier)->isChecked();
  Control(res::kActiveDate)->setEnabled(earlier);
  Control(res::kActiveTime)->setEnabled(earlier);
}

PunchView::ActiveChoice ActiveProjectDialog::Run() {
  // The return value can be dropped: done() stores the same code, and Choice() reads it through
  // result().
  exec();
  return Choice();
}

PunchView::ActiveChoice ActiveProjectDialog::Choice() const {
  using Choice = PunchView::ActiveChoice;
  // The dialog ends with the number of the chosen button; whatever else
  // ended it counts as closing it.
  switch (result()) {
    case res::kActiveRemain:
      return Choice::kRemain;
    case res::kActivePunchOutNow:
      return Choice::kPunchOutNow;
    case res::kActivePunchOutEarlier:
      return Choice::kPunchOutEarlier;
    // Takes in kIdCancel from reject().
    default:
      return Choice::kCancel;
  }
}

void ActiveProjectDialog::accept() {
  if (ControlAs<QRadioButton>(res::kActiveRemain)->isChecked()) {
    done(res::kActiveRemain);
    return;
  }
  if (ControlAs<QRadioButton>(res::kActivePunchOutNow)->isChecked()) {
    done(res::kActivePunchOutNow);
    return;
  }
  // The fields are read only for this choice, so a half-typed date left in them cannot block the
  // other two.
  const std::string date = ControlAs<QLineEdit>(res::kActiveDate)->text().toStdString();
  const std::string time = ControlAs<QLineEdit>(res::kActiveTime)->text().toStdString();
  std::int32_t punchOut = 0;
  // Now() is read at each click, not at opening: in a dialog opened at 9:00 and confirmed at 9:35,
  // a typed 9:30 is not in the future.
  const PunchOutCheck check = CheckEarlierPunchOut(date, time, punchInTime_, Now(), punchOut);
  if (check != PunchOutCheck::kAccepted) {
    const CheckMessage message = MessageFor(check);
    platform::ShowMessageBox(this, message.caption, message.text,
                             platform::MessageIcon::kExclamation, platform::MessageButtons::kOk);
    // Returning without done() keeps the dialog open with the typed text in place for another try.
    return;
  }
  // Stored before done() ends the modal loop, so the time is there once Run() returns. With the
  // other choices it stays 0.
  punchOutTime_ = punchOut;
  done(res::kActivePunchOutEarlier);
}

// Escape and the window's close button arrive here as well; the template's cancel id replaces Qt's
// own Rejected code.
void ActiveProjectDialog::reject() { done(res::kIdCancel); }

}  // namespace hr
