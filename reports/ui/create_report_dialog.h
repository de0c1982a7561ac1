// CreateReportDialog (dialog 200): chooses a report's kind, format, dates,
// rounding and file, writes it and opens it in the editor program (a page
// in the browser). The rounding chosen is stored for the next report; the
// targets have a dialog of their own behind the Targets button. It stays open
// while what was typed cannot make a report, and closes once the report has
// been written or has failed.
//
// The duration format and the clock convention are fixed when it opens. The
// report file is never the open database, the settings file or the
// project-list file, by any name.
#pragma once

#include <string>

#include "platform/qt/dialog_template.h"
#include "projects/dialog_context.h"
#include "reports/report_request.h"

namespace hr {

class CreateReportDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  // The context must outlive the dialog.
  CreateReportDialog(QWidget* owner, const DialogContext& context);

  // Runs the dialog modally; true when it closed through OK (a report was
  // attempted), false after Cancel.
  bool Run();

  // OK: the checks and the report, in order.
  void accept() override;

 private:
  ReportKind SelectedKind() const;
  ReportFormat SelectedFormat() const;
  Rounding SelectedRounding() const;
  void FormatChanged();
  void Browse();
  void Show(const char* caption, const char* text);
  // After the report is complete: the editor program with the file, or
  // for a page the browser (xdg-open), started the same way.
  void ViewInEditor(const std::string& absolutePath, bool inBrowser);

  const DialogContext& context_;
  DurationFormat durationFormat_;
  Rounding storedRounding_;
  bool use24Hour_;
};

}  // namespace hr
