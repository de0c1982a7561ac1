/*
 * Builds a form whose fields depend on the kind of edit, and turns its text into times when OK is
 * pressed. A split gets one time field and the other kinds get start, end and comment; fields not
 * built stay null, so Propose and accept branch on the same kind. The time getters hold what the
 * user typed only after accept has let the dialog close.
 */
#include "editing/ui/session_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "database/clock.h"
#include "editing/edit_time.h"
#include "platform/qt/message_box.h"

namespace hr::editing {

namespace {

QLineEdit* Field(QFormLayout* form, const QString& label, const char* name) {
  auto* field = new QLineEdit;
  field->setObjectName(name);
  form->addRow(label, field);
  return field;
}

}  // namespace

SessionDialog::SessionDialog(QWidget* owner, Kind kind, const std::vector<std::string>& projects,
                             std::int32_t day)
    : QDialog(owner), kind_(kind), day_(day), project_(new QComboBox) {
  setWindowTitle(kind == Kind::kAdd      ? tr("Add Session")
                 : kind == Kind::kFill   ? tr("Fill Gap")
                 : kind == Kind::kChange ? tr("Change Session")
                                         : tr("Split Session"));
  auto* form = new QFormLayout;
  project_->setEditable(true);
  project_->setObjectName("project");
  // Split leaves the later part's project as it is unless one is typed.
  if (kind == Kind::kSplit) project_->addItem(QString());
  // The first item added to an empty combo box becomes its current one, so for a split the blank
  // stays chosen and Project() is empty until a name is picked or typed.
  for (const std::string& name : projects) project_->addItem(QString::fromStdString(name));
  if (kind == Kind::kSplit) {
    at_field_ = Field(form, tr("Split &at:"), "at");
    form->addRow(tr("Later part's &project:"), project_);
  } else {
    form->addRow(tr("&Project:"), project_);
    start_field_ = Field(form, tr("&Start:"), "start");
    end_field_ = Field(form, tr("&End:"), "end");
    comment_ = Field(form, tr("C&omment:"), "comment");
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // accept is virtual, so this connection reaches the override below and its checks.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void SessionDialog::Propose(const std::string& project, std::int32_t start,
                            std::optional<std::int32_t> end, const std::string& comment) {
  if (kind_ == Kind::kSplit) {
    // Half the length is rounded down to whole minutes: for 3700 seconds, 1850 becomes 1800, so
    // the split is proposed 30 minutes after the start. An open session gets its start.
    const std::int32_t middle = end ? start + (*end - start) / 2 / 60 * 60 : start;
    at_field_->setText(QString::fromStdString(LocalText(middle)));
    return;
  }
  project_->setCurrentText(QString::fromStdString(project));
  start_field_->setText(QString::fromStdString(LocalText(start)));
  end_field_->setText(end ? QString::fromStdString(LocalText(*end)) : QString());
  comment_->setText(QString::fromStdString(comment));
}

std::string SessionDialog::Project() const {
  return project_->currentText().trimmed().toStdString();
}

std::string SessionDialog::Comment() const {
  return comment_ ? comment_->text().toStdString() : std::string();
}

// A time that does not read keeps the dialog open, saying why.
void SessionDialog::accept() {
  std::string error;
  const std::int32_t now = Now();
  auto read = [&](QLineEdit* field, std::int32_t& time) {
    return ReadTime(field->text().trimmed().toStdString(), now, day_, time, error);
  };
  bool ok = true;
  if (kind_ == Kind::kSplit) {
    ok = read(at_field_, at_);
  } else {
    ok = read(start_field_, start_);
    // Clears what an earlier refused OK may have read: with an end typed but no project the end is
    // already stored, and emptying the field before the next OK must not keep it.
    end_.reset();
    // An empty end keeps an open session open.
    if (ok && !end_field_->text().trimmed().isEmpty()) {
      std::int32_t end = 0;
      ok = read(end_field_, end);
      if (ok) end_ = end;
    }
    // Checked last, so that it does not replace the message of a time that failed to read.
    if (ok && Project().empty()) {
      ok = false;
      error = "A session needs a project.";
    }
  }
  if (!ok) {
    platform::ShowMessageBox(this, windowTitle(), QString::fromStdString(error),
                             platform::MessageIcon::kExclamation);
    return;
  }
  QDialog::accept();
}

}  // namespace hr::editing
