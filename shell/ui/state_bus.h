// The main window's state on the session bus and the line of the tray's
// tooltip, driven from the Qt event loop: the service's descriptor, its
// timeouts, and a refresh at every punch, every change of the ready flag,
// once a minute while punched in (the day's and the week's totals move
// on) and at midnight while punched out (a new day, a new target).
#pragma once

#include <QObject>
#include <memory>

#include "statebus/state_service.h"

class QSocketNotifier;
class QTimer;

namespace hr {

class MainWindow;

class StateBus : public QObject, private StateHost {
 public:
  // `bus`: a connection to use (tests); else the session bus.
  explicit StateBus(MainWindow& window, sd_bus* bus = nullptr);
  ~StateBus() override;

  bool Running() const { return service_->Running(); }
  // Reads the state again: the bus signals what changed since the last
  // refresh, and Summary has the tooltip's line.
  void Refresh();
  // "since 9:05a · today 5:12" as of the last refresh.
  const platform::MessageText& Summary() const { return summary_; }
  // Until the refresh at the next local midnight while punched out; -1
  // while punched in (the minute's refresh covers it).
  int MillisecondsToNextDay() const;

 private:
  PunchState CurrentState() override;
  bool CommandsReady() override;
  std::string BusPunchIn(const std::string& project) override;
  std::string BusPunchOut() override;
  std::string BusPunchInAt(const std::string& project, std::int32_t time) override;
  std::string BusPunchOutAt(std::int32_t time) override;
  std::vector<std::string> ProjectNames() override;
  void ShowWindow() override;
  void ShowSessions() override;
  void Pump();
  void Rearm();
  // The name as it is stored: cleaned, cut to the project box's length, in
  // the list's or the records' spelling; empty for none.
  std::string StoredName(const std::string& project);

  MainWindow& window_;
  std::unique_ptr<StateService> service_;
  QSocketNotifier* read_ = nullptr;
  QSocketNotifier* write_ = nullptr;
  QTimer* timeout_ = nullptr;
  QTimer* minute_ = nullptr;
  QTimer* midnight_ = nullptr;
  platform::MessageText summary_;
};

}  // namespace hr
