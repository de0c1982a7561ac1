#include "shell/ui/window_watch.h"

#include <QSocketNotifier>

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
  const QString line = QString::fromUtf8(HOOKSEEN());
  // The library's words after the prefix name desktops and protocols; the
  // prefix is the dialogs' and follows the language.
  const QString prefix = QStringLiteral("Windows seen: ");
  if (!line.startsWith(prefix)) return line;
  return platform::Translated("Windows seen: %1").arg(line.mid(prefix.size()));
}

void WindowWatch::KeepAbove(bool above) { HOOKKEEPABOVE(above ? 1 : 0); }

void WindowWatch::OnDeliver(void* context, int code, const char* title) {
  auto* self = static_cast<WindowWatch*>(context);
  if (self->deliver_) self->deliver_(code, title);
}

}  // namespace hr
