// Away detection in the main window: the window lends its database, ready
// flag and punch in to the away watch, and runs Database > Away Detection...
#pragma once

#include "away/ui/away_watch.h"

namespace hr {

class MainWindow;

class AwayPunch final : private AwayHost {
 public:
  // The window must outlive it.
  explicit AwayPunch(MainWindow& window);

  // Reads the settings and starts the sources they ask for.
  void Start() { watch_.Configure(); }
  AwayWatch& Watch() { return watch_; }

 private:
  TimeDatabase& AwayDatabase() override;
  const SettingsFile& AwaySettingsFile() const override;
  bool AwayUse24Hour() const override;
  bool AwayReady() const override;
  QWidget* AwayDialogOwner() override;
  bool RunAwayModal(const std::function<void()>& run) override;
  void PunchInAgain(const std::string& project) override;
  void ShowTrayMessage(const QString& title, const QString& text,
                       const QString& statusLine) override;

  MainWindow& window_;
  AwayWatch watch_;
};

// Database > Away Detection...
void AwayDetection(MainWindow& window);

}  // namespace hr
