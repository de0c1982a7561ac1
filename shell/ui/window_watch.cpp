#include "shell/ui/window_watch.h"

#include <QSocketNotifier>
#include <string>
#include <string_view>

#include "hook/hrhook.h"
#include "platform/qt/translation.h"

namespace hr {

WindowWatch::WindowWatch(Deliver deliver, QObject* parent)
    : QObject(parent), deliver_(std::move(deliver)) {
  const HrHookTarget target{&WindowWatch::OnDeliver, this};
  INITHOOKSDLL(&target);
  const int fd = HOOKDESCRIPTOR();
  if (fd >= 0) {
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    // The library drains everything pending at each call, so the
    // descriptor stops being readable until something new happens.
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
      HOOKDISPATCH();
      CheckSeen();
    });
  }
  seen_ = Seen();
}

WindowWatch::~WindowWatch() {
  INSTALLFILTER(0);
  INITHOOKSDLL(nullptr);
}

int WindowWatch::Install(bool on) {
  const int result = INSTALLFILTER(on ? 1 : 0);
  CheckSeen();
  return result;
}

void WindowWatch::CheckSeen() {
  QString now = Seen();
  if (now == seen_) return;
  seen_ = std::move(now);
  emit seenChanged(seen_);
}

QString WindowWatch::Seen() {
  std::string_view line = HOOKSEEN();
  constexpr std::string_view kPrefix = HR_SEEN_PREFIX;
  if (!line.starts_with(kPrefix)) return QString::fromUtf8(line.data(), std::ssize(line));
  line.remove_prefix(kPrefix.size());
  // The desktop in "all applications (Sway)" is a name; a reason after
  // "none: " is a fixed text where it names nothing of the session.
  constexpr std::string_view kAll = "all applications (";
  platform::MessageText what(std::string{line});
  if (line.starts_with(kAll) && line.ends_with(')')) {
    what = platform::Filled("all applications (%1)",
                            {std::string(line.substr(kAll.size(), line.size() - kAll.size() - 1))});
  }
  return platform::Translated(platform::Composed("Windows seen: %1", {std::move(what)}));
}

void WindowWatch::KeepAbove(bool above) { HOOKKEEPABOVE(above ? 1 : 0); }

void WindowWatch::OnDeliver(void* context, int code, const char* title) {
  auto* self = static_cast<WindowWatch*>(context);
  if (self->deliver_) self->deliver_(code, title);
}

}  // namespace hr
