// The week drawn as seven 24-hour strips, one per day from its first, each
// session a bar in its project's colour with its name on it, and the day's
// total at the row's end. A bar's edge dragged changes that time, the bar
// dragged whole moves it; the window is told on release and carries it out.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "editing/history.h"

class QPainter;

namespace hr::editing {

struct WeekSession {
  std::size_t index = 0;  // the window's name for it: its place in the week
  Session session;
};

class WeekStrip : public QWidget {
  Q_OBJECT

 public:
  explicit WeekStrip(QWidget* parent = nullptr);

  // `dayStarts` holds the eight local midnights from the week's first day
  // (Sunday or Monday) to the next week's; an open session is drawn up to
  // `now`.
  void SetWeek(std::vector<std::int32_t> dayStarts, std::vector<WeekSession> sessions,
               std::int32_t now);
  void Select(int day, std::optional<std::size_t> session);
  // While a change is asked about: the sessions it touches outlined, and
  // what they become drawn hatched over them. Empty to end it.
  void SetPreview(std::vector<Session> before, std::vector<Session> after);
  std::size_t PreviewedBefore() const { return previewBefore_.size(); }
  std::size_t PreviewedAfter() const { return previewAfter_.size(); }
  // Seconds of day `day` that sessions cover.
  std::int32_t DayTotal(int day) const;
  // Where the bar of `session` on `day` lies, empty when it has none there.
  QRect BarRect(int day, std::size_t session) const;
  // Where the 24 hours of `day` are drawn.
  QRect Strip(int day) const;
  // The time under a point, to the second, on the row it lies in (held to
  // the strip's ends).
  std::int32_t TimeAt(QPoint point) const;

  // What a drag takes hold of: an edge of a bar, or the whole bar.
  enum class Grip { kStart, kEnd, kWhole };
  // While a bar is dragged, the times it would take ("Alpha 9:15–12:15");
  // empty otherwise.
  QString DragText() const;

  QSize sizeHint() const override;

 signals:
  void Clicked(int day, std::optional<std::size_t> session);
  // Arrows: by days (up, down) or by the day's sessions (left, right).
  void Stepped(int days, int sessions);
  void Activated();  // Enter, or a double click on a bar
  // A click, or a double click, on an empty stretch of `day`, at `time`.
  void EmptyClicked(int day, std::int32_t time);
  void EmptyActivated(int day, std::int32_t time);
  // A drag let go: the `grip` of `session` to `to`, the start for kWhole.
  void Dragged(std::size_t session, Grip grip, std::int32_t to);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QRect Row(int day) const;
  QRect Span(int day, const Session& session) const;
  void NameForReaders();
  // The part of the bar of `w` on `day` that a point grips.
  std::optional<Grip> GripAt(int day, const WeekSession& w, QPoint point) const;
  // The session as the drag would leave it.
  Session DragResult() const;
  void PaintDrag(QPainter& painter, int day, bool dark);

  struct Drag {
    std::size_t session = 0;
    Grip grip = Grip::kWhole;
    Session before;
    QPoint from;
    std::int32_t pressTime = 0;
    std::int32_t to = 0;  // the gripped time now, whole minutes
    bool moving = false;  // past the start distance: no mere click
  };
  std::optional<Drag> drag_;

  std::vector<std::int32_t> dayStarts_;
  std::vector<WeekSession> sessions_;
  std::int32_t now_ = 0;
  int day_ = 0;
  std::optional<std::size_t> selected_;
  std::vector<Session> previewBefore_, previewAfter_;
};

// "3:05" for hours and minutes.
QString DurationText(std::int32_t seconds);

}  // namespace hr::editing
