// EditDatabaseDialog (dialog 400): deletes old sessions from the database,
// by a range of days, up to and including a day, or the last session, and
// may keep the removed records in the deleted-data file. It loads the
// records when it is made and releases them when it closes; only OK writes
// the database file, once.
#pragma once

#include <cstdint>
#include <string>

#include "platform/message_text.h"
#include "platform/qt/dialog_template.h"
#include "projects/dialog_context.h"

namespace hr {

class EditDatabaseDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  // Loads the records and fills the fields.
  EditDatabaseDialog(QWidget* owner, DialogContext& context);
  ~EditDatabaseDialog() override;

  // Runs the dialog modally: OK (1) once a deletion is stored, Cancel (2)
  // otherwise. An empty database is told and ends it at once.
  int Run();
  // No record was found (the records loaded and the list is empty).
  bool Empty() const { return empty_; }

  void accept() override;
  void reject() override;

 private:
  void UpdateFields();
  void CloseAsCancelled();
  // Forgets the survey this dialog made, once.
  void Release();
  void Show(const std::string& caption, const platform::MessageText& text,
            bool information = false);

  TimeDatabase& database_;
  QWidget* owner_;
  bool loaded_ = false;  // the file was surveyed and this dialog holds the survey
  bool empty_ = false;
  std::int32_t earliest_ = 0;
  std::string deletedDataFile_;
};

}  // namespace hr
