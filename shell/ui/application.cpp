#include "shell/ui/application.h"

#include <QApplication>
#include <QSessionManager>

#include "platform/channel.h"
#include "platform/qt/alt_letters.h"
#include "platform/qt/dialog_colours.h"
#include "platform/qt/display_loss.h"
#include "platform/qt/message_box.h"
#include "platform/qt/state_icons.h"
#include "platform/qt/termination_signals.h"
#include "shell/command_language.h"
#include "shell/ui/main_window.h"

namespace hr {

Application::Application(QApplication& qt, SettingsFile settings)
    : qt_(qt), settings_(std::move(settings)) {
  // The program ends when the main window goes, not with its last window.
  qt_.setQuitOnLastWindowClosed(false);
}

Application::~Application() {
  platform::StopWatchingForDisplayLoss();
  delete window_.data();
  delete signals_;
}

MainWindow* Application::Window() const { return window_; }

bool Application::Start(const std::string& commandLine, bool showMinimized) {
  if (platform::MainWindowExists()) return false;
  if (!HasStartPrefix(commandLine)) {
    platform::ShowMessageBox(nullptr, "Chronotallyware",
                             "Do not execute hrmain directly.  To run Chronotallyware,\n"
                             "run hrlog.",
                             platform::MessageIcon::kNone, platform::MessageButtons::kOk);
    return false;
  }
  platform::ApplyDialogColours(qt_);
  platform::SwallowUnboundAltLetters(qt_);
  // What every window without an icon of its own shows: the popup and the
  // dialogs opened from the tray, on taskbars and in window lists.
  qt_.setWindowIcon(platform::StateIcon("TIMEICON"));

  MainWindow* window = new MainWindow(settings_);
  window_ = window;
  window->SetOnDestroyed([] { QCoreApplication::exit(0); });
  // The session may end, or the program be told to stop, while the window
  // is still starting (the active-project warning is open then).
  if (!signals_) signals_ = new platform::TerminationSignals();
  QObject::connect(signals_, &platform::TerminationSignals::received, window,
                   [window](int) { window->EndSession(); });
  QObject::connect(&qt_, &QGuiApplication::commitDataRequest, window,
                   [window](QSessionManager&) { window->EndSession(); });
  // A crashed display ends the program without a return to the loop.
  platform::WatchForDisplayLoss([guarded = QPointer<MainWindow>(window)] {
    if (guarded) guarded->EndSessionWithoutDisplay();
  });

  const MainWindow::CreateResult created = window->Create(commandLine);
  if (created != MainWindow::CreateResult::kCreated) {
    channelFailed_ = created == MainWindow::CreateResult::kChannelFailed;
    delete window;
    return false;
  }
  if (showMinimized) {
    window->ShowMinimizedAtStart();
  } else {
    window->show();
  }
  return true;
}

}  // namespace hr
