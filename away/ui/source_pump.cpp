/*
 * Drives one source from Qt: each notifier or timer signal dispatches the source, then rearms both
 * from the descriptor, write wish and timeout it reports afterwards.
 */
#include "away/ui/source_pump.h"

#include <QSocketNotifier>
#include <QTimer>

namespace hr {

SourcePump::SourcePump(AwaySource& source, QObject* parent)
    : QObject(parent), source_(source), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &SourcePump::Run);
  Run();
}

void SourcePump::Run() {
  source_.Dispatch();
  Rearm();
}

void SourcePump::Rearm() {
  const int fd = source_.Descriptor();
  if (fd != fd_) {
    delete read_;
    delete write_;
    read_ = write_ = nullptr;
    fd_ = fd;
    if (fd >= 0) {
      read_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
      write_ = new QSocketNotifier(fd, QSocketNotifier::Write, this);
      connect(read_, &QSocketNotifier::activated, this, &SourcePump::Run);
      connect(write_, &QSocketNotifier::activated, this, &SourcePump::Run);
    }
  }
  // A socket is writable most of the time, so a write notifier left on would fire without pause.
  if (write_) write_->setEnabled(source_.WantsWrite());
  const int timeout = fd >= 0 ? source_.TimeoutMs() : -1;
  if (timeout >= 0) {
    timer_->start(timeout);
  } else {
    timer_->stop();
  }
}

}  // namespace hr
