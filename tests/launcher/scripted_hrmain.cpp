// The main program with a scripted user, for the tests of the programs
// together: it starts as hrmain does and then, with SCRIPT_REPORT_FILE set,
// chooses Reports > Create Reports..., fills the dialog from SCRIPT_REPORT_*
// and presses OK once the file SCRIPT_GATE exists (it creates SCRIPT_OPENED
// when the dialog is filled). Every message box is answered with OK and
// appended as "caption: text" to SCRIPT_MESSAGES; file dialogs are cancelled.
#include <sys/stat.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/message_box.h"
#include "reports/ui/create_report_dialog.h"
#include "resources/resource.h"
#include "shell/command_language.h"
#include "shell/ui/application.h"
#include "shell/ui/main_window.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

int TypeButton(const std::string& type) {
  if (type == "daily") return hr::res::kReportDaily;
  if (type == "detailed") return hr::res::kReportDetailed;
  return hr::res::kReportOverall;
}

void Click(hr::CreateReportDialog& dialog, int id) {
  dialog.ControlAs<QAbstractButton>(id)->click();
}

void SetText(hr::CreateReportDialog& dialog, int id, const std::string& text) {
  dialog.ControlAs<QLineEdit>(id)->setText(QString::fromStdString(text));
}

// Works the dialog from inside its own event loop.
void ScriptCreateReport(hr::MainWindow& window) {
  auto* timer = new QTimer(&window);
  timer->setInterval(10);
  auto filled = std::make_shared<bool>(false);
  QObject::connect(timer, &QTimer::timeout, [timer, filled] {
    auto* dialog = qobject_cast<hr::CreateReportDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (!*filled) {
      Click(*dialog, TypeButton(Env("SCRIPT_REPORT_TYPE")));
      Click(*dialog,
            Env("SCRIPT_REPORT_FORMAT") == "csv" ? hr::res::kReportCsv : hr::res::kReportText);
      SetText(*dialog, hr::res::kReportStartDate, Env("SCRIPT_REPORT_FROM"));
      SetText(*dialog, hr::res::kReportEndDate, Env("SCRIPT_REPORT_TO"));
      SetText(*dialog, hr::res::kReportFileName, Env("SCRIPT_REPORT_FILE"));
      std::ofstream(Env("SCRIPT_OPENED")) << "open\n";
      *filled = true;
    }
    if (!Exists(Env("SCRIPT_GATE"))) return;
    timer->stop();
    Click(*dialog, hr::res::kIdOk);
  });
  timer->start();
  QTimer::singleShot(0, &window, [&window] {
    if (QAction* action = window.CommandAction(hr::res::kCmdCreateReports);
        action && action->isEnabled()) {
      action->trigger();
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication qt(qtArgc, qtArgv);

  const std::string messages = Env("SCRIPT_MESSAGES");
  hr::platform::SetMessageBoxResponder([messages](const hr::platform::MessageBoxRequest& request) {
    std::ofstream(messages, std::ios::app)
        << (request.caption + ": " + request.text).toStdString() << "\n";
    return hr::platform::MessageAnswer::kOk;
  });
  hr::platform::SetFileDialogResponder(
      [](const hr::platform::FileDialogRequest&) -> std::optional<QString> { return {}; });

  hr::Application app(qt, hr::SettingsFile());
  if (!app.Start(hr::platform::JoinCommandLine(arguments), false)) return 1;
  if (!Env("SCRIPT_REPORT_FILE").empty()) ScriptCreateReport(*app.Window());
  return qt.exec();
}
