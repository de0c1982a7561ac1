// PunchInEarlierDialog (dialog 103): starts a session, on any project, at a
// time in the past. It shows the last punch, offers the projects of the
// project box with the one typed there preselected, proposes the present
// minute, checks what is typed against the last punch and the clock, asks
// for a comment when the project wants one, and punches in through the
// database.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/qt/dialog_template.h"
#include "projects/dialog_context.h"

namespace hr {

class PunchInEarlierDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  // The fields get the present date and time now. The context must outlive
  // the dialog.
  PunchInEarlierDialog(QWidget* owner, DialogContext& context);

  // Reads the last record ("Cannot Load Database." and false when the file
  // cannot be read), fills the project field, then runs the dialog
  // modally; true once punched in.
  bool Run();
  // Whether OK punched in (a cancelled comment closes the dialog without).
  bool Punched() const { return punched_; }

  void accept() override;

 private:
  bool Open();
  // The project field's name: the entry's own bytes when the field shows a
  // listed entry unchanged, else the text as typed.
  std::string ProjectText() const;

  DialogContext& context_;
  std::optional<std::int32_t> previousPunch_;
  bool punched_ = false;
};

}  // namespace hr
