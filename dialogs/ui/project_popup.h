// ProjectPopup (dialog 600): the small captionless dialog that a right
// click on the minimized window's icon opens, with the projects of the
// project box and the buttons In, Out and Cancel. It only lets the user
// pick; the main window carries the choice out.
#pragma once

#include <QPoint>
#include <QString>
#include <string>

#include "platform/qt/dialog_template.h"
#include "projects/dialog_context.h"

namespace hr {

class ProjectPopup : public platform::TemplateDialog {
  Q_OBJECT

 public:
  // Lists the box's entries and preselects the first beginning with `name`
  // (any entry beginning with the empty name: the first, so In stays
  // usable after a punch out). The context must outlive the popup.
  ProjectPopup(QWidget* owner, DialogContext& context, std::string name);

  // Puts the popup at a screen position, within the screen that holds it.
  void PlaceNear(QPoint globalPosition);

  // Runs the popup modally: res::kPopupChosen (punch into Name()),
  // res::kPopupOut or res::kIdCancel. A choice without a name (a double
  // click with nothing selected and no project to begin with) is Cancel:
  // nothing may punch into a nameless project.
  int Run();
  // The chosen name, or the preselected one when none was chosen.
  const std::string& Name() const { return name_; }
  // The box entry the chosen name came from; -1 when it is the preselected
  // name.
  int Entry() const { return entry_; }

  void accept() override;

 private:
  void TakeSelection();
  void OnDoubleClick();

  DialogContext& context_;
  std::string name_;
  int entry_ = -1;
};

// The About box (dialog 100): the icon, the product name and version, what
// the window watch sees, OK.
class AboutDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* owner, const QString& seen = {});
};

}  // namespace hr
