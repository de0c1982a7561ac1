// TitledFileDialog: the open or save file dialog with a given caption, as
// every file dialog of the program is one. Tests answer it through the
// responder instead of the real dialog.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace hr::platform {

struct FileDialogRequest {
  enum class Kind { kOpen, kSave };
  QWidget* owner = nullptr;
  Kind kind = Kind::kOpen;
  QString title;
  // The resource form: "Description|pattern|Description|pattern||".
  QString filter;
  // The pair of the filter shown first, counting from 0.
  int initialFilter = 0;
  // Without the dot, e.g. "HRD"; a save dialog adds it to a chosen name
  // that has none. An open dialog never does: it would name another file
  // than the one chosen ("mydb" would become a missing "mydb.HRD").
  QString defaultExtension;
  QString initialFile;
  bool overwritePrompt = false;  // save: ask before an existing file is chosen
  bool fileMustExist = false;    // open: only an existing file is accepted
  bool hideReadOnly = true;      // Qt dialogs have no read-only check box anyway
};

// The chosen full path, or none when the user cancelled.
std::optional<QString> TitledFileDialog(const FileDialogRequest& request);

// "Database Files (*.HRD)|*.hrd|All Files (*.*)|*.*||" becomes
// "Database Files (*.HRD) (*.hrd);;All Files (*.*) (*)": Qt reads the
// patterns from the last parentheses, and "*.*" there would hide files
// without a dot. The dialog hides those last parentheses, so each filter
// shows its own text once ("Database Files (*.HRD)").
QString QtFilter(const QString& resourceFilter);

// `path` with ".ext" added when its file name has no extension.
QString WithDefaultExtension(const QString& path, const QString& extension);

using FileDialogResponder = std::function<std::optional<QString>(const FileDialogRequest&)>;
void SetFileDialogResponder(FileDialogResponder responder);

}  // namespace hr::platform
