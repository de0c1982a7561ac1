/*
 * Lets Mutter's idle monitor watch for missing and returning input, and delivers idle and active
 * events from it. OwnerChanged asks for the idle watch whenever the service appears. When that
 * watch fires, idle is delivered and a watch for the next input is requested, which delivers
 * active in turn. The watch ids arrive in asynchronous replies, and OnWatchFired tells the two
 * apart by them.
 */
#include "away/gnome_idle_source.h"

#include "away/bus_source.h"

namespace hr {

namespace {

constexpr const char* kMonitor = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kPath = "/org/gnome/Mutter/IdleMonitor/Core";

class GnomeIdleSource final : public BusSource {
 public:
  GnomeIdleSource(AwayDeliver deliver, std::uint32_t thresholdMs)
      : BusSource(/*system=*/false, std::move(deliver)), thresholdMs_(thresholdMs) {
    MatchSignal(kMonitor, kPath, kMonitor, "WatchFired", &OnWatchFired);
  }

  std::string Name() const override { return OwnerOf(kMonitor).empty() ? "" : "GNOME"; }

 private:
  void OwnerChanged(const std::string&) override {
    // Ids belong to the service instance that gave them; kept after a restart, they could match a
    // watch of somebody else.
    idleWatch_ = activeWatch_ = 0;
    if (OwnerOf(kMonitor).empty()) return;
    // The type "t" reads 64 bits from the variable arguments, so the threshold has to be widened.
    sd_bus_call_method_async(Bus(), nullptr, kMonitor, kPath, kMonitor, "AddIdleWatch",
                             &OnIdleWatch, this, "t", std::uint64_t{thresholdMs_});
  }

  void AddActiveWatch() {
    sd_bus_call_method_async(Bus(), nullptr, kMonitor, kPath, kMonitor, "AddUserActiveWatch",
                             &OnActiveWatch, this, "");
  }

  // On an error reply `id` keeps its value; a watch that was 0 stays unset.
  static bool ReadId(sd_bus_message* message, std::uint32_t& id) {
    return !sd_bus_message_is_method_error(message, nullptr) &&
           sd_bus_message_read(message, "u", &id) >= 0;
  }
  static int OnIdleWatch(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& self = *static_cast<GnomeIdleSource*>(data);
    ReadId(message, self.idleWatch_);
    return 0;
  }
  static int OnActiveWatch(sd_bus_message* message, void* data, sd_bus_error*) {
    auto& self = *static_cast<GnomeIdleSource*>(data);
    ReadId(message, self.activeWatch_);
    return 0;
  }

  static void OnWatchFired(BusSource& base, sd_bus_message* message) {
    auto& self = static_cast<GnomeIdleSource&>(base);
    std::uint32_t id = 0;
    // 0 stands for an unset watch here and must not match one.
    if (sd_bus_message_read(message, "u", &id) < 0 || id == 0) return;
    if (id == self.idleWatch_) {
      self.Deliver(AwayEvent::Kind::kIdle);
      self.AddActiveWatch();
    } else if (id == self.activeWatch_) {
      // The watch fires once, so its id is used up.
      self.activeWatch_ = 0;
      self.Deliver(AwayEvent::Kind::kActive);
    }
  }

  std::uint32_t thresholdMs_;
  std::uint32_t idleWatch_ = 0;
  std::uint32_t activeWatch_ = 0;
};

}  // namespace

std::unique_ptr<AwaySource> OpenGnomeIdleSource(AwayDeliver deliver, std::uint32_t thresholdMs) {
  auto source = std::make_unique<GnomeIdleSource>(std::move(deliver), thresholdMs);
  // Only the bus is required here. Mutter may be absent or start later, and Name() stays empty
  // until its owner is known.
  if (!source->Connected()) return nullptr;
  return source;
}

}  // namespace hr
