// TimeFormatDialog (dialog 105): chooses how reports show durations. It
// opens with the button of the stored "TimeFormat" selected (0 the first,
// 1 the second, any other value neither) and OK stores the position of the
// selected button, -1 for none. The next Create Report dialog follows it.
#pragma once

#include "platform/qt/dialog_template.h"
#include "projects/dialog_context.h"

namespace hr {

class TimeFormatDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  TimeFormatDialog(QWidget* owner, const DialogContext& context);

  // Runs the dialog modally; true with OK, after the value is stored.
  bool Run();

  void accept() override;

 private:
  const SettingsFile& settings_;
};

}  // namespace hr
