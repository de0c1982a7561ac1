// TargetsDialog (dialog 109): the hours owed, as the balance report and
// the tooltips count them. It opens with the stored [Options] DailyTarget,
// WeeklyTarget and TargetMonday … TargetSunday as H:MM; an empty field is
// no target of its own (a weekday's then follows the daily one). OK stores
// them all, or stays open on a text that is no H:MM.
#pragma once

#include "platform/qt/dialog_template.h"
#include "platform/settings_file.h"

namespace hr {

class TargetsDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  TargetsDialog(QWidget* owner, const SettingsFile& settings);

  // Runs the dialog modally; true with OK, after the targets are stored.
  bool Run();

  void accept() override;

 private:
  const SettingsFile& settings_;
};

}  // namespace hr
