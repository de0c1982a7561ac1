/*
 * Lays out and paints the week, and turns keys into signals. SetWeek replaces the data, and Span
 * then maps a session to a rectangle on one day's row; painting, the hit tests of the mouse code
 * and the text for screen readers all rest on that mapping. A session that crosses midnight is cut
 * at it and has a bar on each day it touches. The day arithmetic reads the midnight after the day
 * as well, so methods here check for eight day starts before using them. Nothing is edited here:
 * previews and drags are only drawn over the stored bars.
 */
#include "editing/ui/week_strip.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "projects/project_colours.h"

namespace hr::editing {

namespace {

constexpr int kRowHeight = 24;
constexpr int kDayColumn = 90;
constexpr int kTotalColumn = 56;

// An open session ends now, but not before it starts. One that starts later than now gets length
// zero, and so no bar.
std::int32_t EndOf(const Session& s, std::int32_t now) {
  return s.end ? *s.end : std::max(now, s.start);
}

QColor Colour(Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

QString Clock(std::int32_t time) { return QDateTime::fromSecsSinceEpoch(time).toString("H:mm"); }

}  // namespace

// Seconds are dropped, not rounded, and a negative length reads as 0:00. For example, 11159
// seconds are 185 whole minutes, shown as 3:05.
QString DurationText(std::int32_t seconds) {
  const std::int32_t minutes = std::max(seconds, 0) / 60;
  return QString("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QChar('0'));
}

WeekStrip::WeekStrip(QWidget* parent) : QWidget(parent) {
  // Lets the strip take the focus by Tab as well as by click; without it the arrow keys would not
  // arrive.
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);  // the cursor shows which part of a bar a drag takes
  // At least 12 pixels an hour, 434 in all. The size hint gives 24 an hour, 722 in all.
  setMinimumWidth(kDayColumn + kTotalColumn + 24 * 12);
  setAccessibleName(tr("Week"));
}

QSize WeekStrip::sizeHint() const { return {kDayColumn + kTotalColumn + 24 * 24, 7 * kRowHeight}; }

void WeekStrip::SetWeek(std::vector<std::int32_t> dayStarts, std::vector<WeekSession> sessions,
                        std::int32_t now) {
  dayStarts_ = std::move(dayStarts);
  sessions_ = std::move(sessions);
  // What a drag holds may be gone from the file read anew.
  drag_.reset();
  now_ = now;
  // Must come after the three fields above are set, because it asks BarRect which days have a bar.
  NameForReaders();
  update();
}

void WeekStrip::Select(int day, std::optional<std::size_t> session) {
  day_ = day;
  selected_ = session;
  update();
}

// Each session counts with the part inside the day: one from 23:00 to 1:00 adds 3600 seconds to
// each of the two days.
std::int32_t WeekStrip::DayTotal(int day) const {
  if (dayStarts_.size() != 8) return 0;
  std::int32_t total = 0;
  for (const WeekSession& w : sessions_) {
    const std::int32_t from = std::max(w.session.start, dayStarts_[day]);
    const std::int32_t to = std::min(EndOf(w.session, now_), dayStarts_[day + 1]);
    if (to > from) total += to - from;
  }
  return total;
}

QRect WeekStrip::Row(int day) const { return {0, day * kRowHeight, width(), kRowHeight}; }

QRect WeekStrip::Strip(int day) const {
  return {kDayColumn, day * kRowHeight + 2, width() - kDayColumn - kTotalColumn, kRowHeight - 4};
}

QRect WeekStrip::Span(int day, const Session& session) const {
  if (dayStarts_.size() != 8) return {};
  const std::int32_t from = std::max(session.start, dayStarts_[day]);
  const std::int32_t to = std::min(EndOf(session, now_), dayStarts_[day + 1]);
  if (to <= from) return {};
  const QRect strip = Strip(day);
  // A day is 24 hours long but for the days the clocks change.
  const double span = dayStarts_[day + 1] - dayStarts_[day];
  const int left = strip.left() + static_cast<int>((from - dayStarts_[day]) / span * strip.width());
  const int right = strip.left() + static_cast<int>((to - dayStarts_[day]) / span * strip.width());
  // At least two pixels wide, so that a very short session can still be seen. An empty rectangle
  // therefore means that the session has no time on this day, however narrow the widget is.
  return {left, strip.top(), std::max(right - left, 2), strip.height()};
}

QRect WeekStrip::BarRect(int day, std::size_t session) const {
  for (const WeekSession& w : sessions_) {
    // Matched by the index carried in the entry, not by its position in the vector.
    if (w.index == session) return Span(day, w.session);
  }
  return {};
}

void WeekStrip::SetPreview(std::vector<Session> before, std::vector<Session> after) {
  previewBefore_ = std::move(before);
  previewAfter_ = std::move(after);
  update();
}

void WeekStrip::paintEvent(QPaintEvent*) {
  if (dayStarts_.size() != 8) return;
  QPainter p(this);
  // The strips are drawn on the field colour the palette is made for, not
  // on the window's grey, against which some colours fall below 3:1.
  const QColor field = palette().color(QPalette::Base);
  const bool dark = field.lightness() < 128;
  const QColor text = palette().color(QPalette::WindowText);
  for (int day = 0; day < 7; ++day) {
    const QRect row = Row(day);
    if (day == day_) p.fillRect(row, palette().color(QPalette::AlternateBase));
    p.setPen(text);
    const QDate date = QDateTime::fromSecsSinceEpoch(dayStarts_[day]).date();
    p.drawText(QRect(4, row.top(), kDayColumn - 8, row.height()), Qt::AlignVCenter,
               date.toString("ddd d MMM"));
    const QRect strip = Strip(day);
    p.fillRect(strip, field);
    p.setPen(palette().color(QPalette::Mid));
    // An outline drawn with a one-pixel pen falls one pixel beyond the rectangle's right and
    // bottom, hence the -1.
    p.drawRect(strip.adjusted(0, 0, -1, -1));
    for (int hour = 6; hour < 24; hour += 6) {
      const int x = strip.left() + strip.width() * hour / 24;
      p.drawLine(x, strip.top(), x, strip.bottom());
    }
    for (const WeekSession& w : sessions_) {
      const QRect bar = BarRect(day, w.index);
      if (bar.isEmpty()) continue;
      const QColor fill = Colour(ProjectColour(ProjectColourIndex(w.session.project), dark));
      p.fillRect(bar, fill);
      // With nothing selected the comparison is false for every index.
      if (selected_ == w.index) {
        p.setPen(QPen(text, 2));
        p.drawRect(bar.adjusted(1, 1, -1, -1));
      }
      // The name, so that colour is not the only cue.
      p.setPen(fill.lightness() < 140 ? Qt::white : Qt::black);
      const QString name = QString::fromStdString(w.session.project);
      // The 5 pixels are the insets of 3 and 2, so the shortened name fits the room left in the
      // bar.
      p.drawText(bar.adjusted(3, 0, -2, 0), Qt::AlignVCenter,
                 p.fontMetrics().elidedText(name, Qt::ElideRight, bar.width() - 5));
    }
    // The preview: dashed where a session is now, hatched where it goes.
    for (const Session& s : previewBefore_) {
      const QRect bar = Span(day, s);
      if (bar.isEmpty()) continue;
      p.setPen(QPen(text, 2, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(bar.adjusted(1, 1, -1, -1));
    }
    for (const Session& s : previewAfter_) {
      const QRect bar = Span(day, s);
      if (bar.isEmpty()) continue;
      p.setPen(QPen(text, 1, Qt::DashLine));
      p.setBrush(
          QBrush(Colour(ProjectColour(ProjectColourIndex(s.project), dark)), Qt::BDiagPattern));
      p.drawRect(bar.adjusted(0, 0, -1, -1));
    }
    PaintDrag(p, day, dark);
    // The hatched brush may still be set from the preview. Left in place, it would fill the next
    // day's strip when its frame is drawn.
    p.setBrush(Qt::NoBrush);
    p.setPen(text);
    p.drawText(QRect(width() - kTotalColumn, row.top(), kTotalColumn - 4, row.height()),
               Qt::AlignVCenter | Qt::AlignRight, DurationText(DayTotal(day)));
  }
}

void WeekStrip::keyPressEvent(QKeyEvent* event) {
  // drag_ is set from the press on, so Escape also cancels a press that has not moved yet. The
  // release that follows then finds no drag and emits nothing.
  if (drag_ && event->key() == Qt::Key_Escape) {
    // Escape lets go of a drag, not the window.
    drag_.reset();
    update();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Up:
      emit Stepped(-1, 0);
      return;
    case Qt::Key_Down:
      emit Stepped(1, 0);
      return;
    case Qt::Key_Left:
      emit Stepped(0, -1);
      return;
    case Qt::Key_Right:
      emit Stepped(0, 1);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      emit Activated();
      return;
    default:
      // The base class ignores keys it has no use for, which lets them reach the parent; Escape
      // without a drag goes this way.
      QWidget::keyPressEvent(event);
  }
}

// Readers get each day as a sentence: "Tuesday 4 November: Alpha 9:00 to 12:00".
void WeekStrip::NameForReaders() {
  if (dayStarts_.size() != 8) return;
  QStringList days;
  for (int day = 0; day < 7; ++day) {
    QStringList bars;
    for (const WeekSession& w : sessions_) {
      if (BarRect(day, w.index).isEmpty()) continue;
      // The times are the session's own, not cut at midnight, so one from 23:00 to 1:00 reads the
      // same on both days.
      bars << tr("%1 %2 to %3")
                  .arg(QString::fromStdString(w.session.project), Clock(w.session.start),
                       w.session.end ? Clock(*w.session.end) : tr("now"));
    }
    const QDate date = QDateTime::fromSecsSinceEpoch(dayStarts_[day]).date();
    days << date.toString("dddd d MMMM") + ": " +
                (bars.isEmpty() ? tr("no sessions") : bars.join(", "));
  }
  setAccessibleDescription(days.join(". "));
}

}  // namespace hr::editing
