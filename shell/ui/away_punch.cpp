/*
 * Answers the away watch's questions from the window's live state and carries out its punches and
 * messages there. Dialogs go through the window's RunModal, and since the session can end while
 * one is open, Destroyed() is checked afterwards.
 */
#include "shell/ui/away_punch.h"

#include "platform/qt/state_tray.h"
#include "projects/ui/comment_dialog.h"
#include "shell/ui/main_window.h"

namespace hr {

AwayPunch::AwayPunch(MainWindow& window) : window_(window), watch_(*this) {}

TimeDatabase& AwayPunch::AwayDatabase() { return window_.State().Database(); }

const SettingsFile& AwayPunch::AwaySettingsFile() const { return window_.State().Settings(); }

bool AwayPunch::AwayUse24Hour() const { return window_.State().Use24Hour(); }

bool AwayPunch::AwayReady() const {
  return !window_.Destroyed() && window_.State().Ready() && window_.State().HasDatabase();
}

// A minimized window is no owner; the dialog then opens as a top-level window of its own.
QWidget* AwayPunch::AwayDialogOwner() { return window_.isMinimized() ? nullptr : &window_; }

bool AwayPunch::RunAwayModal(const std::function<void()>& run) {
  window_.RunModal(run);
  return !window_.Destroyed();
}

void AwayPunch::PunchInAgain(const std::string& project) {
  MainState& state = window_.State();
  // Without a list, or for a project that asks for no comment, the punch is immediate with an
  // empty one.
  if (!state.ProjectList() || !state.ProjectList()->CommentPromptForName(project)) {
    state.Database().PunchIn(project, "");
    return;
  }
  CommentDialog dialog(AwayDialogOwner(), state.Comments());
  const bool ok = window_.RunModal([&] { return dialog.Run(); });
  // Closing may already have punched out; punching in now would undo that.
  if (!ok || window_.Destroyed()) return;
  state.Database().PunchIn(project, dialog.Comment());
}

void AwayPunch::ShowTrayMessage(const QString& title, const QString& text,
                                const QString& statusLine) {
  // Restored, the window has no tray icon: the status line says it.
  if (!window_.Tray().ShowMessage(title, text)) window_.SetStatusLine(statusLine.toStdString());
}

void AwayDetection(MainWindow& window) {
  // Null until start-up has run its first command.
  if (AwayPunch* away = window.Away()) away->Watch().RunSettingsDialog();
}

}  // namespace hr
