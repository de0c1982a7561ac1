#include "shell/ui/app_punch.h"

#include "apppunch/ui/app_setup_dialog.h"
#include "shell/ui/main_window.h"

namespace hr {

AppPunch::AppPunch(MainWindow& window)
    : window_(window), watch_([this](int code, const char* title) { OnShellEvent(code, title); }) {}

void AppPunch::OnShellEvent(int shellCode, const char* title) {
  ProjectListFile* list = window_.State().ProjectList();
  if (!list) return;
  ReceiveShellEvent(list->Rules(), shellCode, title, *this);
}

bool AppPunch::Ready() const { return window_.State().Ready(); }

void AppPunch::ReleaseTopmost() { window_.ReleaseTopmost(); }

void AppPunch::PunchIn(const std::string& project, const std::string& comment) {
  // A rule saved with a name typed anew still punches the listed project.
  window_.State().Database().PunchIn(hr::StoredProjectName(window_.State().Projects(), project),
                                     comment);
}

void AppPunch::OutCommand() { window_.OutCommand(); }

void AppPunch::Activate() { window_.RaiseByRule(); }

void ApplicationSetup(MainWindow& window) {
  DialogContext context = window.Context();
  AppSetupDialog dialog(window.isMinimized() ? nullptr : &window, context);
  dialog.ShowSeen(WindowWatch::Seen());
  // Kept up to date while open: the user may enable the GNOME Shell
  // extension meanwhile, or the compositor may die.
  if (const AppPunch* punch = window.AppPunching()) {
    QObject::connect(&punch->Watch(), &WindowWatch::seenChanged, &dialog,
                     &AppSetupDialog::ShowSeen);
  }
  dialog.Run();
}

}  // namespace hr
