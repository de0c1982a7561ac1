// PunchOutEarlierDialog (dialog 101): ends the running session at a time
// in the past. It shows the running session's punch in, proposes the
// present minute, checks what is typed against that punch in and the
// clock, and punches out through the database.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/qt/dialog_template.h"
#include "projects/dialog_context.h"

namespace hr {

class PunchOutEarlierDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  // The fields get the present date and time now. The context must outlive
  // the dialog.
  PunchOutEarlierDialog(QWidget* owner, DialogContext& context);

  // Reads the last record ("Cannot Load Database." and false when the file
  // cannot be read), then runs the dialog modally; true once punched out.
  bool Run();

  void accept() override;

 private:
  // Fills the labels from the records; false when they cannot be loaded.
  bool Open();

  DialogContext& context_;
  std::optional<std::int32_t> punchInTime_;
};

}  // namespace hr
