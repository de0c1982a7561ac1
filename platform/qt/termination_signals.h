// SIGTERM and SIGINT delivered into the event loop. The handler only writes
// a byte to a pipe (nothing else is safe inside a signal handler); the event
// loop reads it and emits received().
#pragma once

#include <QObject>

class QSocketNotifier;

namespace hr::platform {

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  // One per process: the handlers are process-wide. Installs them at once;
  // the destructor puts back the ones found.
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

  bool Installed() const { return notifier_ != nullptr; }

 signals:
  void received(int signalNumber);

 private:
  void Drain();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace hr::platform
