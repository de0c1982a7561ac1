// Database > Away Detection...: on or off, the minutes without input that
// count as away, whether a locked screen and a suspended machine count,
// the reminder, and which sources this session offers.
#pragma once

#include <string>

#include "away/away_tracker.h"
#include "platform/qt/dialog_template.h"
#include "platform/settings_file.h"

namespace hr {

class AwayDetectionDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  // `sources`: the line on the sources, "Idle: X11; lock: yes; sleep: logind".
  AwayDetectionDialog(QWidget* owner, const SettingsFile& settings,
                      const platform::MessageText& sources);

  // True once the settings were stored.
  bool Run();
  void accept() override;

 private:
  void UpdateFields();
  // The threshold stored, whether on or kept while off; 0 for none.
  std::int32_t Threshold() const;

  const SettingsFile& settings_;
  AwaySettings stored_;
};

}  // namespace hr
