#include "hook/dbus/bus_source.h"

#include <poll.h>

#include <cstring>

namespace hr::hook {

sd_bus* OpenSessionBus() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return nullptr;
  sd_bus_set_method_call_timeout(bus, kBusCallTimeoutUs);
  return bus;
}

BusWindows::BusWindows(sd_bus* bus, Toplevels::Deliver deliver, const char* ownerName)
    : bus_(bus), table_(std::move(deliver)), ownerName_(ownerName) {}

BusWindows::~BusWindows() {
  sd_bus_slot_unref(ownerMatch_);
  sd_bus_flush_close_unref(bus_);
}

bool BusWindows::FollowOwner() {
  const std::string rule = std::string(
                               "type='signal',sender='org.freedesktop.DBus',"
                               "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                               "arg0='") +
                           ownerName_ + "'";
  if (sd_bus_add_match(bus_, &ownerMatch_, rule.c_str(), &OnOwnerChanged, this) < 0) return false;
  sd_bus_error error{};  // SD_BUS_ERROR_NULL, which is C only
  sd_bus_message* reply = nullptr;
  const char* owner = nullptr;
  if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "GetNameOwner", &error, &reply, "s",
                         ownerName_) >= 0 &&
      sd_bus_message_read(reply, "s", &owner) >= 0 && owner) {
    NewOwner(owner);
  }
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  return true;
}

bool BusWindows::FromOwner(sd_bus_message* m) const {
  const char* sender = sd_bus_message_get_sender(m);
  return sender && !owner_.empty() && owner_ == sender;
}

void BusWindows::NewOwner(const char* owner) {
  // Another process: its window ids are its own, the old ones mean nothing.
  table_.Forget();
  owner_ = owner ? owner : "";
  OnOwner();
}

int BusWindows::OnOwnerChanged(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* self = static_cast<BusWindows*>(data);
  const char* sender = sd_bus_message_get_sender(m);
  if (!sender || std::strcmp(sender, "org.freedesktop.DBus") != 0) return 0;
  const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
  if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
  if (name && std::strcmp(name, self->ownerName_) == 0) self->NewOwner(newOwner);
  return 0;
}

void BusWindows::Dispatch() {
  // Everything that is queued; each call handles one message.
  while (!Broken() && sd_bus_process(bus_, nullptr) > 0) {
  }
  if (!Broken() && (sd_bus_get_events(bus_) & POLLOUT)) sd_bus_flush(bus_);
  if (!Broken()) table_.CheckDeadlines();
  table_.Flush();
}

std::optional<SourceClock::time_point> BusWindows::NextDeadline() const {
  std::optional<SourceClock::time_point> next = table_.NextDeadline();
  std::uint64_t usec = 0;
  // sd-bus's own deadline (a call that times out) is on CLOCK_MONOTONIC,
  // as steady_clock is.
  if (sd_bus_get_timeout(bus_, &usec) > 0 && usec != UINT64_MAX) {
    const SourceClock::time_point at{std::chrono::microseconds(usec)};
    if (!next || at < *next) next = at;
  }
  return next;
}

}  // namespace hr::hook
