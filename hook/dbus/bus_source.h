// What the D-Bus sources share: a session bus connection driven from the
// library's epoll set, the table of windows, and the unique name that owns
// the desktop's well-known name now (the only sender whose window events
// count). sd-bus only.
#pragma once

#include <systemd/sd-bus.h>

#include <string>

#include "hook/toplevels.h"
#include "hook/window_source.h"

namespace hr::hook {

inline constexpr std::uint64_t kBusCallTimeoutUs = 1'000'000;

class BusWindows : public WindowSource {
 public:
  ~BusWindows() override;
  BusWindows(const BusWindows&) = delete;
  BusWindows& operator=(const BusWindows&) = delete;

  int Fd() const override { return sd_bus_get_fd(bus_); }
  void Dispatch() override;
  bool Broken() const override { return sd_bus_is_open(bus_) <= 0; }
  std::optional<SourceClock::time_point> NextDeadline() const override;

 protected:
  // Takes over `bus`.
  BusWindows(sd_bus* bus, Toplevels::Deliver deliver, const char* ownerName);
  // Follows the owner of the name: asks it now, then NameOwnerChanged.
  bool FollowOwner();
  // The owner changed (empty: none); the table is already forgotten.
  virtual void OnOwner() = 0;
  // The message comes from the owner that runs now.
  bool FromOwner(sd_bus_message* m) const;

  sd_bus* bus_;
  Toplevels table_;
  std::string owner_;

 private:
  static int OnOwnerChanged(sd_bus_message* m, void* data, sd_bus_error*);
  void NewOwner(const char* owner);

  const char* ownerName_;
  sd_bus_slot* ownerMatch_ = nullptr;
};

// The session bus of $DBUS_SESSION_BUS_ADDRESS, or null.
sd_bus* OpenSessionBus();

}  // namespace hr::hook
