#include "dialogs/ui/edit_database_dialog.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "database/deletion.h"
#include "dialogs/edit_database_check.h"
#include "platform/qt/message_box.h"
#include "platform/qt/shown_text.h"
#include "platform/qt/translation.h"
#include "projects/ui/combo_project_box.h"
#include "resources/resource.h"

namespace hr {

namespace {

using platform::ControlKind;

constexpr const char* kDialogCaption = "Edit Database";

// The radio buttons come first, so that they make one group; the fields
// follow them in the order Tab reaches them.
const platform::DialogTemplate& Template() {
  static const platform::DialogTemplate dialog{
      res::kDialogEditDatabase,
      kDialogCaption,
      240,
      154,
      {
          {res::kEditDatabaseLabel, ControlKind::kStatic, "Database:", 8, 8, 36, 8},
          {res::kEditDatabaseName, ControlKind::kStatic, "(no DB loaded)", 46, 8, 186, 8},
          {res::kEditDatabaseRangeLabel, ControlKind::kStatic, "Database contains information from",
           8, 20, 150, 8},
          {res::kEditDatabaseRange, ControlKind::kStatic, "(no dates in database)", 20, 30, 200, 8},
          {res::kEditDatabaseModeRange, ControlKind::kAutoRadioButton, "Delete data &from ", 8, 46,
           80, 10, platform::kStyleGroup},
          {res::kEditDatabaseModeUpTo, ControlKind::kAutoRadioButton,
           "Delete data &up to and including", 8, 64, 140, 10},
          {res::kEditDatabaseModeLast, ControlKind::kAutoRadioButton,
           "Delete &last record in database (both in and out):", 8, 82, 224, 10},
          {res::kEditDatabaseFrom, ControlKind::kEdit, "", 90, 45, 44, 12},
          {-1, ControlKind::kStatic, "to", 139, 47, 10, 8},
          {res::kEditDatabaseTo, ControlKind::kEdit, "", 152, 45, 44, 12},
          {res::kEditDatabaseUpTo, ControlKind::kEdit, "", 152, 63, 44, 12},
          {res::kEditDatabaseLastRecord, ControlKind::kStatic, "(no records)", 20, 94, 212, 8},
          {res::kEditDatabaseStore, ControlKind::kAutoCheckBox, "&Store deleted data in", 8, 110,
           100, 10},
          {res::kEditDatabaseStoreName, ControlKind::kStatic, "(no DB loaded)", 20, 122, 212, 8},
          {res::kIdOk, ControlKind::kDefPushButton, "OK", 62, 134, 50, 14},
          {res::kIdCancel, ControlKind::kPushButton, "Cancel", 128, 134, 50, 14},
      }};
  return dialog;
}

// Texts with stored names in them read as every view reads stored text.
QString Q(const std::string& text) { return platform::ShownText(text); }

// A path too long for its line loses the middle of its folders, never its
// file name; the whole path is the tooltip and what screen readers say.
void ShowPath(QLabel* label, const QString& path) {
  const QFontMetrics metrics(label->font());
  const int room = label->width();
  label->setTextFormat(Qt::PlainText);
  // Measured as the label lays itself out, margins in: a wrapping label
  // would break the path onto a second line it has no room for.
  const auto fits = [&](const QString& text) {
    label->setText(text);
    return label->wordWrap() ? label->heightForWidth(room) <= label->height()
                             : label->sizeHint().width() <= room;
  };
  if (!fits(path)) {
    const int slash = static_cast<int>(path.lastIndexOf('/'));
    const QString name = path.mid(slash + 1);
    for (int left = room - metrics.horizontalAdvance(name);; left -= 2) {
      const QString shown =
          slash > 0 && left > metrics.horizontalAdvance(QStringLiteral("\u2026/"))
              ? metrics.elidedText(path.left(slash + 1), Qt::ElideMiddle, left) + name
              : metrics.elidedText(path, Qt::ElideMiddle, left + metrics.horizontalAdvance(name));
      if (fits(shown) || left <= 0) break;
    }
  }
  label->setToolTip(path);
  label->setAccessibleDescription(path);
}

}  // namespace

EditDatabaseDialog::EditDatabaseDialog(QWidget* owner, DialogContext& context)
    : platform::TemplateDialog(owner, Template()), database_(context.database), owner_(owner) {
  connect(ControlAs<QPushButton>(res::kIdOk), &QPushButton::clicked, this,
          &EditDatabaseDialog::accept);
  connect(ControlAs<QPushButton>(res::kIdCancel), &QPushButton::clicked, this,
          &EditDatabaseDialog::reject);
  for (int id :
       {res::kEditDatabaseModeRange, res::kEditDatabaseModeUpTo, res::kEditDatabaseModeLast}) {
    connect(ControlAs<QRadioButton>(id), &QRadioButton::toggled, this,
            &EditDatabaseDialog::UpdateFields);
  }

  // One walk over the file, keeping no list: the deletion reads the file
  // again and refuses when it changed since. A file that cannot be read
  // leaves the template's texts.
  loaded_ = database_.SurveyRecords();
  // A read error left the rest of the file unread: that is nothing to
  // delete from.
  if (loaded_ && database_.LastLoad().end == LoadEnd::kReadError) Release();
  if (!loaded_) return;
  ShowPath(ControlAs<QLabel>(res::kEditDatabaseName), Q(database_.FileName()));
  const RecordSurvey& survey = *database_.Survey();
  if (survey.count == 0) {
    empty_ = true;
    return;
  }
  earliest_ = survey.earliest;
  const EditDatabaseTexts texts =
      MakeEditDatabaseTexts(earliest_, survey.latest, survey.last, context.use24Hour);
  ControlAs<QLabel>(res::kEditDatabaseRange)->setText(platform::Translated(texts.dateRange));
  for (int id : {res::kEditDatabaseFrom, res::kEditDatabaseTo, res::kEditDatabaseUpTo}) {
    ControlAs<QLineEdit>(id)->setText(Q(texts.firstDay));
  }
  deletedDataFile_ = DeletedDataFileName(database_.FileName());
  ShowPath(ControlAs<QLabel>(res::kEditDatabaseStoreName), Q(deletedDataFile_));
  ControlAs<QRadioButton>(res::kEditDatabaseModeRange)->setChecked(true);
  // Holds a project name, shown as the project box shows it.
  ControlAs<QLabel>(res::kEditDatabaseLastRecord)->setText(platform::Translated(texts.lastRecord));
  UpdateFields();
}

EditDatabaseDialog::~EditDatabaseDialog() { Release(); }

void EditDatabaseDialog::Release() {
  if (!loaded_) return;
  database_.FreeRecords();
  loaded_ = false;
}

int EditDatabaseDialog::Run() {
  if (empty_) {
    platform::ShowMessageBox(owner_, kDatabaseEmpty.caption, kDatabaseEmpty.text,
                             platform::MessageIcon::kInformation);
    Release();
    return res::kIdCancel;
  }
  return exec() == res::kIdOk ? res::kIdOk : res::kIdCancel;
}

void EditDatabaseDialog::UpdateFields() {
  const bool range = ControlAs<QRadioButton>(res::kEditDatabaseModeRange)->isChecked();
  const bool upTo = ControlAs<QRadioButton>(res::kEditDatabaseModeUpTo)->isChecked();
  Control(res::kEditDatabaseFrom)->setEnabled(range);
  Control(res::kEditDatabaseTo)->setEnabled(range);
  Control(res::kEditDatabaseUpTo)->setEnabled(upTo);
  Control(res::kEditDatabaseStore)->setEnabled(range || upTo);
  Control(res::kEditDatabaseStoreName)->setEnabled(range || upTo);
}

void EditDatabaseDialog::Show(const std::string& caption, const platform::MessageText& text,
                              bool information) {
  platform::ShowMessageBox(
      this, Q(caption), platform::Translated(text),
      information ? platform::MessageIcon::kInformation : platform::MessageIcon::kExclamation);
}

void EditDatabaseDialog::accept() {
  if (!loaded_) {
    // Nothing to delete from; a rewrite would leave a header only.
    Show(kCannotLoad.caption, kCannotLoad.text);
    CloseAsCancelled();
    return;
  }
  EditDatabaseInput input;
  if (ControlAs<QRadioButton>(res::kEditDatabaseModeUpTo)->isChecked()) {
    input.mode = EditDatabaseMode::kUpTo;
  } else if (ControlAs<QRadioButton>(res::kEditDatabaseModeLast)->isChecked()) {
    input.mode = EditDatabaseMode::kLastSession;
  }
  const std::string start = ControlAs<QLineEdit>(res::kEditDatabaseFrom)->text().toStdString();
  const std::string end = ControlAs<QLineEdit>(res::kEditDatabaseTo)->text().toStdString();
  const std::string upTo = ControlAs<QLineEdit>(res::kEditDatabaseUpTo)->text().toStdString();
  input.startDate = start;
  input.endDate = end;
  input.upToDate = upTo;
  input.earliest = earliest_;
  if (input.mode != EditDatabaseMode::kLastSession &&
      ControlAs<QCheckBox>(res::kEditDatabaseStore)->isChecked()) {
    input.deletedDataFile = deletedDataFile_;
  }
  DeletionRequest request;
  const EditDatabaseCheck check = MakeDeletionRequest(input, request);
  if (check != EditDatabaseCheck::kAccepted) {
    const CheckMessage message = MessageFor(check);
    Show(message.caption, message.text);
    return;
  }
  // Every failure below leaves both files and the records as they were, so
  // the dialog stays open for another try or Cancel.
  switch (RunDeletion(database_, request)) {
    case DeletionOutcome::kDone: {
      // Unreadable places were left out of the rewrite; the file as it was
      // is kept beside it.
      const std::string backup = database_.LastBackupPath();
      Release();
      if (!backup.empty()) Show(kDialogCaption, BackupKeptText(backup), /*information=*/true);
      done(res::kIdOk);
      return;
    }
    case DeletionOutcome::kNotLoaded:
      Show(kCannotLoad.caption, kCannotLoad.text);
      CloseAsCancelled();
      return;
    case DeletionOutcome::kDeletedDataFileError:
      Show("File error", DeletedDataFileErrorText(deletedDataFile_));
      return;
    case DeletionOutcome::kRewriteFailed:
      Show(kRewriteFailed.caption, kRewriteFailed.text);
      return;
  }
}

void EditDatabaseDialog::reject() { CloseAsCancelled(); }

void EditDatabaseDialog::CloseAsCancelled() {
  Release();
  done(res::kIdCancel);
}

}  // namespace hr
