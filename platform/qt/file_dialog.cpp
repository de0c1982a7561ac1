/*
 * Turns a request into a Qt file dialog and the user's choice into one absolute path, or none on
 * cancel. A responder, if set, answers first and no dialog is built. Otherwise the resource filter
 * becomes Qt's name filters, the mode and options follow the request, and a name chosen for saving
 * gets the default extension if it has none.
 */
#include "platform/qt/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <utility>

#include "platform/qt/translation.h"

namespace hr::platform {

namespace {

// Holds the one responder shared by the setter and TitledFileDialog; while it is empty, the real
// dialog runs.
FileDialogResponder& Responder() {
  static FileDialogResponder responder;
  return responder;
}

}  // namespace

QString QtFilter(const QString& resourceFilter) {
  const QStringList parts = resourceFilter.split('|');
  QStringList filters;
  // Steps by pairs, so a description left without a pattern is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    if (description.isEmpty()) break;  // the closing "||"
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      pattern = pattern.trimmed();
      if (pattern == "*.*") pattern = "*";
    }
    filters << Translated(description) + " (" + patterns.join(' ') + ")";
  }
  return filters.join(";;");
}

QString WithDefaultExtension(const QString& path, const QString& extension) {
  if (path.isEmpty() || extension.isEmpty()) return path;
  // Only the file name counts: "/data.v2/mydb" gets the extension despite the dot in its folder,
  // while "mydb.old" stays as it is.
  const QString name = QFileInfo(path).fileName();
  if (name.contains('.')) return path;
  return path + "." + extension;
}

std::optional<QString> TitledFileDialog(const FileDialogRequest& request) {
  if (const FileDialogResponder& responder = Responder()) return responder(request);

  QFileDialog dialog(request.owner, Translated(request.title));
  const QStringList filters = QtFilter(request.filter).split(";;");
  dialog.setNameFilters(filters);
  // The patterns stand in the resource's text already; Qt would show its
  // own copy of them after it.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  const bool save = request.kind == FileDialogRequest::Kind::kSave;
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    dialog.setDefaultSuffix(request.defaultExtension);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  dialog.setOption(QFileDialog::ReadOnly, false);
  if (!request.initialFile.isEmpty()) dialog.selectFile(request.initialFile);
  // Last: the options above would put the first filter back.
  if (request.initialFilter > 0 && request.initialFilter < filters.size()) {
    dialog.selectNameFilter(filters[request.initialFilter]);
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  // Qt may already have added the suffix set above; the name then has a dot and is not extended
  // twice.
  const QString chosen =
      save ? WithDefaultExtension(files.first(), request.defaultExtension) : files.first();
  return QFileInfo(chosen).absoluteFilePath();
}

void SetFileDialogResponder(FileDialogResponder responder) { Responder() = std::move(responder); }

}  // namespace hr::platform
