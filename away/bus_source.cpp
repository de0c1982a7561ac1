/*
 * Runs one D-Bus connection inside a foreign poll loop and passes signals on to handlers. The loop
 * waits on Descriptor with the hints of WantsWrite and TimeoutMs, then calls Dispatch, from which
 * the static callbacks run. TrackOwner keeps owners_ up to date, and OnSignal compares each sender
 * with it, so signals are dropped until the owner of their name is known.
 */
#include "away/bus_source.h"

#include <poll.h>
#include <time.h>

#include <memory>
#include <vector>

namespace hr {

BusSource::BusSource(bool system, AwayDeliver deliver) : deliver_(std::move(deliver)) {
  sd_bus* bus = nullptr;
  const int r = system ? sd_bus_open_system(&bus) : sd_bus_open_user(&bus);
  // bus_ stays null on failure; Descriptor then returns -1, and the methods that build on it do
  // nothing.
  if (r < 0) return;
  bus_ = bus;
}

BusSource::~BusSource() {
  // Closes the connection and drops every slot with it.
  if (bus_) sd_bus_close_unref(bus_);
}

int BusSource::Descriptor() const {
  if (!bus_ || !sd_bus_is_open(bus_)) return -1;
  return sd_bus_get_fd(bus_);
}

bool BusSource::WantsWrite() const {
  return Descriptor() >= 0 && (sd_bus_get_events(bus_) & POLLOUT) != 0;
}

int BusSource::TimeoutMs() const {
  std::uint64_t until = 0;
  // sd-bus gives an absolute monotonic time in microseconds, with UINT64_MAX for no deadline; -1
  // lets poll wait without limit.
  if (Descriptor() < 0 || sd_bus_get_timeout(bus_, &until) < 0 || until == UINT64_MAX) return -1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t nowUs = std::uint64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
  // The values are unsigned, so a deadline already past would wrap to a huge wait in the
  // subtraction below.
  if (until <= nowUs) return 0;
  // Rounded up so that poll does not wake just before the deadline: 1500 microseconds become 2 ms.
  // A wait cut to a minute is simply worked out again.
  const std::uint64_t ms = (until - nowUs + 999) / 1000;
  return ms > 60000 ? 60000 : static_cast<int>(ms);
}

// At most 64 messages are handled per call, so a busy bus cannot hold up the main loop.
void BusSource::Dispatch() {
  if (Descriptor() < 0) return;
  // Each call handles one message; stop once nothing is left.
  for (int i = 0; i < 64 && sd_bus_process(bus_, nullptr) > 0; ++i) {
  }
}

std::string BusSource::OwnerOf(const std::string& name) const {
  auto it = owners_.find(name);
  return it == owners_.end() ? std::string() : it->second;
}

void BusSource::TrackOwner(const std::string& name) {
  // MatchSignal comes here for each signal, but a name needs to be followed only once.
  if (!bus_ || owners_.count(name)) return;
  owners_.emplace(name, "");
  tracked_.push_back(std::make_unique<Tracked>(Tracked{this, name}));
  Tracked* tracked = tracked_.back().get();
  // Both asynchronous: the answers arrive through Dispatch. The change is
  // asked for first, so no change between the two goes unseen.
  const std::string rule =
      "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
      "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='" +
      name + "'";
  // With no slot asked for, the match lives as long as the connection, and so must the data
  // pointer given to it.
  sd_bus_add_match_async(bus_, nullptr, rule.c_str(), &OnOwnerChanged, nullptr, tracked);
  sd_bus_call_method_async(bus_, nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetNameOwner", &OnOwnerReply, tracked, "s",
                           name.c_str());
}

int BusSource::OnOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*) {
  const Tracked& tracked = *static_cast<Tracked*>(data);
  // Only the bus itself tells who owns a name.
  const char* sender = sd_bus_message_get_sender(message);
  if (!sender || std::string(sender) != "org.freedesktop.DBus") return 0;
  const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
  if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
  if (tracked.name != name) return 0;
  // The new owner is an empty string when the service has left the bus, which OwnerOf reports as
  // no owner.
  tracked.self->owners_[tracked.name] = newOwner;
  tracked.self->ownerKnown_[tracked.name] = true;
  tracked.self->OwnerChanged(tracked.name);
  return 0;
}

int BusSource::OnOwnerReply(sd_bus_message* message, void* data, sd_bus_error*) {
  const Tracked& tracked = *static_cast<Tracked*>(data);
  BusSource& self = *tracked.self;
  // A change seen before the reply is newer than it.
  if (self.ownerKnown_[tracked.name]) return 0;
  // Set even for an error reply. In that case OwnerChanged is not called, as the stored owner was
  // empty already.
  self.ownerKnown_[tracked.name] = true;
  const char* owner = nullptr;
  if (sd_bus_message_is_method_error(message, nullptr) ||
      sd_bus_message_read(message, "s", &owner) < 0) {
    return 0;  // nobody owns it (yet)
  }
  self.owners_[tracked.name] = owner;
  self.OwnerChanged(tracked.name);
  return 0;
}

void BusSource::MatchSignal(const std::string& name, const char* path, const char* interface,
                            const char* member, Handler handler) {
  if (!bus_) return;
  // The owner query is only queued here, so a derived constructor may call this: its OwnerChanged
  // runs later, from Dispatch.
  TrackOwner(name);
  matches_.push_back(std::make_unique<Match>(Match{this, name, handler}));
  // No sender in the rule: the check against the owner is ours, below.
  sd_bus_match_signal_async(bus_, nullptr, nullptr, path, interface, member, &OnSignal, nullptr,
                            matches_.back().get());
}

int BusSource::OnSignal(sd_bus_message* message, void* data, sd_bus_error*) {
  const Match& match = *static_cast<Match*>(data);
  const char* sender = sd_bus_message_get_sender(message);
  // Looked up for each signal, because the service may have restarted under another unique name
  // since the match was made.
  const std::string owner = match.self->OwnerOf(match.name);
  if (!sender || owner.empty() || owner != sender) return 0;
  match.handler(*match.self, message);
  return 0;
}

}  // namespace hr
