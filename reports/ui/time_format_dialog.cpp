/*
 * Lets the user pick one of two duration styles for reports and keeps the pick as a small integer
 * in the settings. The constructor turns the stored integer into a selected button through
 * kButtons, and accept turns the selected button back into its position there, so both directions
 * depend on the same array order.
 */
#include "reports/ui/time_format_dialog.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

#include "reports/ui/report_settings.h"
#include "resources/resource.h"

namespace hr {

namespace {

using platform::ControlKind;

const platform::DialogTemplate& Template() {
  static const platform::DialogTemplate dialog{
      res::kDialogTimeFormat,
      "Report Time Format",
      161,
      92,
      {
          {-1, ControlKind::kStatic,
           "Please select the time format to be used for reporting time durations:", 8, 8, 145, 18},
          {res::kTimeFormatHms, ControlKind::kAutoRadioButton, "&HH:MM:SS (ie. 1:30:00)", 20, 32,
           130, 10, platform::kStyleGroup},
          {res::kTimeFormatDecimal, ControlKind::kAutoRadioButton, "&Decimal (ie. 1.50)", 20, 46,
           130, 10},
          {res::kIdOk, ControlKind::kDefPushButton, "OK", 22, 68, 50, 14},
          {res::kIdCancel, ControlKind::kPushButton, "Cancel", 88, 68, 50, 14},
      }};
  return dialog;
}

// The buttons in group order: the stored value is a position among them.
constexpr int kButtons[] = {res::kTimeFormatHms, res::kTimeFormatDecimal};

}  // namespace

TimeFormatDialog::TimeFormatDialog(QWidget* owner, const DialogContext& context)
    : platform::TemplateDialog(owner, Template()), settings_(context.settings) {
  const int stored = settings_.ReadInt(report_settings::kSection, report_settings::kTimeFormat, 0);
  // Keeps a stray stored number from indexing outside the array: 1 selects Decimal, while 2 or -1
  // leaves both buttons clear.
  if (stored >= 0 && stored < static_cast<int>(std::size(kButtons))) {
    ControlAs<QRadioButton>(kButtons[stored])->setChecked(true);
  }
  connect(ControlAs<QPushButton>(res::kIdOk), &QPushButton::clicked, this,
          &TimeFormatDialog::accept);
  connect(ControlAs<QPushButton>(res::kIdCancel), &QPushButton::clicked, this, &QDialog::reject);
}

bool TimeFormatDialog::Run() { return exec() == QDialog::Accepted; }

void TimeFormatDialog::accept() {
  // Stays -1 when no button is selected; being other than 0, that counts as decimal under the rule
  // for this setting.
  int position = -1;
  for (int i = 0; i < static_cast<int>(std::size(kButtons)); ++i) {
    if (ControlAs<QRadioButton>(kButtons[i])->isChecked()) position = i;
  }
  settings_.WriteInt(report_settings::kSection, report_settings::kTimeFormat, position);
  // Closing comes after the write, so Run returns true only once the value has been handed to the
  // settings.
  QDialog::accept();
}

}  // namespace hr
