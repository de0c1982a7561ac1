#include "platform/qt/message_box.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QWindow>
#include <utility>

#include "platform/qt/dialog_template.h"
#include "platform/qt/translation.h"
#include "platform/qt/x11_window.h"

namespace hr::platform {

namespace {

MessageBoxResponder& Responder() {
  static MessageBoxResponder responder;
  return responder;
}

QMessageBox::Icon ToQt(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kInformation:
      return QMessageBox::Information;
    case MessageIcon::kExclamation:
      return QMessageBox::Warning;
    case MessageIcon::kStop:
      return QMessageBox::Critical;
    case MessageIcon::kQuestion:
      return QMessageBox::Question;
    case MessageIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

MessageAnswer ShowMessageBox(QWidget* owner, const QString& englishCaption,
                             const QString& englishText, MessageIcon icon,
                             MessageButtons buttons) {
  // Every message passes here, so here it turns into the user's language.
  const QString caption = Translated(englishCaption);
  const QString text = Translated(englishText);
  if (const MessageBoxResponder& responder = Responder()) {
    return responder(MessageBoxRequest{owner, caption, text, icon, buttons});
  }
  QMessageBox box(ToQt(icon), caption, text, QMessageBox::NoButton, owner);
  // Plain text: a project name in a message must never be read as markup.
  box.setTextFormat(Qt::PlainText);
  switch (buttons) {
    case MessageButtons::kOk:
      box.setStandardButtons(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Ok);
      break;
    case MessageButtons::kOkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case MessageButtons::kYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setEscapeButton(QMessageBox::No);
      break;
    case MessageButtons::kYesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
  }
  // As a template dialog: no taskbar entry of its own when nothing shown
  // owns it, and wide enough for its caption (a message box sizes itself
  // to its text, so a row as wide as the caption holds it open).
  box.winId();
  QWindow* window = box.windowHandle();
  if (window && (!owner || owner->window()->isMinimized())) SkipTaskbar(*window);
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(
        new QSpacerItem(CaptionWidth(window, caption), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
        grid->rowCount(), 0, 1, grid->columnCount());
  }
  switch (box.exec()) {
    case QMessageBox::Ok:
      return MessageAnswer::kOk;
    case QMessageBox::Yes:
      return MessageAnswer::kYes;
    case QMessageBox::No:
      return MessageAnswer::kNo;
    default:
      break;
  }
  switch (buttons) {
    case MessageButtons::kOk:
      return MessageAnswer::kOk;
    case MessageButtons::kYesNo:
      return MessageAnswer::kNo;
    default:
      return MessageAnswer::kCancel;
  }
}

void SetMessageBoxResponder(MessageBoxResponder responder) { Responder() = std::move(responder); }

}  // namespace hr::platform
