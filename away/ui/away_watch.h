// Away detection in the main program: the sources this session offers,
// each pumped from the event loop, feeding the rules; the "Away" dialog on
// return; the reminder. Punches go through the database's own operations.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "away/away_source.h"
#include "away/away_tracker.h"
#include "database/time_database.h"
#include "platform/settings_file.h"

class QTimer;
class QWidget;

namespace hr {

class AwayDialog;
class Notifier;
class SourcePump;

// What the main window lends away detection.
class AwayHost {
 public:
  virtual ~AwayHost() = default;
  virtual TimeDatabase& AwayDatabase() = 0;
  virtual const SettingsFile& AwaySettingsFile() const = 0;
  virtual bool AwayUse24Hour() const = 0;
  // The ready flag: no other punch dialog is open.
  virtual bool AwayReady() const = 0;
  virtual QWidget* AwayDialogOwner() = 0;
  // Runs `run` with the ready flag off; false when the window went meanwhile.
  virtual bool RunAwayModal(const std::function<void()>& run) = 0;
  // A punch in to `project` now, with its comment rules.
  virtual void PunchInAgain(const std::string& project) = 0;
  // The reminder where no notification service answers; `statusLine` is
  // its short form for a window without a tray icon.
  virtual void ShowTrayMessage(const QString& title, const QString& text,
                               const QString& statusLine) = 0;
};

class AwayWatch : public QObject {
 public:
  explicit AwayWatch(AwayHost& host, QObject* parent = nullptr);
  ~AwayWatch() override;

  // Reads the settings and opens the sources they need (none while off).
  void Configure();
  // The line of the Away Detection dialog on the sources.
  platform::MessageText SourcesText() const;
  // Database > Away Detection...
  void RunSettingsDialog();

  // For tests: the rules as fed so far, and one event as a source gives it
  // (the Away dialog, if any, opens once the event loop runs).
  const AwayTracker& Tracker() const { return tracker_; }
  void Deliver(const AwayEvent& event);
  // What the main loop's timer runs once a second.
  void Tick();

 private:
  void CloseSources();
  void Open(std::unique_ptr<AwaySource> source);
  void SyncPunch(std::int32_t now);
  void MaybeOffer();
  AwayChoice ChoiceNow();
  void Remind(std::int32_t now);

  AwayHost& host_;
  AwayTracker tracker_;
  IdleSampler sampler_;
  QTimer* tick_;
  std::vector<std::unique_ptr<AwaySource>> sources_;
  std::vector<SourcePump*> pumps_;
  AwaySource* idle_ = nullptr;
  AwaySource* gnomeIdle_ = nullptr;
  AwaySource* screenSaver_ = nullptr;
  AwaySource* logind_ = nullptr;
  Notifier* notifier_ = nullptr;
  std::string noIdleReason_;
  // The punch state last seen, to notice punches made elsewhere.
  bool punchedIn_ = false;
  std::string project_;
  std::optional<std::int32_t> punchInTime_;
  bool reminded_ = false;
  AwayDialog* dialog_ = nullptr;
  bool offerQueued_ = false;
  AwayPeriod shown_;  // what the open dialog shows
};

}  // namespace hr
