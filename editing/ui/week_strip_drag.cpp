// The strip's mouse: a click chooses a day and a bar, a drag changes a
// bar's time. A drag goes in whole minutes; seconds are typed in Change.
#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "editing/ui/week_strip.h"

namespace hr::editing {

namespace {

constexpr int kGrip = 4;  // pixels of a bar's edge that take the edge

// Rounds to the nearest minute, with half a minute going up: 89 becomes 60 and 90 becomes 120.
std::int32_t WholeMinute(std::int64_t t) { return static_cast<std::int32_t>((t + 30) / 60 * 60); }

QString Clock(std::int32_t time) { return QDateTime::fromSecsSinceEpoch(time).toString("H:mm"); }

}  // namespace

// Needs the eight day starts to be set; the callers check. On a 576-pixel strip and a 24-hour day
// a pixel is 150 seconds, so 216 pixels in gives 9:00. The far end gives the next midnight.
std::int32_t WeekStrip::TimeAt(QPoint point) const {
  const int day = std::clamp(point.y() / Row(0).height(), 0, 6);
  const QRect strip = Strip(day);
  const int x = std::clamp(point.x(), strip.left(), strip.left() + strip.width());
  const double span = dayStarts_[day + 1] - dayStarts_[day];
  return dayStarts_[day] +
         static_cast<std::int32_t>(std::lround((x - strip.left()) * span / strip.width()));
}

std::optional<WeekStrip::Grip> WeekStrip::GripAt(int day, const WeekSession& w,
                                                 QPoint point) const {
  const QRect bar = BarRect(day, w.index);
  if (!bar.contains(point)) return std::nullopt;
  // An edge only where the session's own time lies on this day, not
  // midnight, and not the growing end of the open session.
  const bool startHere = w.session.start >= dayStarts_[day];
  const bool endHere = w.session.end && *w.session.end <= dayStarts_[day + 1];
  // Bars under 12 pixels can only be moved whole, as the two edges would leave no middle to hold.
  // QRect::right() is the last pixel inside, so a bar over pixels 100 to 171 has its edges at 100
  // to 103 and 168 to 171.
  if (bar.width() >= 3 * kGrip) {
    if (startHere && point.x() < bar.left() + kGrip) return Grip::kStart;
    if (endHere && point.x() > bar.right() - kGrip) return Grip::kEnd;
  }
  return Grip::kWhole;
}

// Requires drag_ to be set. The times are not checked against each other here.
Session WeekStrip::DragResult() const {
  Session s = drag_->before;
  switch (drag_->grip) {
    case Grip::kStart:
      s.start = drag_->to;
      break;
    case Grip::kEnd:
      s.end = drag_->to;
      break;
    case Grip::kWhole:
      // Must come before the start is overwritten, since the shift is measured from the old one.
      // Moving 9:00 to 12:00 to a start of 9:15 adds 900 seconds and ends at 12:15.
      if (s.end) *s.end += drag_->to - s.start;
      s.start = drag_->to;
      break;
  }
  return s;
}

QString WeekStrip::DragText() const {
  if (!drag_ || !drag_->moving) return {};
  const Session s = DragResult();
  return QString("%1 %2–%3")
      .arg(QString::fromStdString(s.project), Clock(s.start), s.end ? Clock(*s.end) : tr("now"));
}

void WeekStrip::mousePressEvent(QMouseEvent* event) {
  if (dayStarts_.size() != 8) return;
  const QPoint at = event->position().toPoint();
  const int day = std::clamp(at.y() / Row(0).height(), 0, 6);
  std::optional<std::size_t> hit;
  drag_.reset();
  // No break at a hit: where bars overlap, the last one wins, which is also the one painted on
  // top.
  for (const WeekSession& w : sessions_) {
    const std::optional<Grip> grip = GripAt(day, w, at);
    if (!grip) continue;
    hit = w.index;
    // Other buttons choose the bar but start no drag.
    if (event->button() != Qt::LeftButton) continue;
    Drag d;
    d.session = w.index;
    d.grip = *grip;
    d.before = w.session;
    d.from = at;
    d.pressTime = TimeAt(at);
    // The end can be read here because GripAt gives kEnd only for a session that has one.
    d.to = *grip == Grip::kEnd ? *w.session.end : w.session.start;
    drag_ = d;
  }
  emit Clicked(day, hit);
  // An empty stretch thus sends Clicked without a session first, then its time.
  if (!hit) emit EmptyClicked(day, TimeAt(at));
}

void WeekStrip::mouseDoubleClickEvent(QMouseEvent* event) {
  if (dayStarts_.size() != 8 || event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  const int day = std::clamp(at.y() / Row(0).height(), 0, 6);
  for (const WeekSession& w : sessions_) {
    // A bar: chosen and opened as Enter opens it.
    if (GripAt(day, w, at)) {
      // Activated carries no session, so the bar has to be chosen first. The loop is left at once,
      // as a handler may have replaced sessions_.
      emit Clicked(day, w.index);
      emit Activated();
      return;
    }
  }
  emit EmptyActivated(day, TimeAt(at));
}

void WeekStrip::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (!drag_ || !(event->buttons() & Qt::LeftButton)) {
    // The cursor tells an edge from the bar.
    if (dayStarts_.size() != 8) return;
    const int day = std::clamp(at.y() / Row(0).height(), 0, 6);
    Qt::CursorShape shape = Qt::ArrowCursor;
    for (const WeekSession& w : sessions_) {
      if (const std::optional<Grip> grip = GripAt(day, w, at)) {
        shape = *grip == Grip::kWhole ? Qt::OpenHandCursor : Qt::SizeHorCursor;
      }
    }
    setCursor(shape);
    return;
  }
  // Small movements leave the press a click. Once past the distance the drag stays one, even if
  // the pointer comes back.
  if (!drag_->moving && (at - drag_->from).manhattanLength() < QApplication::startDragDistance()) {
    return;
  }
  drag_->moving = true;
  const std::int32_t was = drag_->grip == Grip::kEnd ? *drag_->before.end : drag_->before.start;
  // The time shifts by as much as the pointer moved, so the bar does not jump to it. Held at 10:00
  // and let go at 10:15:20, a session from 9:00 starts at 9:15. The sum is 64-bit because two
  // epoch times together overflow 32 bits.
  drag_->to = WholeMinute(static_cast<std::int64_t>(was) + TimeAt(at) - drag_->pressTime);
  update();
}

void WeekStrip::mouseReleaseEvent(QMouseEvent* event) {
  if (!drag_ || event->button() != Qt::LeftButton) return;
  const Drag d = *drag_;
  // Ended before the signal goes out, so that a handler that opens a message box does not find a
  // drag still under way.
  drag_.reset();
  update();
  const std::int32_t was = d.grip == Grip::kEnd ? *d.before.end : d.before.start;
  if (d.moving && d.to != was) emit Dragged(d.session, d.grip, d.to);
}

// Where the bar goes, outlined, with its times beside it.
void WeekStrip::PaintDrag(QPainter& p, int day, bool dark) {
  if (!drag_ || !drag_->moving) return;
  const QRect bar = Span(day, DragResult());
  // Also the case when an edge was dragged past the other one: the session then has no length and
  // nothing is drawn.
  if (bar.isEmpty()) return;
  const QColor text = palette().color(QPalette::WindowText);
  p.setPen(QPen(text, 2, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(bar.adjusted(1, 1, -1, -1));
  const QString label = DragText();
  const int width = p.fontMetrics().horizontalAdvance(label) + 8;
  const QRect strip = Strip(day);
  // Beside the bar, inside the strip.
  int left = bar.right() + 4;
  // Without room on the right the label goes to the left of the bar, but not beyond the strip's
  // start.
  if (left + width > strip.right()) left = std::max(strip.left(), bar.left() - width - 4);
  const QRect box(left, strip.top(), width, strip.height());
  p.fillRect(box, palette().color(dark ? QPalette::Base : QPalette::ToolTipBase));
  p.setPen(palette().color(dark ? QPalette::Text : QPalette::ToolTipText));
  p.drawText(box, Qt::AlignCenter, label);
}

}  // namespace hr::editing
