// ActiveProjectDialog (dialog 800): opened when a database is opened whose
// last record is a punch in. It names the project and its punch-in time and
// asks whether to remain punched in, punch out now, or punch out at an
// earlier time, which it checks before it closes. It changes nothing itself.
#pragma once

#include <cstdint>
#include <string>

#include "database/time_database.h"
#include "platform/qt/dialog_template.h"

namespace hr {

class ActiveProjectDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  ActiveProjectDialog(QWidget* owner, const std::string& project, std::int32_t punchInTime,
                      bool use24Hour);

  // Runs the dialog modally: the chosen button, or kCancel when it was
  // closed without OK.
  PunchView::ActiveChoice Run();
  // The choice the dialog closed with.
  PunchView::ActiveChoice Choice() const;
  // The checked punch-out time, valid after 806.
  std::int32_t PunchOutTime() const { return punchOutTime_; }

  void accept() override;
  void reject() override;

 private:
  void UpdateFields();

  std::int32_t punchInTime_;
  std::int32_t punchOutTime_ = 0;
};

}  // namespace hr
