// The balance line of the main window's and the tray icon's tooltips:
// worked out when asked, and while punched in again at the start of each
// minute, never more often, so an idle program is not woken for it.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>

#include "platform/message_text.h"

namespace hr {

class BalanceTip : public QObject {
  Q_OBJECT

 public:
  // `line` works the text out; `due` is called when a minute has passed
  // while punched in, to ask for it again.
  BalanceTip(std::function<platform::MessageText()> line, std::function<void()> due,
             QObject* parent);

  // The line now; while punched in the next call falls due with the next
  // minute.
  QString Line(bool punchedIn);
  bool Waiting() const { return timer_.isActive(); }
  int MillisecondsLeft() const { return timer_.remainingTime(); }

 private:
  std::function<platform::MessageText()> line_;
  QTimer timer_;
};

}  // namespace hr
