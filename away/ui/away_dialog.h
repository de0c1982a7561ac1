// The "Away" dialog: on return from an away period while punched in, it
// names the period and offers Keep, Punch Out at its start, or Punch Out
// and In Again. Escape is Keep.
#pragma once

#include "away/away_tracker.h"
#include "platform/qt/dialog_template.h"

namespace hr {

enum class AwayAnswer { kKeep, kPunchOut, kPunchOutAndIn };

class AwayDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  explicit AwayDialog(QWidget* owner);

  // Shows the period and what may be done; again when the period grows
  // while the dialog is open.
  void SetChoice(const AwayChoice& choice);
  AwayAnswer Run();

 private:
  AwayAnswer answer_ = AwayAnswer::kKeep;
};

}  // namespace hr
