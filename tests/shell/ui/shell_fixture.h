// A scratch world for the main window: its own settings, runtime and
// working directories, a fixed zone and clock, and scripted message boxes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "platform/settings_file.h"
#include "qt_test_support.h"
#include "shell/ui/main_window.h"
#include "support/test_support.h"

class QCheckBox;
class QPushButton;

namespace hr::test {

// The refusal a launcher command gets while the ready flag is off, as the
// message responder records it.
inline constexpr const char* kRefused =
    "Chronotallyware Warning: Warning: External command (punch in/out) received but not "
    "accepted.";

class ShellTest : public ::testing::Test {
 protected:
  ShellTest();
  ~ShellTest() override;

  // Creates the main window with that command line and shows it.
  std::unique_ptr<MainWindow> Start(const std::string& commandLine = "+wv");

  std::string WorkDir() const { return dir_.File("work"); }
  // Where a first start makes its files.
  std::string DataDir() const { return dir_.File("data/chronotallyware"); }
  std::string DefaultDatabase() const { return DataDir() + "/DEFAULT.HRD"; }
  std::string DefaultProjectList() const { return DataDir() + "/DEFAULT.HRP"; }
  std::string IniPath() const { return dir_.File("config/chronotallyware/HRLOG.INI"); }
  std::string Ini() const { return ReadFile(IniPath()); }
  SettingsFile Settings() const { return SettingsFile(IniPath()); }

  // A database file holding the punches `punches` makes, at the clock's time.
  void MakeDatabase(const std::string& path, const std::function<void(TimeDatabase&)>& punches);
  // Its records as "In Alpha", "Out Alpha@<time>" when `withTimes`.
  std::vector<std::string> Records(const std::string& path, bool withTimes = false) const;

  // Sends a launcher command from another thread, running the event loop
  // until it is answered.
  bool SendCommand(const std::string& command);

  // Working the window as a user does.
  static QPushButton* Button(MainWindow& w, int id);
  static QCheckBox* PromptBox(MainWindow& w);
  static QString Status(MainWindow& w);
  static void Click(MainWindow& w, int id);
  // Replaces the edit field's text by typing.
  static void TypeProject(MainWindow& w, const QString& name);
  // A click on an entry of the project box's list.
  static void ClickEntry(MainWindow& w, int row);
  static void DoubleClickEntry(MainWindow& w, int row);
  // The menu item of `command`, which must be enabled.
  static void Trigger(MainWindow& w, int command);

  TempDir dir_;
  ScopedEnv config_;
  ScopedEnv runtime_;
  ScopedEnv data_;
  ScopedEnv tz_{"TZ", "UTC0"};
  std::string oldDir_;
  MessageBoxScript boxes_;
  // 7 March 1993 22:05:12 UTC.
  std::int32_t now_ = 731541912;
};

using Lines = std::vector<std::string>;

}  // namespace hr::test
