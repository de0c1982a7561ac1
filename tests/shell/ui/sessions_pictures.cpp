/*
 * Books a fixed week of sessions into the main window's database file, opens the Sessions window
 * on it and saves three pictures. Booking comes first and goes through the editing core one
 * session at a time; the window is opened after it. Sessions are then found again by their start
 * time, since the window and its strip address them by index. The drag is played with synthetic
 * mouse events and dropped, and the split is answered by a timer while its modal dialogs are open,
 * so neither changes the booked week.
 */
#include "sessions_pictures.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <ctime>
#include <iostream>

#include "database/clock.h"
#include "editing/edit_time.h"
#include "editing/editor.h"
#include "editing/operations.h"
#include "editing/ui/session_dialog.h"
#include "editing/ui/sessions_window.h"
#include "resources/resource.h"
#include "shell/ui/main_window.h"

namespace hr {

namespace {

// A time of the week from Monday 2 November 2026, in the local zone.
std::int32_t At(int day, int hour, int minute) {
  // tm counts years from 1900 and months from 0, so 126 and 10 give November 2026, and day 3 gives
  // the 5th, a Thursday.
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = 10;
  tm.tm_mday = 2 + day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  // -1 lets mktime work out from the zone whether daylight saving time applies.
  tm.tm_isdst = -1;
  return static_cast<std::int32_t>(std::mktime(&tm));
}

struct Booked {
  int day, fromHour, fromMinute, toHour, toMinute;
  const char* project;
  const char* comment;
};

// The pictures look up the sessions starting on day 1 at 8:30, day 2 at 14:00 and day 3 at 13:00,
// so a change to those rows must be carried over to SessionsPictures.
constexpr Booked kWeek[] = {
    {0, 9, 0, 12, 0, "Alpha", ""},
    {0, 13, 0, 14, 0, "Support", "Weekly status"},
    {0, 14, 15, 17, 30, "Documentation", ""},
    {1, 8, 30, 12, 30, "Alpha", ""},
    {1, 13, 30, 17, 0, "beta", "Review"},
    {2, 9, 0, 11, 0, "Gamma", ""},
    {2, 11, 0, 12, 15, "Alpha", ""},
    {2, 14, 0, 15, 30, "Support", "Follow-up on the offer"},
    {2, 15, 45, 18, 0, "Planning", ""},
    {3, 9, 15, 12, 0, "Documentation", ""},
    {3, 13, 0, 16, 45, "beta", ""},
    {4, 9, 0, 13, 0, "Alpha", ""},
    {4, 14, 0, 15, 0, "Gamma", "Budget questions"},
};

// Each row gets a fresh editor, so its check runs against a history that holds the rows before it.
// The first failure ends the booking; rows already applied stay.
bool Book(const std::string& file) {
  for (const Booked& b : kWeek) {
    editing::Editor editor(file);
    std::string error;
    if (!editor.Open(/*forWriting=*/true, error)) {
      std::cerr << "screenshots: " << error << "\n";
      return false;
    }
    editing::Session s;
    s.project = b.project;
    s.comment = b.comment;
    s.start = At(b.day, b.fromHour, b.fromMinute);
    s.end = At(b.day, b.toHour, b.toMinute);
    const editing::Outcome o = editing::AddSession(editor.Read(), s, {Now(), false});
    // A refused session never reaches Apply, which leaves `error` empty; the message then takes
    // the refusal's text instead.
    if (!o.ok || !editor.Apply(o.edit, error)) {
      std::cerr << "screenshots: " << (o.ok ? error : o.refusal) << "\n";
      return false;
    }
  }
  return true;
}

// The index in the file's sessions of the one starting at `start`.
std::size_t SessionStarting(const std::string& file, std::int32_t start) {
  editing::Editor reader(file);
  std::string error;
  // 0 is returned for an unreadable file or an unknown start as well as for the first session.
  if (!reader.Open(/*forWriting=*/false, error)) return 0;
  const editing::History& history = reader.Read();
  for (std::size_t k = 0; k < history.Sessions().size(); ++k) {
    if (history.SessionAt(k).start == start) return k;
  }
  return 0;
}

}  // namespace

bool SessionsPictures(MainWindow& window, const QString& out) {
  const std::string file = window.State().Database().FileName();
  if (!Book(file)) return false;
  window.OnCommand(res::kCmdEditSessions);
  editing::SessionsWindow* sessions = window.Sessions();
  if (sessions == nullptr) return false;
  sessions->ShowWeekOf(At(2, 12, 0));
  sessions->SelectSession(SessionStarting(file, At(2, 14, 0)));
  QApplication::processEvents();
  bool ok = sessions->grab().save(out + "/sessions-window.png");

  // Tuesday's Alpha taken by its end and dragged to 13:15, the strip
  // alone, before the mouse lets go; Escape then drops the drag.
  editing::WeekStrip* strip = sessions->Strip();
  const QRect bar = strip->BarRect(1, SessionStarting(file, At(1, 8, 30)));
  // A row spans 24 hours: at 720 pixels an hour is 30, and the moves below reach 7 and then 22
  // pixels from the grip, both measured from the press.
  const double hour = strip->Strip(1).width() / 24.0;
  const QPoint grip(bar.right() - 1, bar.center().y());
  auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, strip->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(strip, &event);
  };
  mouse(QEvent::MouseButtonPress, grip, Qt::LeftButton);
  mouse(QEvent::MouseMove, grip + QPoint(static_cast<int>(hour / 4), 0), Qt::LeftButton);
  mouse(QEvent::MouseMove, grip + QPoint(static_cast<int>(hour * 3 / 4), 0), Qt::LeftButton);
  ok = strip->grab().save(out + "/sessions-drag.png") && ok;
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(strip, &escape);

  // Thursday's beta split at 15:00, its later part to Planning; the
  // picture is taken while the preview asks, and Cancel writes nothing.
  sessions->SelectSession(SessionStarting(file, At(3, 13, 0)));
  bool shot = false;
  QTimer poll;
  // SplitSession blocks in its dialogs, so the timer must run before the call; their event loops
  // deliver its ticks. One tick fills in and accepts the session dialog, a later one finds the
  // message box.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<editing::SessionDialog*>(modal)) {
      dialog->findChild<QLineEdit*>("at")->setText(
          QString::fromStdString(editing::LocalText(At(3, 15, 0))));
      dialog->findChild<QComboBox*>("project")->setCurrentText("Planning");
      dialog->accept();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      // The box is a window of its own and missing from this grab, so it is painted in.
      QImage picture = sessions->grab().toImage();
      const QImage question = box->grab().toImage();
      // Where a window manager puts it: over the window, clear of the strip.
      const QPoint corner(picture.width() - question.width() - 24,
                          picture.height() - question.height() - 24);
      QPainter painter(&picture);
      painter.drawImage(corner, question);
      painter.setPen(QColor(64, 64, 64));
      // The one-pixel frame falls just outside the question on all four sides and covers none of
      // it.
      painter.drawRect(QRect(corner, question.size()).adjusted(-1, -1, 0, 0));
      painter.end();
      shot = picture.save(out + "/sessions-split.png");
      box->reject();
    }
  });
  poll.start(20);
  sessions->SplitSession();
  poll.stop();
  sessions->close();
  // `shot` stays false if the preview never came up.
  return ok && shot;
}

}  // namespace hr
