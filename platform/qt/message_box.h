// Message boxes: one function that every message of the program goes
// through, so that tests can see each message and answer it.
#pragma once

#include <QString>
#include <functional>

#include "platform/message_icon.h"

class QWidget;

namespace hr::platform {

enum class MessageButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class MessageAnswer { kOk, kCancel, kYes, kNo };

struct MessageBoxRequest {
  QWidget* owner = nullptr;
  QString caption;
  QString text;
  MessageIcon icon = MessageIcon::kNone;
  MessageButtons buttons = MessageButtons::kOk;
};

// Shows a modal message box owned by `owner` (none when null) and returns
// the button pressed. Escape or closing the box answers Cancel where the box
// has it, No for Yes/No and OK for a lone OK.
MessageAnswer ShowMessageBox(QWidget* owner, const QString& caption, const QString& text,
                             MessageIcon icon = MessageIcon::kNone,
                             MessageButtons buttons = MessageButtons::kOk);

// Replaces the box with `responder` until it is reset with an empty function.
using MessageBoxResponder = std::function<MessageAnswer(const MessageBoxRequest&)>;
void SetMessageBoxResponder(MessageBoxResponder responder);

}  // namespace hr::platform
