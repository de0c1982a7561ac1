// hrmain: the main program. The launcher starts it with "+wv" and its own
// arguments; the command line is the arguments joined with single blanks.
#include <QApplication>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/channel.h"
#include "platform/command_line.h"
#include "shell/command_language.h"
#include "shell/ui/application.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write must fail, so a punch or a rewrite is
  // taken back and reported, rather than end the program half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Qt sees only the program name: a project named like one of its own
  // options must reach the command line untouched.
  // A native Wayland client on a Wayland session, with X (XWayland) as the
  // fallback; a platform the user names still wins.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland && !std::getenv("QT_QPA_PLATFORM")) {
    setenv("QT_QPA_PLATFORM", "wayland;xcb", 0);
  }
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication qt(qtArgc, qtArgv);
  QGuiApplication::setDesktopFileName("chronotallyware");

  const char* minimized = std::getenv("CHRONOTALLYWARE_SHOW_MINIMIZED");
  hr::Application app(qt, hr::SettingsFile());
  if (!app.Start(hr::platform::JoinCommandLine(arguments),
                 minimized && std::string(minimized) == "1")) {
    if (app.ChannelFailed()) {
      std::cerr << "hrmain: cannot listen on " << hr::platform::ChannelSocketPath() << "\n";
      return 1;
    }
    return 0;
  }
  return qt.exec();
}
