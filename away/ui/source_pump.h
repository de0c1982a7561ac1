// An away source in the Qt event loop: socket notifiers on its descriptor
// (for writing only while it has something to send) and a timer for when
// it wants to run without input.
#pragma once

#include <QObject>

#include "away/away_source.h"

class QSocketNotifier;
class QTimer;

namespace hr {

class SourcePump : public QObject {
 public:
  // The source must outlive the pump.
  SourcePump(AwaySource& source, QObject* parent = nullptr);

  // Runs the source's dispatch and sets the notifiers and the timer anew.
  void Run();

 private:
  void Rearm();

  AwaySource& source_;
  QSocketNotifier* read_ = nullptr;
  QSocketNotifier* write_ = nullptr;
  QTimer* timer_;
  int fd_ = -1;
};

}  // namespace hr
