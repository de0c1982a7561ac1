/*
 * Asks the compositor for an idle notification with the given threshold and turns its idled and
 * resumed events into kIdle and kActive. OpenWaylandIdleSource makes the connection, and Start
 * binds the globals and requests the notification. After that Dispatch, called from the event
 * loop, reads what has arrived and runs the listeners without blocking. An error there sets
 * failed_ for good, which makes the descriptor -1 and the name empty and so takes the source out
 * of the loop.
 */
#include "away/wayland_idle_source.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"

namespace hr {

namespace {

class WaylandIdleSource final : public AwaySource {
 public:
  WaylandIdleSource(wl_display* display, AwayDeliver deliver, std::uint32_t thresholdMs)
      : display_(display), deliver_(std::move(deliver)), thresholdMs_(thresholdMs) {}

  // The protocol objects must go before the display is disconnected. Those never bound or
  // requested are still null, also when Start gave up halfway.
  ~WaylandIdleSource() override {
    if (notification_) ext_idle_notification_v1_destroy(notification_);
    if (timeout_) org_kde_kwin_idle_timeout_release(timeout_);
    if (notifier_) ext_idle_notifier_v1_destroy(notifier_);
    if (kdeIdle_) org_kde_kwin_idle_destroy(kdeIdle_);
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
  }

  // Finds the globals (one round trip, at start-up) and asks for the
  // notification; false when the compositor offers neither protocol.
  bool Start(std::string& why) {
    registry_ = wl_display_get_registry(display_);
    // libwayland keeps the pointer to the listener table, so the table must outlive this call. The
    // same goes for this object, which is passed as the listener's data.
    static const wl_registry_listener kListener{&OnGlobal, &OnGlobalRemove};
    wl_registry_add_listener(registry_, &kListener, this);
    if (wl_display_roundtrip(display_) < 0) {
      why = "the Wayland connection failed";
      return false;
    }
    // The round trip has run OnGlobal for the globals announced. A seat is needed too, since both
    // protocols' requests name the seat whose input they watch.
    if (!seat_ || (!notifier_ && !kdeIdle_)) {
      why = "the compositor offers no idle protocol";
      return false;
    }
    if (notifier_) {
      notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_, thresholdMs_, seat_);
      static const ext_idle_notification_v1_listener kIdle{&OnIdled, &OnResumed};
      ext_idle_notification_v1_add_listener(notification_, &kIdle, this);
      name_ = "Wayland";
    } else {
      timeout_ = org_kde_kwin_idle_get_idle_timeout(kdeIdle_, seat_, thresholdMs_);
      static const org_kde_kwin_idle_timeout_listener kIdle{&OnKdeIdle, &OnKdeResumed};
      org_kde_kwin_idle_timeout_add_listener(timeout_, &kIdle, this);
      name_ = "Wayland (KDE idle)";
    }
    wl_display_flush(display_);
    return true;
  }

  int Descriptor() const override { return failed_ ? -1 : wl_display_get_fd(display_); }
  bool WantsWrite() const override { return !failed_ && unflushed_; }

  void Dispatch() override {
    if (failed_) return;
    // Reads what has arrived without blocking, then runs the listeners.
    while (wl_display_prepare_read(display_) != 0) {
      // Preparing a read is refused while events are still queued, so those are dispatched until
      // the queue is empty.
      if (wl_display_dispatch_pending(display_) < 0) return Fail();
    }
    pollfd p{wl_display_get_fd(display_), POLLIN, 0};
    // A successful prepare must be followed by a read or a cancel. The zero timeout makes poll
    // return at once, and without data the read is given up.
    if (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      if (wl_display_read_events(display_) < 0) return Fail();
    } else {
      wl_display_cancel_read(display_);
    }
    if (p.revents & (POLLHUP | POLLERR)) return Fail();
    if (wl_display_dispatch_pending(display_) < 0) return Fail();
    // EAGAIN means the socket's buffer is full. WantsWrite then has the pump wait until the socket
    // is writable and dispatch again, which flushes the rest.
    unflushed_ = wl_display_flush(display_) < 0 && errno == EAGAIN;
  }

  std::string Name() const override { return failed_ ? "" : name_; }

 private:
  void Fail() { failed_ = true; }

  static void OnGlobal(void* data, wl_registry* registry, std::uint32_t id, const char* interface,
                       std::uint32_t) {
    auto& self = *static_cast<WaylandIdleSource*>(data);
    // The first seat announced is the one watched; later ones are ignored.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self.seat_) {
      self.seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, id, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0) {
      self.notifier_ = static_cast<ext_idle_notifier_v1*>(
          wl_registry_bind(registry, id, &ext_idle_notifier_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0) {
      self.kdeIdle_ = static_cast<org_kde_kwin_idle*>(
          wl_registry_bind(registry, id, &org_kde_kwin_idle_interface, 1));
    }
  }
  static void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

  // The event carries no idle time; AwayWatch::Deliver works out the start from the threshold in
  // its settings.
  static void OnIdled(void* data, ext_idle_notification_v1*) {
    static_cast<WaylandIdleSource*>(data)->deliver_({AwayEvent::Kind::kIdle, 0});
  }
  static void OnResumed(void* data, ext_idle_notification_v1*) {
    static_cast<WaylandIdleSource*>(data)->deliver_({AwayEvent::Kind::kActive, 0});
  }
  static void OnKdeIdle(void* data, org_kde_kwin_idle_timeout*) {
    static_cast<WaylandIdleSource*>(data)->deliver_({AwayEvent::Kind::kIdle, 0});
  }
  static void OnKdeResumed(void* data, org_kde_kwin_idle_timeout*) {
    static_cast<WaylandIdleSource*>(data)->deliver_({AwayEvent::Kind::kActive, 0});
  }

  wl_display* display_;
  AwayDeliver deliver_;
  std::uint32_t thresholdMs_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  ext_idle_notifier_v1* notifier_ = nullptr;
  org_kde_kwin_idle* kdeIdle_ = nullptr;
  ext_idle_notification_v1* notification_ = nullptr;
  org_kde_kwin_idle_timeout* timeout_ = nullptr;
  std::string name_;
  bool failed_ = false;
  bool unflushed_ = false;
};

}  // namespace

std::unique_ptr<AwaySource> OpenWaylandIdleSource(AwayDeliver deliver, std::uint32_t thresholdMs,
                                                  std::string& why) {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  // With the variable unset, wl_display_connect would fall back to a default socket name, so it is
  // tested here first.
  if (!name || !*name) {
    why = "no Wayland display";
    return nullptr;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    why = "no Wayland display";
    return nullptr;
  }
  auto source = std::make_unique<WaylandIdleSource>(display, std::move(deliver), thresholdMs);
  // On failure the source's destructor closes the display.
  if (!source->Start(why)) return nullptr;
  return source;
}

}  // namespace hr
