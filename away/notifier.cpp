/*
 * Sends desktop notifications over the session bus to the current owner of the notification name,
 * without waiting for a reply.
 */
#include "away/notifier.h"

namespace hr {

namespace {
constexpr const char* kNotifications = "org.freedesktop.Notifications";
}  // namespace

Notifier::Notifier() : BusSource(/*system=*/false, AwayDeliver()) { TrackOwner(kNotifications); }

std::unique_ptr<Notifier> Notifier::Open() {
  // The constructor is private, which std::make_unique could not call.
  std::unique_ptr<Notifier> notifier(new Notifier());
  if (!notifier->Connected()) return nullptr;
  return notifier;
}

std::string Notifier::Name() const { return OwnerOf(kNotifications).empty() ? "" : "yes"; }

bool Notifier::Notify(const std::string& summary, const std::string& body) {
  const std::string owner = OwnerOf(kNotifications);
  if (owner.empty()) return false;
  sd_bus_message* call = nullptr;
  int r = sd_bus_message_new_method_call(
      Bus(), &call, owner.c_str(), "/org/freedesktop/Notifications", kNotifications, "Notify");
  if (r >= 0) {
    // The first 0 asks for a new notification instead of replacing one; then come no actions, no
    // hints, and -1 for the server's own display time.
    r = sd_bus_message_append(call, "susssasa{sv}i", "Chronotallyware", 0u, "chronotallyware",
                              summary.c_str(), body.c_str(), 0, 0, -1);
  }
  // Without a callback the answer is ignored, so true means queued, not shown.
  if (r >= 0) r = sd_bus_call_async(Bus(), nullptr, call, nullptr, nullptr, 0);
  sd_bus_message_unref(call);
  return r >= 0;
}

}  // namespace hr
