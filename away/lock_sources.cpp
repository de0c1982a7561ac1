/*
 * Turns screensaver and logind signals into lock, unlock, sleep and resume events. Both sources
 * register their signals in the constructor and deliver from handlers that BusSource calls for the
 * owner of the name. The logind source does the rest once the owner is known: it takes a delay
 * lock, so that a coming sleep waits for it, and looks up its session for the lock signals. The
 * delay lock goes round in a cycle: given up before a sleep, taken again after the resume.
 */
#include "away/lock_sources.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "away/bus_source.h"
#include "platform/unique_fd.h"

namespace hr {

namespace {

constexpr const char* kFreedesktop = "org.freedesktop.ScreenSaver";
constexpr const char* kGnome = "org.gnome.ScreenSaver";
constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";

class ScreenSaverSource final : public BusSource {
 public:
  explicit ScreenSaverSource(AwayDeliver deliver)
      : BusSource(/*system=*/false, std::move(deliver)) {
    // Both names are followed at once. If both report the same lock, it is delivered twice, and
    // AwayTracker keeps the earlier start.
    MatchSignal(kFreedesktop, "/org/freedesktop/ScreenSaver", kFreedesktop, "ActiveChanged",
                &OnActiveChanged);
    MatchSignal(kGnome, "/org/gnome/ScreenSaver", kGnome, "ActiveChanged", &OnActiveChanged);
  }

  std::string Name() const override {
    return OwnerOf(kFreedesktop).empty() && OwnerOf(kGnome).empty() ? "" : "yes";
  }

 private:
  static void OnActiveChanged(BusSource& self, sd_bus_message* message) {
    // sd-bus writes a D-Bus boolean as an int; a C++ bool would be too small for it.
    int active = 0;
    if (sd_bus_message_read(message, "b", &active) < 0) return;
    static_cast<ScreenSaverSource&>(self).Deliver(active ? AwayEvent::Kind::kLocked
                                                         : AwayEvent::Kind::kUnlocked);
  }
};

class LogindSource final : public BusSource {
 public:
  explicit LogindSource(AwayDeliver deliver) : BusSource(/*system=*/true, std::move(deliver)) {
    MatchSignal(kLogind, kLogindPath, "org.freedesktop.login1.Manager", "PrepareForSleep",
                &OnPrepareForSleep);
  }

  std::string Name() const override { return OwnerOf(kLogind).empty() ? "" : "logind"; }
  bool Inhibiting() const { return inhibitor_.Valid(); }

 private:
  void OwnerChanged(const std::string&) override {
    // A lock held from an earlier logind means nothing to the new one, and while it is valid
    // TakeInhibitor would not ask again.
    inhibitor_.Reset();
    if (OwnerOf(kLogind).empty()) return;
    TakeInhibitor();
    // The session of this process, for its Lock and Unlock.
    sd_bus_call_method_async(Bus(), nullptr, kLogind, kLogindPath, "org.freedesktop.login1.Manager",
                             "GetSessionByPID", &OnSession, this, "u",
                             static_cast<std::uint32_t>(getpid()));
  }

  void TakeInhibitor() {
    // Keeps one lock at a time, which matters when the resume signal comes twice.
    if (inhibitor_.Valid() || OwnerOf(kLogind).empty()) return;
    // The lock lasts as long as its descriptor is open. "delay" only postpones the sleep for a
    // limited time, where "block" would prevent it.
    sd_bus_call_method_async(Bus(), nullptr, kLogind, kLogindPath, "org.freedesktop.login1.Manager",
                             "Inhibit", &OnInhibit, this, "ssss", "sleep", "Chronotallyware",
                             "Noting the moment the machine sleeps", "delay");
  }

  // The descriptor read from the reply is closed along with the message, so a copy is kept. The
  // copy closes on exec, so a child process cannot go on holding the lock, and it is numbered 3 or
  // higher, clear of the standard streams.
  static int OnInhibit(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& self = *static_cast<LogindSource*>(data);
    int fd = -1;
    if (sd_bus_message_is_method_error(message, nullptr) ||
        sd_bus_message_read(message, "h", &fd) < 0) {
      return 0;
    }
    // The message owns its descriptor.
    self.inhibitor_ = UniqueFd(fcntl(fd, F_DUPFD_CLOEXEC, 3));
    return 0;
  }

  static int OnSession(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& self = *static_cast<LogindSource*>(data);
    const char* path = nullptr;
    if (sd_bus_message_is_method_error(message, nullptr) ||
        sd_bus_message_read(message, "o", &path) < 0 || self.sessionMatched_) {
      return 0;
    }
    // OwnerChanged asks for the session again after a logind restart; matching a second time would
    // deliver each lock twice.
    self.sessionMatched_ = true;
    self.MatchSignal(kLogind, path, "org.freedesktop.login1.Session", "Lock", &OnLock);
    self.MatchSignal(kLogind, path, "org.freedesktop.login1.Session", "Unlock", &OnUnlock);
    return 0;
  }

  static void OnPrepareForSleep(BusSource& base, sd_bus_message* message) {
    auto& self = static_cast<LogindSource&>(base);
    int before = 0;
    if (sd_bus_message_read(message, "b", &before) < 0) return;
    if (before) {
      // Delivered before the lock is released, because the machine may be suspended as soon as the
      // descriptor closes.
      self.Deliver(AwayEvent::Kind::kSleeping);
      // Noted: the machine may sleep now.
      self.inhibitor_.Reset();
    } else {
      self.Deliver(AwayEvent::Kind::kResumed);
      // The previous lock was given up before the sleep, so the next sleep needs a new one.
      self.TakeInhibitor();
    }
  }

  static void OnLock(BusSource& self, sd_bus_message*) {
    static_cast<LogindSource&>(self).Deliver(AwayEvent::Kind::kLocked);
  }
  static void OnUnlock(BusSource& self, sd_bus_message*) {
    static_cast<LogindSource&>(self).Deliver(AwayEvent::Kind::kUnlocked);
  }

  UniqueFd inhibitor_;
  bool sessionMatched_ = false;
};

}  // namespace

std::unique_ptr<AwaySource> OpenScreenSaverSource(AwayDeliver deliver) {
  auto source = std::make_unique<ScreenSaverSource>(std::move(deliver));
  // Needs only the session bus; whether a screensaver is present shows in Name().
  if (!source->Connected()) return nullptr;
  return source;
}

std::unique_ptr<AwaySource> OpenLogindSource(AwayDeliver deliver) {
  auto source = std::make_unique<LogindSource>(std::move(deliver));
  if (!source->Connected()) return nullptr;
  return source;
}

}  // namespace hr
