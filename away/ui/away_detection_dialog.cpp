/*
 * Loads the stored away settings into the controls, and on OK checks the typed numbers, works out
 * the threshold in seconds and writes the settings file. The settings read at construction stay in
 * stored_: Threshold() fills the minutes field from them, and accept() compares the field with
 * that same value to tell an edit from an untouched field. Run() returns true only after a
 * successful write. The settings file is held by reference and must outlive the dialog.
 */
#include "away/ui/away_detection_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/message_box.h"
#include "platform/qt/translation.h"
#include "resources/resource.h"

namespace hr {

namespace {

using platform::ControlKind;

// Both limits are also spelled out in the refusal texts of accept(), so a change here needs the
// same change there.
constexpr int kMaxMinutes = 1440;
constexpr int kMaxHours = 24;

const platform::DialogTemplate& Template() {
  static const platform::DialogTemplate dialog{
      res::kDialogAwayDetection,
      "Away Detection",
      236,
      132,
      {
          {res::kAwayDetectOn, ControlKind::kAutoCheckBox, "&Detect when I am away", 8, 8, 200,
           10},
          {res::kAwayAfterLabel, ControlKind::kStatic, "&away after", 20, 24, 40, 8},
          {res::kAwayMinutes, ControlKind::kEdit, "", 62, 22, 24, 12},
          {res::kAwayMinutesLabel, ControlKind::kStatic, "minutes without keyboard or mouse", 90,
           24, 140, 8},
          {res::kAwayOnLock, ControlKind::kAutoCheckBox, "a &locked screen counts as away", 20,
           40, 190, 10},
          {res::kAwayOnSleep, ControlKind::kAutoCheckBox, "a &suspended machine counts as away",
           20, 54, 190, 10},
          {-1, ControlKind::kStatic, "&remind me when punched in longer than", 8, 72, 156, 8},
          {res::kAwayRemindHours, ControlKind::kEdit, "", 166, 70, 20, 12},
          {-1, ControlKind::kStatic, "hours", 190, 72, 40, 8},
          {res::kAwaySources, ControlKind::kStatic, "", 8, 90, 220, 16},
          {res::kIdOk, ControlKind::kDefPushButton, "OK", 58, 112, 50, 14},
          {res::kIdCancel, ControlKind::kPushButton, "Cancel", 128, 112, 50, 14},
      }};
  return dialog;
}

// A whole number from `low` to `high` as typed, or -1.
int ReadNumber(const QLineEdit* edit, int low, int high) {
  // toInt() clears ok for empty text, letters or a fraction, so these give -1 just like a number
  // out of range; -1 can stand for failure because no caller passes a negative low.
  bool ok = false;
  const int value = edit->text().trimmed().toInt(&ok);
  return ok && value >= low && value <= high ? value : -1;
}

}  // namespace

AwayDetectionDialog::AwayDetectionDialog(QWidget* owner, const SettingsFile& settings,
                                         const platform::MessageText& sources)
    : platform::TemplateDialog(owner, Template()),
      settings_(settings),
      stored_(ReadAwaySettings(settings)) {
  ControlAs<QCheckBox>(res::kAwayDetectOn)->setChecked(stored_.Enabled());
  ControlAs<QLineEdit>(res::kAwayMinutes)->setText(QString::number(AwayMinutes(Threshold())));
  ControlAs<QCheckBox>(res::kAwayOnLock)->setChecked(stored_.onLock);
  ControlAs<QCheckBox>(res::kAwayOnSleep)->setChecked(stored_.onSleep);
  ControlAs<QLineEdit>(res::kAwayRemindHours)->setText(QString::number(stored_.remindAfterHours));
  auto* line = ControlAs<QLabel>(res::kAwaySources);
  line->setWordWrap(true);
  line->setText(platform::Translated(sources));
  // Called once by hand: the connection below does not exist yet when setChecked() runs above, and
  // toggled is not emitted for a box that keeps its state.
  UpdateFields();
  connect(ControlAs<QCheckBox>(res::kAwayDetectOn), &QCheckBox::toggled, this,
          &AwayDetectionDialog::UpdateFields);
  connect(ControlAs<QPushButton>(res::kIdOk), &QPushButton::clicked, this,
          &AwayDetectionDialog::accept);
  connect(ControlAs<QPushButton>(res::kIdCancel), &QPushButton::clicked, this, &QDialog::reject);
}

void AwayDetectionDialog::UpdateFields() {
  const bool on = ControlAs<QCheckBox>(res::kAwayDetectOn)->isChecked();
  for (int id : {res::kAwayAfterLabel, res::kAwayMinutes, res::kAwayMinutesLabel, res::kAwayOnLock,
                 res::kAwayOnSleep}) {
    Control(id)->setEnabled(on);
  }
}

std::int32_t AwayDetectionDialog::Threshold() const {
  return stored_.Enabled() ? stored_.afterSeconds : stored_.keptSeconds;
}

bool AwayDetectionDialog::Run() { return exec() == QDialog::Accepted; }

void AwayDetectionDialog::accept() {
  AwaySettings chosen = stored_;
  const bool on = ControlAs<QCheckBox>(res::kAwayDetectOn)->isChecked();
  const int minutes = ReadNumber(ControlAs<QLineEdit>(res::kAwayMinutes), 1, kMaxMinutes);
  const int hours = ReadNumber(ControlAs<QLineEdit>(res::kAwayRemindHours), 0, kMaxHours);
  const auto refuse = [this](const char* text, int id) {
    platform::ShowMessageBox(this, "Away Detection", text, platform::MessageIcon::kExclamation,
                             platform::MessageButtons::kOk);
    Control(id)->setFocus();
  };
  // The minutes matter only while detection is on; switched off, an unreadable field is passed
  // over and the stored threshold stays. The hours are checked either way, as the reminder works
  // without detection.
  if (on && minutes < 0) {
    refuse("Please enter the minutes as a whole number from 1 to 1440.", res::kAwayMinutes);
    return;
  }
  if (hours < 0) {
    refuse("Please enter the hours as a whole number from 0 to 24.", res::kAwayRemindHours);
    return;
  }
  // An unchanged field keeps a threshold stored in seconds; switched off,
  // the threshold stays for the next time it is switched on.
  std::int32_t threshold = Threshold();
  // The field shows seconds rounded up, so a stored 90 appears as 2: left at 2 it stays 90,
  // changed to 3 it becomes 180. The first test keeps the -1 of an unreadable field, possible here
  // only while off, out of the threshold.
  if (minutes > 0 && minutes != AwayMinutes(threshold)) threshold = minutes * 60;
  // Switched on with the default minutes as they stood.
  if (on && threshold == 0) threshold = minutes * 60;
  // One of the two is set to 0, and Threshold() picks the other next time: with 600 seconds, on
  // stores 600 and 0, off stores 0 and 600.
  chosen.afterSeconds = on ? threshold : 0;
  chosen.keptSeconds = on ? 0 : threshold;
  chosen.onLock = ControlAs<QCheckBox>(res::kAwayOnLock)->isChecked();
  chosen.onSleep = ControlAs<QCheckBox>(res::kAwayOnSleep)->isChecked();
  chosen.remindAfterHours = hours;
  if (!WriteAwaySettings(settings_, chosen)) {
    platform::ShowMessageBox(this, "File error",
                             platform::Translated(platform::Filled(
                                 "Cannot write the settings file %1.", {settings_.Path()})),
                             platform::MessageIcon::kExclamation, platform::MessageButtons::kOk);
    return;
  }
  QDialog::accept();
}

}  // namespace hr
