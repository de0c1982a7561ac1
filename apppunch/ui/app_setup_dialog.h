// AppSetupDialog (dialog 106): the application rules, one line each, and
// the fields of one rule. Add, Change and Delete edit the project list's
// live rules at once; OK saves the whole project-list file, Cancel after a
// change offers to throw the changes away by reloading that file.
//
// Each line carries its rule. A rule is looked up in the rule list by
// identity before it is used, and the lines are dropped when the list is
// reloaded, so no line ever leads to a rule that is gone.
#pragma once

#include <QString>
#include <string>

#include "apppunch/rule_fields.h"
#include "platform/qt/dialog_template.h"
#include "projects/dialog_context.h"

namespace hr {

namespace platform {
class DropDownBox;
class ListBox;
}  // namespace platform

class AppSetupDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  // Fills the lists from the context, which must outlive the dialog.
  AppSetupDialog(QWidget* owner, DialogContext& context);

  // Runs the dialog modally; true when it closed with OK.
  bool Run();
  // The line under the rule list: what the window watch sees now.
  void ShowSeen(const QString& seen);
  bool RulesChanged() const { return rulesChanged_; }

  void accept() override;
  void reject() override;

 private:
  // A text put into a field, with the bytes it stands for: a stored text
  // that is no UTF-8 reads back as it was stored while the field still
  // shows it unchanged.
  struct PutText {
    std::string bytes;
    QString shown;
  };

  void ReadFields();
  void PutFields();
  void EnableRule();
  void OnSelectRule(int line);
  void OnActionChange();
  void OnAdd();
  void OnChange();
  void OnDelete();

  // Puts the project into 1022: the line that holds exactly this name, else
  // the name as text in the edit field.
  void PutProject(const std::string& project);
  std::string ProjectText() const;
  // Adds the line of the fields and the project (Add steps 1 to 4) and
  // returns its index.
  int AddFieldsLine(const std::string& project);
  // The index in the rule list of the rule the line carries; -1 for none.
  int RuleOfLine(int line) const;

  platform::DropDownBox* Box(int id) const;
  platform::ListBox* Lines() const;

  DialogContext& context_;
  RuleFields fields_;  // the project is not a field: it is read from 1022
  PutText title_;
  PutText comment_;
  PutText project_;
  bool rulesChanged_ = false;
};

}  // namespace hr
