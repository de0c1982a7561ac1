// Helpers for the tests of windows: scripted message boxes and file
// dialogs, waiting on the event loop, and driving a modal dialog from
// inside its own loop.
#pragma once

#include <QApplication>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/process.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/message_box.h"

namespace hr::test {

// While alive, every message box is recorded and answered from `answers`
// (OK, or Cancel/No when OK is not offered, once the queue is empty).
// Outside such a script a message box fails the test.
class MessageBoxScript {
 public:
  struct Seen {
    QString caption;
    QString text;
    platform::MessageIcon icon;
    platform::MessageButtons buttons;
    QWidget* owner;
  };

  MessageBoxScript();
  ~MessageBoxScript();
  MessageBoxScript(const MessageBoxScript&) = delete;
  MessageBoxScript& operator=(const MessageBoxScript&) = delete;

  std::vector<Seen> seen;
  std::deque<platform::MessageAnswer> answers;
  // Runs while the box "is open", before it is answered.
  std::function<void(const Seen&)> whileOpen;

  // "caption: text" of every box seen, for readable comparisons.
  std::vector<QString> Lines() const;
};

// While alive, file dialogs are answered by `answer` and recorded.
class FileDialogScript {
 public:
  FileDialogScript();
  ~FileDialogScript();
  FileDialogScript(const FileDialogScript&) = delete;
  FileDialogScript& operator=(const FileDialogScript&) = delete;

  std::vector<platform::FileDialogRequest> seen;
  std::function<std::optional<QString>(const platform::FileDialogRequest&)> answer;
};

// While alive, programs are not started: each start is recorded and
// answered with `succeed` (false gives `error`).
class ProcessScript {
 public:
  ProcessScript();
  ~ProcessScript();
  ProcessScript(const ProcessScript&) = delete;
  ProcessScript& operator=(const ProcessScript&) = delete;

  std::vector<platform::ProcessRequest> seen;
  bool succeed = true;
  std::string error = "No such file or directory";
};

// The default responders (and process starter), which fail the running test: installed by the
// test main and put back by the scripts.
void InstallFailingResponders();

// Runs the event loop until `condition` holds; false if it never does
// within a generous bound (a hung test should fail, not hang).
bool WaitUntil(const std::function<bool()>& condition);

// Calls `action` once with the active modal dialog of type T as soon as one
// is open, from inside its event loop. The watch ends with the object.
class ModalWatch {
 public:
  explicit ModalWatch(QTimer* timer) : timer_(timer) {}
  ModalWatch(ModalWatch&& other) noexcept : timer_(other.timer_) { other.timer_ = nullptr; }
  ModalWatch(const ModalWatch&) = delete;
  ModalWatch& operator=(const ModalWatch&) = delete;
  ModalWatch& operator=(ModalWatch&&) = delete;
  ~ModalWatch() { delete timer_; }

 private:
  QTimer* timer_;
};

template <class T>
[[nodiscard]] ModalWatch WhenModalOpens(std::function<void(T*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      action(dialog);
    }
  });
  timer->start();
  return ModalWatch(timer);
}

}  // namespace hr::test
