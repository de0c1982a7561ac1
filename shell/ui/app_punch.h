// Application punching in the main window: the window watch of
// libhrhook.so feeding the rules of the project list, with the window as
// the host of their actions, and the Application Setup command.
#pragma once

#include <string>

#include "apppunch/shell_event.h"
#include "shell/ui/window_watch.h"

namespace hr {

class MainWindow;

class AppPunch final : private AppPunchHost {
 public:
  // Initialises the library with this object as its target (at window
  // creation, before the switches are read). The window must outlive it.
  explicit AppPunch(MainWindow& window);

  // Starts or stops the watch. Without an X display it does not start, and
  // no event arrives.
  void Install(bool on) { watch_.Install(on); }
  const WindowWatch& Watch() const { return watch_; }

 private:
  // WM_SHELLEVENT: the title is valid only during the call.
  void OnShellEvent(int shellCode, const char* title);

  bool Ready() const override;
  void ReleaseTopmost() override;
  void PunchIn(const std::string& project, const std::string& comment) override;
  void OutCommand() override;
  void Activate() override;

  MainWindow& window_;
  WindowWatch watch_;
};

// Database > Application Setup...: the rules in their dialog, with the
// ready flag off (the command's row says so).
void ApplicationSetup(MainWindow& window);

}  // namespace hr
