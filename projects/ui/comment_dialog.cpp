#include "projects/ui/comment_dialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "database/archive_format.h"
#include "platform/qt/dialog_template.h"
#include "platform/qt/shown_text.h"
#include "resources/resource.h"

namespace hr {

namespace {

using platform::ControlKind;

// A punch record stores a comment of at most this many bytes; a longer one
// would be cut there, maybe inside a character.
constexpr std::size_t kMaxCommentBytes = archive::kMaxTextLength;

const platform::DialogTemplate& Template() {
  static const platform::DialogTemplate dialog{
      res::kDialogComment,
      "Comment",
      200,
      62,
      {
          {-1, ControlKind::kStatic, "Enter comment for this session:", 8, 8, 184, 8},
          {res::kCommentBox, ControlKind::kDropDownCombo, "", 8, 20, 184, 80},
          {res::kIdOk, ControlKind::kDefPushButton, "OK", 46, 41, 50, 14},
          {res::kIdCancel, ControlKind::kPushButton, "Cancel", 104, 41, 50, 14},
      }};
  return dialog;
}

// The longest start of `text` that a record can store, whole characters only.
std::string_view StorablePart(std::string_view text) {
  if (text.size() <= kMaxCommentBytes) return text;
  std::size_t end = kMaxCommentBytes;
  // Back to the start of the character the limit falls in.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

CommentDialog::CommentDialog(QWidget* owner, CommentHistory& history)
    : platform::TemplateDialog(owner, Template()), history_(history) {
  auto* box = ControlAs<QComboBox>(res::kCommentBox);
  for (const std::string& comment : history_.Comments()) {
    box->addItem(platform::ShownText(comment));
  }
  // The field starts empty, whatever the history offers.
  box->setCurrentIndex(-1);
  box->clearEditText();
  // A line edit holds 32767 characters unless told otherwise.
  box->lineEdit()->setMaxLength(static_cast<int>(kMaxCommentBytes));
  connect(box->lineEdit(), &QLineEdit::textChanged, this, &CommentDialog::KeepStorable);
  box->setFocus();

  connect(ControlAs<QPushButton>(res::kIdOk), &QPushButton::clicked, this, &CommentDialog::accept);
  connect(ControlAs<QPushButton>(res::kIdCancel), &QPushButton::clicked, this,
          &CommentDialog::reject);
}

bool CommentDialog::Run() { return exec() == QDialog::Accepted; }

void CommentDialog::KeepStorable() {
  // Characters beyond one byte can take a text within the line edit's
  // length past what a record stores.
  QLineEdit* edit = ControlAs<QComboBox>(res::kCommentBox)->lineEdit();
  const QByteArray bytes = edit->text().toUtf8();
  if (static_cast<std::size_t>(bytes.size()) <= kMaxCommentBytes) return;
  // A stored comment read as Windows-1252 fits in the bytes it came in.
  if (platform::StoredText(edit->text(), history_.Comments()) != bytes.toStdString()) return;
  const std::string_view kept = StorablePart(std::string_view(bytes.constData(), bytes.size()));
  edit->setText(QString::fromUtf8(kept.data(), static_cast<qsizetype>(kept.size())));
}

void CommentDialog::accept() {
  // A comment taken from the history keeps the bytes it was stored with.
  comment_ = platform::StoredText(ControlAs<QComboBox>(res::kCommentBox)->currentText(),
                                  history_.Comments());
  history_.RememberComment(comment_);
  QDialog::accept();
}

}  // namespace hr
