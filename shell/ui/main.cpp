// hrmain: the main program. The launcher starts it with "+wv" and its own
// arguments; the command line is the arguments joined with single blanks.
#include <unistd.h>

#include <QApplication>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/channel.h"
#include "platform/command_line.h"
#include "platform/qt/translation.h"
#include "shell/command_language.h"
#include "shell/ui/application.h"

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Qt aborts when its display platform finds no display; a platform that
// needs none (offscreen, as in tests) is left to Qt.
bool HasDisplay() {
  const std::string_view platform = Set("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
  const bool needsDisplay =
      platform.empty() || (platform.find(';') == std::string_view::npos &&
                           (platform.starts_with("xcb") || platform.starts_with("wayland")));
  if (!needsDisplay || Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return true;
  // Qt's Wayland client falls back to the compositor's default socket.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime && ::access((std::string(runtime) + "/wayland-0").c_str(), F_OK) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write must fail, so a punch or a rewrite is
  // taken back and reported, rather than end the program half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  // The launcher reads our standard error only while we start; a warning
  // written after it has gone must not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Answered without a display; any other command line needs "+wv".
  switch (hr::platform::ReadInformationRequest(arguments)) {
    case hr::platform::InformationRequest::kNone:
      break;
    case hr::platform::InformationRequest::kHelp:
      std::cout << "Usage: hrmain +wv [COMMAND]\n"
                   "       hrmain -h|--help|--version\n"
                   "The main window of Chronotallyware. Start it through hrlog, which\n"
                   "hands it \"+wv\" and the punch command (a project name, -in or -out).\n"
                   "\n"
                   "  -h, --help     shows this help and ends\n"
                   "      --version  shows the version and ends\n";
      return std::cout.flush() ? 0 : 1;
    case hr::platform::InformationRequest::kVersion:
      std::cout << "hrmain (Chronotallyware) " HR_VERSION "\n";
      return std::cout.flush() ? 0 : 1;
  }
  if (!HasDisplay()) {
    std::cerr << "hrmain: cannot connect to a display (DISPLAY and WAYLAND_DISPLAY are unset)\n";
    return 2;
  }
  // A native Wayland client on a Wayland session, with X (XWayland) as the
  // fallback; a platform the user names still wins.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland && *wayland && !std::getenv("QT_QPA_PLATFORM")) {
    setenv("QT_QPA_PLATFORM", "wayland;xcb", 0);
  }
  // Qt sees only the program name: a project named like one of its own
  // options must reach the command line untouched.
  // Its argv[0] names the X resource, the instance half of the window class;
  // the application name is the class half and the tray item's title.
  int qtArgc = 1;
  char resourceName[] = "chronotallyware";
  char* qtArgv[] = {resourceName, nullptr};
  QApplication qt(qtArgc, qtArgv);
  QCoreApplication::setApplicationName("Chronotallyware");
  QGuiApplication::setDesktopFileName("chronotallyware");

  const char* minimized = std::getenv("CHRONOTALLYWARE_SHOW_MINIMIZED");
  // Before the first window: every text is translated as it is made.
  hr::platform::InstallTranslations(qt, hr::platform::MessageLanguage());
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
