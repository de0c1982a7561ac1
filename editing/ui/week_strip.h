// The week drawn as seven 24-hour strips, one per day from Monday, each
// session a bar in its project's colour with its name on it, and the day's
// total at the row's end.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "editing/history.h"

namespace hr::editing {

struct WeekSession {
  std::size_t index = 0;  // into History::Sessions()
  Session session;
};

class WeekStrip : public QWidget {
  Q_OBJECT

 public:
  explicit WeekStrip(QWidget* parent = nullptr);

  // `dayStarts` holds the eight local midnights from Monday to the next
  // Monday; an open session is drawn up to `now`.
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

  QSize sizeHint() const override;

 signals:
  void Clicked(int day, std::optional<std::size_t> session);
  // Arrows: by days (up, down) or by the day's sessions (left, right).
  void Stepped(int days, int sessions);
  void Activated();  // Enter

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QRect Row(int day) const;
  QRect Span(int day, const Session& session) const;
  QRect Strip(int day) const;
  void NameForReaders();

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
