/*
 * Lets the user name the program that opens finished reports, typed in or picked from a file
 * chooser. SelectEditor reads the stored text, opens the dialog on it and writes the edited text
 * back when the dialog ends with OK. The dialog itself never touches the settings: its edit
 * control holds the working text, which Browse replaces and Editor returns.
 */
#include "reports/ui/select_editor_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "platform/qt/file_dialog.h"
#include "platform/qt/shown_text.h"
#include "reports/ui/report_settings.h"
#include "resources/resource.h"

namespace hr {

namespace {

using platform::ControlKind;

const platform::DialogTemplate& Template() {
  static const platform::DialogTemplate dialog{
      res::kDialogSelectEditor,
      "Select Editor",
      189,
      79,
      {
          {-1, ControlKind::kStatic, "Select an editor to view your report files:", 8, 8, 173, 8},
          {res::kEditorProgram, ControlKind::kEdit, "", 8, 22, 120, 12},
          {res::kEditorBrowse, ControlKind::kPushButton, "Browse...", 134, 21, 48, 14},
          {res::kIdOk, ControlKind::kDefPushButton, "OK", 38, 56, 50, 14},
          {res::kIdCancel, ControlKind::kPushButton, "Cancel", 100, 56, 50, 14},
      }};
  return dialog;
}

}  // namespace

// The base class gets the template before this body runs, so the controls can be looked up here.
// Each type given to ControlAs has to fit the kind in the template row, such as QLineEdit for
// kEdit.
SelectEditorDialog::SelectEditorDialog(QWidget* owner, const QString& editor)
    : platform::TemplateDialog(owner, Template()) {
  auto* edit = ControlAs<QLineEdit>(res::kEditorProgram);
  edit->setText(editor);
  edit->setFocus();
  connect(ControlAs<QPushButton>(res::kEditorBrowse), &QPushButton::clicked, this,
          &SelectEditorDialog::Browse);
  connect(ControlAs<QPushButton>(res::kIdOk), &QPushButton::clicked, this, &QDialog::accept);
  connect(ControlAs<QPushButton>(res::kIdCancel), &QPushButton::clicked, this, &QDialog::reject);
}

bool SelectEditorDialog::Run() { return exec() == QDialog::Accepted; }

QString SelectEditorDialog::Editor() const {
  return ControlAs<QLineEdit>(res::kEditorProgram)->text();
}

void SelectEditorDialog::Browse() {
  platform::FileDialogRequest request;
  request.owner = this;
  request.kind = platform::FileDialogRequest::Kind::kOpen;
  request.title = "Report Editor";
  request.filter = res::ResourceString(res::kStringEditorFilter);
  // Programs here seldom end in .exe: they are shown from the start, and
  // the chosen name is taken as it is, with no extension added.
  request.initialFilter = 1;
  request.fileMustExist = true;
  request.hideReadOnly = true;
  // A cancelled chooser yields no value, and the text typed so far stays.
  if (const std::optional<QString> chosen = platform::TitledFileDialog(request)) {
    ControlAs<QLineEdit>(res::kEditorProgram)->setText(*chosen);
  }
}

void SelectEditor(QWidget* owner, const DialogContext& context) {
  const std::string editor = context.settings.ReadText(
      report_settings::kSection, report_settings::kEditor, report_settings::kDefaultEditor);
  SelectEditorDialog dialog(owner, platform::ShownText(editor));
  if (!dialog.Run()) return;
  // The text read earlier goes along as a span of one string, so `editor` must live until this
  // call. OK without an edit writes too: with no entry stored, the default xdg-open becomes an
  // explicit one.
  context.settings.WriteText(report_settings::kSection, report_settings::kEditor,
                             platform::StoredText(dialog.Editor(), {&editor, 1}));
}

}  // namespace hr
