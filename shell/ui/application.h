// The application object: the start-up checks, the dialog colours and the
// main window, which it creates and, once the event loop has ended,
// destroys.
#pragma once

#include <QPointer>
#include <string>

#include "platform/settings_file.h"

class QApplication;

namespace hr {

namespace platform {
class TerminationSignals;
}

class MainWindow;

class Application {
 public:
  Application(QApplication& qt, SettingsFile settings);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The start: false ends the program at once. A main window that exists
  // already ends this copy quietly, whatever its command line; a command
  // line that does not begin with "+wv" is refused with a message.
  bool Start(const std::string& commandLine, bool showMinimized);

  // Start failed because the channel to the launcher could not be set up.
  bool ChannelFailed() const { return channelFailed_; }
  MainWindow* Window() const;

 private:
  QApplication& qt_;
  SettingsFile settings_;
  QPointer<MainWindow> window_;
  platform::TerminationSignals* signals_ = nullptr;
  bool channelFailed_ = false;
};

}  // namespace hr
