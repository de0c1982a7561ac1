// Writes pictures of the main window, the Comment dialog, the
// active-project warning, the two Punch Earlier dialogs, the project popup,
// the Create Report dialog, the Application Setup dialog, the two away
// dialogs, the Sessions window and the help window for the README:
// screenshots <directory>. Run it on the offscreen platform or
// under Xvfb; it uses a scratch settings and runtime directory of its own.
// The windows speak the language of the environment, as hrmain's do
// (LANG=de_DE.UTF-8 for the help book's German pictures).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "apppunch/ui/app_setup_dialog.h"
#include "away/ui/away_detection_dialog.h"
#include "away/ui/away_dialog.h"
#include "database/time_database.h"
#include "dialogs/ui/active_project_dialog.h"
#include "dialogs/ui/project_popup.h"
#include "dialogs/ui/punch_in_earlier_dialog.h"
#include "dialogs/ui/punch_out_earlier_dialog.h"
#include "platform/qt/dialog_colours.h"
#include "platform/qt/help_window.h"
#include "platform/qt/list_controls.h"
#include "platform/qt/simple_combo_box.h"
#include "platform/qt/translation.h"
#include "projects/ui/comment_dialog.h"
#include "reports/ui/create_report_dialog.h"
#include "resources/resource.h"
#include "sessions_pictures.h"
#include "shell/ui/main_window.h"

