// The corrections of the Sessions window: each reads the file afresh,
// shows the core's preview and applies it under the file's lock.
#include <algorithm>

#include "database/clock.h"

#include "editing/editor.h"
#include "editing/operations.h"
#include "editing/ui/session_dialog.h"
#include "editing/ui/sessions_window.h"
#include "editing/week_sessions.h"
#include "platform/qt/message_box.h"

namespace hr::editing {

namespace {

constexpr const char* kCaption = "Sessions";

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The session the window shows, in the file as read now.
bool Stored(const History& history, const Session& shown, std::size_t& k, Outcome& refused) {
  // The match is on the whole session, not only its start. On failure k keeps its value and the
  // reason goes into refused, which the caller hands back as its Outcome.
  const std::optional<std::size_t> found = FindStored(history, shown);
  if (found) {
    k = *found;
    return true;
  }
  refused.refusal =
      SessionsWindow::tr("%1 is no longer in the database; look at the sessions again.")
          .arg(Text(SessionText(shown)))
          .toStdString();
  return false;
}

}  // namespace

void SessionsWindow::Refuse(const std::string& text) {
  platform::ShowMessageBox(this, kCaption, Text(text), platform::MessageIcon::kExclamation);
}

// The operation runs twice: once on a plain read for the preview, and once under the write lock
// for the edit that is applied. It must therefore give the same answer for the same history and
// rules, and own what it captures. True is returned only after the edit was written.
bool SessionsWindow::Carry(const Operation& operation) {
  Rules rules;
  // Taken once for both runs. If the second run read the clock again, a preview that depends on
  // the time could differ merely because the user took a while to answer.
  rules.now = Now();
  std::string error;
  Outcome preview;
  {
    // The file as it is now, not as the window last drew it.
    Editor reader(file_);
    if (!reader.Open(/*forWriting=*/false, error)) {
      Refuse(error);
      return false;
    }
    preview = operation(reader.Read(), rules);
  }
  // A refusal ends here, before any question is asked. The sessions it lists follow its text, one
  // to a line and indented by two spaces.
  if (!preview.ok) {
    std::string text = preview.refusal;
    for (const Session& s : preview.listed) text += "\n  " + SessionText(s);
    Refuse(text);
    return false;
  }
  QString text = Text(preview.edit.sentence) + "\n";
  for (const std::string& line : PreviewLines(preview.edit)) text += "\n" + Text(line);
  std::vector<Session> before, after;
  // Either side of a change may be missing, so the two lists can differ in length and their places
  // do not correspond.
  for (const Change& change : preview.edit.changes) {
    if (change.before) before.push_back(*change.before);
    if (change.after) after.push_back(*change.after);
  }
  strip_->SetPreview(std::move(before), std::move(after));
  const platform::MessageAnswer answer = platform::ShowMessageBox(
      this, kCaption, text, platform::MessageIcon::kQuestion, platform::MessageButtons::kOkCancel);
  // Cleared before the answer is looked at, so that Cancel does not leave the outlines on the
  // strip.
  strip_->SetPreview({}, {});
  if (answer != platform::MessageAnswer::kOk) return false;
  // The lock is not held while the question is open, so that punches go
  // on; the edit is computed again under it and must read as shown. Nor
  // is it held for what follows: the window reads the file again, and a
  // message box waits on the user.
  bool written = false;
  {
    Editor editor(file_);
    if (editor.Open(/*forWriting=*/true, error)) {
      const Outcome now = operation(editor.Read(), rules);
      // The comparison is on the lines the user read. An operation that now refuses ends in the
      // same message as one whose lines differ. Nothing is applied in either case.
      if (now.ok && PreviewLines(now.edit) == PreviewLines(preview.edit)) {
        written = editor.Apply(now.edit, error);
      } else {
        error =
            "The database changed while the change was shown; nothing was written. Look at the "
            "sessions again.";
      }
    }
  }
  // Runs after a failure too, so that the sessions behind the message are those now in the file.
  // The error comes from Open, from Apply or from the comparison above.
  Reload();
  if (!written) {
    Refuse(error);
    return false;
  }
  // The callback is optional. It runs after the lock is gone and the window has reloaded, and not
  // after a refusal or Cancel.
  if (afterEdit_) afterEdit_();
  return true;
}

// Turns an operation on an index into one on a history. The index is looked up in both of Carry's
// runs, because punches or edits made in between can shift it. An index kept from the first run
// could then name another session.
bool SessionsWindow::CarryOn(const Session& shown, const SessionOperation& operation) {
  return Carry([=](const History& history, const Rules& rules) {
    Outcome refused;
    std::size_t index = 0;
    if (!Stored(history, shown, index, refused)) return refused;
    return operation(history, index, rules);
  });
}

void SessionsWindow::AddSession() {
  // A new session starts after the chosen one, or at nine on the chosen day.
  const WeekSession* chosen = Chosen();
  std::int32_t start = dayStarts_[day_] + 9 * 3600;
  // An open session has no end to follow on from, so the proposal stays at 9 * 3600 = 32400
  // seconds after the day's start.
  if (chosen && chosen->session.end) start = *chosen->session.end;
  SessionDialog dialog(this, SessionDialog::Kind::kAdd, Projects(), dayStarts_[day_]);
  dialog.Propose(chosen ? chosen->session.project : std::string(), start, start + 3600, "");
  if (dialog.exec() == QDialog::Accepted) AddFrom(dialog);
}

void SessionsWindow::FillGap() {
  const WeekSession* chosen = Chosen();
  std::optional<std::int32_t> at = emptyAt_;
  // A clicked empty stretch goes before the chosen session. The session's end serves as the point,
  // because GapAt counts an end as already outside its session: after 9:00 to 12:00, the point
  // 12:00 lies in the gap.
  if (!at && chosen && chosen->session.end) at = *chosen->session.end;
  if (!at) {
    return Refuse(tr("Click an empty stretch of a day, or choose the session the gap follows.")
                      .toStdString());
  }
  // The day the stretch lies on, within the week shown.
  const auto next = std::upper_bound(dayStarts_.begin(), dayStarts_.end(), *at);
  std::optional<Gap> gap;
  // next is the first midnight after the point, so the day runs from next - 1 to next. A point
  // before the week gives begin() and one at or past its last midnight gives end(). Both leave gap
  // empty, and neither may be dereferenced as a day.
  if (next != dayStarts_.begin() && next != dayStarts_.end()) {
    std::vector<Session> shown;
    for (const WeekSession& w : week_) shown.push_back(w.session);
    gap = GapAt(shown, *(next - 1), *next, *at, Now());
  }
  if (!gap) {
    return Refuse(tr("There is no gap there to fill: a gap lies between two sessions of a day, or "
                     "after its last one up to now.")
                      .toStdString());
  }
  // next - 1 is valid here, since a gap is found only inside the bounds check above.
  SessionDialog dialog(this, SessionDialog::Kind::kFill, Projects(), *(next - 1));
  dialog.Propose(gap->project, gap->start, gap->end, "");
  if (dialog.exec() == QDialog::Accepted) AddFrom(dialog);
}

// The fields are copied out first, and the lambda works on the copies in both runs. The name is
// cleaned against the history of each run, so a bad name is refused before there is a preview.
void SessionsWindow::AddFrom(const SessionDialog& dialog) {
  const std::string typed = dialog.Project(), comment = dialog.Comment();
  const std::int32_t from = dialog.Start();
  const std::optional<std::int32_t> to = dialog.End();
  Carry([=](const History& history, const Rules& rules) {
    Outcome refused;
    Session s;
    if (!CleanName(history, typed, s.project, refused.refusal)) return refused;
    s.start = from;
    s.end = to;
    s.comment = CleanComment(comment);
    // The namespace must be written out: inside a member function the plain name would find
    // SessionsWindow::AddSession.
    return editing::AddSession(history, s, rules);
  });
}

void SessionsWindow::ChangeSession() {
  const WeekSession* chosen = Chosen();
  if (!chosen) return Refuse("Choose a session first.");
  // A copy, used both to find the session again and to tell which fields were altered.
  const Session before = chosen->session;
  SessionDialog dialog(this, SessionDialog::Kind::kChange, Projects(), dayStarts_[day_]);
  dialog.Propose(before.project, before.start, before.end, before.comment);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string typed = dialog.Project(), comment = dialog.Comment();
  const std::int32_t start = dialog.Start();
  const std::optional<std::int32_t> end = dialog.End();
  CarryOn(before, [=](const History& history, std::size_t index, const Rules& rules) {
    Outcome refused;
    editing::SessionChange change;
    std::string name;
    if (!CleanName(history, typed, name, refused.refusal)) return refused;
    // Only what was changed in the fields is handed on.
    if (name != before.project) change.project = name;
    if (start != before.start) change.start = start;
    // An end left blank is not handed on as a change, whereas an end typed for an open session is.
    if (end != before.end && end) change.end = end;
    const std::string cleaned = CleanComment(comment);
    if (cleaned != before.comment) change.comment = cleaned;
    return editing::ChangeSession(history, index, change, rules);
  });
}

void SessionsWindow::SplitSession() {
  const WeekSession* chosen = Chosen();
  if (!chosen) return Refuse("Choose a session first.");
  const Session shown = chosen->session;
  SessionDialog dialog(this, SessionDialog::Kind::kSplit, Projects(), dayStarts_[day_]);
  dialog.Propose(chosen->session.project, chosen->session.start, chosen->session.end, "");
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string typed = dialog.Project();
  const std::int32_t at = dialog.At();
  CarryOn(shown, [=](const History& history, std::size_t index, const Rules& rules) {
    // A blank name stays nullopt and skips CleanName, so the core can tell it from a name that was
    // typed.
    std::optional<std::string> project;
    if (!typed.empty()) {
      Outcome refused;
      std::string name;
      if (!CleanName(history, typed, name, refused.refusal)) return refused;
      project = name;
    }
    return editing::SplitSession(history, index, {at}, project, std::nullopt, rules);
  });
}

// There is no dialog here; the question in Carry is the user's one chance to cancel. RemoveSession
// works the same way.
void SessionsWindow::JoinSession() {
  const WeekSession* chosen = Chosen();
  if (!chosen) return Refuse("Choose a session first.");
  const Session shown = chosen->session;
  CarryOn(shown, [](const History& history, std::size_t index, const Rules& rules) {
    return editing::JoinSession(history, index, rules);
  });
}

void SessionsWindow::RemoveSession() {
  const WeekSession* chosen = Chosen();
  if (!chosen) return Refuse("Choose a session first.");
  const Session shown = chosen->session;
  CarryOn(shown, [](const History& history, std::size_t index, const Rules& rules) {
    return editing::RemoveSession(history, index, std::nullopt, rules);
  });
}

void SessionsWindow::DragSession(std::size_t shownIndex, WeekStrip::Grip grip, std::int32_t to) {
  // The index comes from the strip and counts within the week shown, not within the file. One past
  // the end is dropped without a message.
  if (shownIndex >= week_.size()) return;
  const Session shown = week_[shownIndex].session;
  if (grip == WeekStrip::Grip::kWhole && shown.Open()) {
    // It has no length to keep; the core's words name hrdb's options.
    return Refuse(tr("The open session runs up to now; drag its start to change when it began.")
                      .toStdString());
  }
  CarryOn(shown, [=](const History& history, std::size_t index, const Rules& rules) {
    // For a whole bar, to is the new start. For an edge only that one field is set, so the other
    // time is left out of the change.
    if (grip == WeekStrip::Grip::kWhole) return editing::MoveSession(history, index, to, rules);
    editing::SessionChange change;
    (grip == WeekStrip::Grip::kStart ? change.start : change.end) = to;
    return editing::ChangeSession(history, index, change, rules);
  });
}

}  // namespace hr::editing
