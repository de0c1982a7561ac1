#include "shell/ui/balance_tip.h"

#include "database/clock.h"
#include "platform/qt/translation.h"

namespace hr {

BalanceTip::BalanceTip(std::function<platform::MessageText()> line, std::function<void()> due,
                       QObject* parent)
    : QObject(parent), line_(std::move(line)) {
  timer_.setSingleShot(true);
  // Coarse: a wake-up on the minute may come up to a few percent late.
  timer_.setTimerType(Qt::CoarseTimer);
  connect(&timer_, &QTimer::timeout, this, [due = std::move(due)] { due(); });
}

QString BalanceTip::Line(bool punchedIn) {
  const platform::MessageText text = line_();
  if (punchedIn && !text.english.empty()) {
    // The shown minutes change at the next full minute.
    const int seconds = 60 - static_cast<int>(static_cast<std::uint32_t>(Now()) % 60);
    timer_.start(seconds * 1000);
  } else {
    timer_.stop();
  }
  return platform::Translated(text);
}

}  // namespace hr