namespace {

// Runs a dialog that opens itself modally and saves its picture once open.
template <class Dialog>
bool Picture(Dialog& dialog, const QString& file) {
  // Stays false unless the callback below runs and the file is written, so a dialog that closes by
  // itself first counts as a failed picture.
  bool saved = false;
  // Queued before Run because Run does not return until the dialog closes; the callback fires from
  // the dialog's own event loop, while the captured locals are still alive.
  QTimer::singleShot(50, &dialog, [&] {
    saved = dialog.grab().save(file);
    // Ends the modal loop without accepting the dialog; without it Run would wait for a user who
    // is not there.
    dialog.reject();
  });
  dialog.Run();
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: screenshots <directory>\n";
    return 2;
  }
  const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  QTemporaryDir scratch;
  ::setenv("XDG_CONFIG_HOME", (scratch.path() + "/config").toLocal8Bit().constData(), 1);
  ::setenv("XDG_RUNTIME_DIR", (scratch.path() + "/run").toLocal8Bit().constData(), 1);
  ::setenv("XDG_DATA_HOME", (scratch.path() + "/data").toLocal8Bit().constData(), 1);
  ::setenv("XDG_STATE_HOME", (scratch.path() + "/state").toLocal8Bit().constData(), 1);
  QDir().mkpath(scratch.path() + "/run");
  QFile::setPermissions(scratch.path() + "/run",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QDir::setCurrent(scratch.path());

  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  hr::platform::ApplyDialogColours(app);
  hr::platform::InstallTranslations(app, hr::platform::MessageLanguage());

  bool ok = true;
  {
    hr::MainWindow window{hr::SettingsFile()};
    if (window.Create("+wv Alpha") != hr::MainWindow::CreateResult::kCreated) {
      std::cerr << "screenshots: the main window could not be created\n";
      return 1;
    }
    // Added as a user adds them, so the list file is written too.
    auto* prompt = qobject_cast<QCheckBox*>(window.Control(hr::res::kPromptForComment));
    for (const char* project : {"Alpha", "beta", "Customer call", "Documentation", "Gamma"}) {
      window.State().Projects().SetEditText(project);
      prompt->setChecked(std::string(project) == "Customer call");
      window.OnCommand(hr::res::kButtonAdd);
    }
    window.State().Projects().SetSelection(2);
    prompt->setChecked(window.State().ProjectList()->CommentPromptForSelection());
    window.show();
    app.processEvents();
    ok = window.grab().save(out + "/main-window.png") && ok;

    for (const char* comment : {"Budget questions", "Weekly status", "Follow-up on the offer"}) {
      window.State().Comments().RememberComment(comment);
    }
    hr::CommentDialog comment(&window, window.State().Comments());
    qobject_cast<QComboBox*>(comment.Control(hr::res::kCommentBox))
        ->setEditText("Follow-up on the offer");
    comment.show();
    app.processEvents();
    ok = comment.grab().save(out + "/comment-dialog.png") && ok;
    comment.hide();

    hr::DialogContext context = window.Context();
    window.State().Projects().SetEditText("Cust");
    hr::PunchInEarlierDialog punchIn(&window, context);
    ok = Picture(punchIn, out + "/punch-in-earlier.png") && ok;
    hr::PunchOutEarlierDialog punchOut(&window, context);
    ok = Picture(punchOut, out + "/punch-out-earlier.png") && ok;
    hr::ProjectPopup popup(nullptr, context, window.State().Database().CurrentProject());
    ok = Picture(popup, out + "/project-popup.png") && ok;

    hr::CreateReportDialog report(&window, context);
    qobject_cast<QRadioButton*>(report.Control(hr::res::kReportWeek))->setChecked(true);
    qobject_cast<QRadioButton*>(report.Control(hr::res::kReportHtml))->click();
    qobject_cast<QComboBox*>(report.Control(hr::res::kReportRound))->setCurrentIndex(2);
    report.show();
    app.processEvents();
    ok = report.grab().save(out + "/create-report.png") && ok;

    using hr::AppObject;
    using hr::CommentMode;
    using hr::RuleAction;
    using hr::RuleEvent;
    for (const AppObject& rule : {
             AppObject(RuleEvent::kStart, "Notepad", RuleAction::kPunchIn, "Documentation",
                       CommentMode::kApplicationTitle, ""),
             AppObject(RuleEvent::kClose, "Notepad", RuleAction::kPunchOut, "", CommentMode::kNone,
                       ""),
             AppObject(RuleEvent::kStart, "Customer database", RuleAction::kPunchIn,
                       "Customer call", CommentMode::kSelect, "Weekly status"),
             AppObject(RuleEvent::kStart, "Calendar", RuleAction::kActivate, "", CommentMode::kNone,
                       ""),
         }) {
      window.State().ProjectList()->Rules().Add(rule);
    }
    for (int line : {2, 1}) {
      hr::AppSetupDialog setup(&window, context);
      setup.ControlAs<hr::platform::ListBox>(hr::res::kSetupRules)->setCurrentRow(line);
      // What the watch says on two desktops: on Sway it sees everything,
      // on GNOME it waits for its extension.
      setup.ShowSeen(line == 2 ? "Windows seen: all applications (Sway)"
                               : "Windows seen: none: enable the Chronotallyware extension "
                                 "(gnome-extensions enable chronotallyware@chronotallyware.org)");
      ok = Picture(setup, out + (line == 2 ? "/application-setup.png"
                                           : "/application-setup-activate.png")) &&
           ok;
    }
    ok = hr::SessionsPictures(window, out) && ok;
  }
  {
    const std::int32_t punchIn = static_cast<std::int32_t>(std::time(nullptr)) - 3 * 3600;
    hr::ActiveProjectDialog dialog(nullptr, "Alpha", punchIn, /*use24Hour=*/false);
    dialog.show();
    app.processEvents();
    ok = dialog.grab().save(out + "/active-project-warning.png") && ok;
  }
  {
    // 10:02 to 10:47 today, as the dialog words it.
    std::tm tm{};
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &tm);
    tm.tm_hour = 10;
    tm.tm_min = 2;
    tm.tm_sec = 0;
    const auto from = static_cast<std::int32_t>(std::mktime(&tm));
    hr::AwayDialog dialog(nullptr);
    dialog.SetChoice(hr::MakeAwayChoice({from, from + 45 * 60}, "Alpha", from - 3600,
                                        from + 46 * 60, /*use24Hour=*/true));
    dialog.show();
    app.processEvents();
    ok = dialog.grab().save(out + "/away-dialog.png") && ok;
  }
  {
    const hr::SettingsFile settings;
    settings.WriteInt("Options", "AwayAfterSeconds", 600);
    hr::AwayDetectionDialog dialog(nullptr, settings,
                                   hr::AwaySourcesText({"X11", "yes", "logind", "", "", ""}));
    dialog.show();
    app.processEvents();
    ok = dialog.grab().save(out + "/away-detection.png") && ok;
  }
  {
    hr::platform::HelpWindow help(hr::platform::FindHelpBook());
    help.ShowContents();
    // The contents pane dragged wide enough for its longest title, as a
    // reader would, with the page keeping its width beside it.
    auto* list = help.findChild<QListWidget*>();
    auto* splitter = help.findChild<QSplitter*>();
    if (list != nullptr && splitter != nullptr) {
      const int pane = list->sizeHintForColumn(0) + 2 * list->frameWidth() + 8;
      const int page = splitter->sizes().value(1);
      help.resize(help.width() + pane - splitter->sizes().value(0), help.height());
      splitter->setSizes({pane, page});
    }
    app.processEvents();
    ok = help.BookFound() && help.grab().save(out + "/help-window.png") && ok;
  }
  if (!ok) std::cerr << "screenshots: could not write into " << argv[1] << "\n";
  return ok ? 0 : 1;
}
