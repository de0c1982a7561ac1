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
  // With a negative descriptor there is no notifier, so nothing here runs the dispatch.
  if (fd >= 0) {
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    // The library drains everything pending at each call, so the
    // descriptor stops being readable until something new happens.
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
      HOOKDISPATCH();
      CheckSeen();
    });
  }
  // Baseline for CheckSeen: the first signal then means a change since construction.
  seen_ = Seen();
}

WindowWatch::~WindowWatch() {
  INSTALLFILTER(0);
  INITHOOKSDLL(nullptr);
}

int WindowWatch::Install(bool on) {
  const int result = INSTALLFILTER(on ? 1 : 0);
  // Checked here too, since switching the watch may change the text without a dispatch.
  CheckSeen();
  return result;
}

void WindowWatch::CheckSeen() {
  QString now = Seen();
  if (now == seen_) return;
  seen_ = std::move(now);
  emit seenChanged(seen_);
}

namespace {

// The library's lines that name something of the session, as patterns; any
// other line is a fixed text.
constexpr const char* kSeenPatterns[] = {
    "all applications (%1)",
    "X11 applications only (%1)",
    "none: enable the Chronotallyware extension (gnome-extensions enable %1)",
    "none: the Chronotallyware extension was installed after GNOME Shell started (log in "
    "again, then run gnome-extensions enable %1)",
    "none: the Chronotallyware extension %1 is not installed (install the chronotallyware "
    "package, then log in again)",
    "none: the installed Chronotallyware extension is not made for GNOME Shell %1 (install a "
    "newer chronotallyware package)",
};

}  // namespace

platform::MessageText WindowWatch::SeenText(std::string_view line) {
  constexpr std::string_view kPrefix = HR_SEEN_PREFIX;
  if (!line.starts_with(kPrefix)) return platform::Data(std::string(line));
  line.remove_prefix(kPrefix.size());
  platform::MessageText what(std::string{line});
  for (const std::string_view pattern : kSeenPatterns) {
    const std::size_t at = pattern.find("%1");
    const std::string_view before = pattern.substr(0, at), after = pattern.substr(at + 2);
    if (line.size() > before.size() + after.size() && line.starts_with(before) &&
        line.ends_with(after)) {
      what = platform::Filled(
          std::string(pattern),
          {std::string(line.substr(before.size(), line.size() - before.size() - after.size()))});
      break;
    }
  }
  return platform::Composed("Windows seen: %1", {std::move(what)});
}

QString WindowWatch::Seen() { return platform::Translated(SeenText(HOOKSEEN())); }

void WindowWatch::KeepAbove(bool above) { HOOKKEEPABOVE(above ? 1 : 0); }

void WindowWatch::OnDeliver(void* context, int code, const char* title) {
  auto* self = static_cast<WindowWatch*>(context);
  // Calling an empty std::function would throw.
  if (self->deliver_) self->deliver_(code, title);
}

}  // namespace hr
