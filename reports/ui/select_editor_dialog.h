// SelectEditorDialog (dialog 104): names the program that opens finished
// reports. The dialog only edits the text; the menu command reads "Editor"
// before it opens and stores the text after OK, also when it is empty.
#pragma once

#include <QString>

#include "platform/qt/dialog_template.h"
#include "projects/dialog_context.h"

namespace hr {

class SelectEditorDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  SelectEditorDialog(QWidget* owner, const QString& editor);

  // Runs the dialog modally; true with OK.
  bool Run();
  // The edit's text.
  QString Editor() const;

 private:
  void Browse();
};

// The menu command "&Select Editor...".
void SelectEditor(QWidget* owner, const DialogContext& context);

}  // namespace hr
