// The common part of the D-Bus sources, on sd-bus: one connection of the
// source's own, driven from the main loop through its descriptor, and the
// owners of the well-known names it listens to. A signal counts only when
// it comes from the unique name that owns the well-known name then, so a
// client that merely claims to be the service is ignored.
#pragma once

#include <systemd/sd-bus.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "away/away_source.h"

namespace hr {

class BusSource : public AwaySource {
 public:
  BusSource(const BusSource&) = delete;
  BusSource& operator=(const BusSource&) = delete;
  ~BusSource() override;

  int Descriptor() const override;
  bool WantsWrite() const override;
  int TimeoutMs() const override;
  void Dispatch() override;

  // Whether the bus could be reached at all.
  bool Connected() const { return bus_ != nullptr; }
  // The unique name that owns `name` now, or empty.
  std::string OwnerOf(const std::string& name) const;

 protected:
  // Opens the system bus (DBUS_SYSTEM_BUS_ADDRESS) or the session bus
  // (DBUS_SESSION_BUS_ADDRESS).
  BusSource(bool system, AwayDeliver deliver);

  // Follows the owner of `name` from now on.
  void TrackOwner(const std::string& name);
  // A signal of `name`'s service; `handler` runs only for its owner.
  using Handler = void (*)(BusSource& self, sd_bus_message* message);
  void MatchSignal(const std::string& name, const char* path, const char* interface,
                   const char* member, Handler handler);
  // Called when the owner of a tracked name changes.
  virtual void OwnerChanged(const std::string& /*name*/) {}

  sd_bus* Bus() const { return bus_; }
  void Deliver(AwayEvent::Kind kind) { deliver_({kind, 0}); }

 private:
  struct Match {
    BusSource* self;
    std::string name;
    Handler handler;
  };
  static int OnOwnerChanged(sd_bus_message* message, void* data, sd_bus_error* error);
  static int OnOwnerReply(sd_bus_message* message, void* data, sd_bus_error* error);
  static int OnSignal(sd_bus_message* message, void* data, sd_bus_error* error);

  sd_bus* bus_ = nullptr;
  AwayDeliver deliver_;
  std::map<std::string, std::string> owners_;
  std::map<std::string, bool> ownerKnown_;
  struct Tracked {
    BusSource* self;
    std::string name;
  };
  // Stable addresses for the callbacks' data.
  std::vector<std::unique_ptr<Tracked>> tracked_;
  std::vector<std::unique_ptr<Match>> matches_;
};

}  // namespace hr
