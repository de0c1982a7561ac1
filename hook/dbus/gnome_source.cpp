// The extension emits its signals on GNOME Shell's own bus connection, so
// a window event is taken only from the unique name that owns
// org.gnome.Shell right now; any other sender on the bus could forge one.
// The owner is asked at the start and followed through NameOwnerChanged,
// and at each new owner (a shell restart) and at the extension's Started
// signal the windows that exist are listed and adopted. Calls at run time
// are asynchronous: the dispatch never waits for the shell.
#include "hook/dbus/gnome_source.h"

#include <poll.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstring>

namespace hr::hook {

namespace {

constexpr const char* kShellName = "org.gnome.Shell";
constexpr const char* kPath = "/org/chronotallyware/Windows";
constexpr const char* kInterface = "org.chronotallyware.Windows";
constexpr std::uint64_t kCallTimeoutUs = 1'000'000;

class GnomeShellWindows final : public WindowSource {
 public:
  GnomeShellWindows(sd_bus* bus, Toplevels::Deliver deliver)
      : bus_(bus), table_(std::move(deliver)) {}
  ~GnomeShellWindows() override {
    sd_bus_slot_unref(listCall_);
    sd_bus_slot_unref(ownerMatch_);
    sd_bus_slot_unref(windowMatch_);
    sd_bus_flush_close_unref(bus_);
  }
  GnomeShellWindows(const GnomeShellWindows&) = delete;
  GnomeShellWindows& operator=(const GnomeShellWindows&) = delete;

  bool Setup(std::string& why);

  int Fd() const override { return sd_bus_get_fd(bus_); }
  void Dispatch() override;
  bool Broken() const override { return sd_bus_is_open(bus_) <= 0; }
  std::optional<SourceClock::time_point> NextDeadline() const override;
  std::string Seen() const override;

 private:
  static int OnOwnerChanged(sd_bus_message* m, void* data, sd_bus_error*);
  static int OnWindowSignal(sd_bus_message* m, void* data, sd_bus_error*);
  static int OnList(sd_bus_message* m, void* data, sd_bus_error*);
  void NewOwner(const std::string& owner);
  void AskList();
  void TakeWindow(sd_bus_message* m, bool adopt);

  sd_bus* bus_;
  sd_bus_slot* ownerMatch_ = nullptr;
  sd_bus_slot* windowMatch_ = nullptr;
  sd_bus_slot* listCall_ = nullptr;
  Toplevels table_;
  std::string owner_;  // the unique name of the running shell; empty: none
  bool listed_ = false;  // the extension answered
};

bool GnomeShellWindows::Setup(std::string& why) {
  const std::string ownerRule = std::string(
                                    "type='signal',sender='org.freedesktop.DBus',"
                                    "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                                    "arg0='") +
                                kShellName + "'";
  // Only the shell's signals are routed here; directed ones still are, so
  // each handler checks the sender again.
  const std::string windowRule = std::string("type='signal',sender='") + kShellName +
                                 "',path='" + kPath + "',interface='" + kInterface + "'";
  if (sd_bus_add_match(bus_, &ownerMatch_, ownerRule.c_str(), &OnOwnerChanged, this) < 0 ||
      sd_bus_add_match(bus_, &windowMatch_, windowRule.c_str(), &OnWindowSignal, this) < 0) {
    why = "the session bus refuses the watch";
    return false;
  }
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const char* owner = nullptr;
  if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "GetNameOwner", &error, &reply, "s",
                         kShellName) >= 0 &&
      sd_bus_message_read(reply, "s", &owner) >= 0 && owner) {
    NewOwner(owner);
  }
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  return true;
}

std::string GnomeShellWindows::Seen() const {
  if (Broken()) return "none: the session bus connection was lost";
  if (owner_.empty()) return "none: GNOME Shell is not running";
  if (!listed_) {
    return std::string("none: enable the Chronotallyware extension (gnome-extensions enable ") +
           kGnomeExtensionUuid + ")";
  }
  return "all applications (GNOME)";
}

void GnomeShellWindows::NewOwner(const std::string& owner) {
  // Another shell: its window ids are its own, the old ones mean nothing.
  table_.Forget();
  owner_ = owner;
  listed_ = false;
  if (!owner_.empty()) AskList();
}

void GnomeShellWindows::AskList() {
  listCall_ = sd_bus_slot_unref(listCall_);
  sd_bus_message* call = nullptr;
  if (sd_bus_message_new_method_call(bus_, &call, owner_.c_str(), kPath, kInterface, "List") >= 0) {
    sd_bus_call_async(bus_, &listCall_, call, &OnList, this, kCallTimeoutUs);
  }
  sd_bus_message_unref(call);
}

int GnomeShellWindows::OnOwnerChanged(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* self = static_cast<GnomeShellWindows*>(data);
  const char* sender = sd_bus_message_get_sender(m);
  if (!sender || std::strcmp(sender, "org.freedesktop.DBus") != 0) return 0;
  const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
  if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
  if (name && std::strcmp(name, kShellName) == 0) self->NewOwner(newOwner ? newOwner : "");
  return 0;
}

void GnomeShellWindows::TakeWindow(sd_bus_message* m, bool adopt) {
  std::uint64_t id = 0;
  const char *title = nullptr, *appId = nullptr;
  int dialog = 0;
  if (sd_bus_message_read(m, "tssb", &id, &title, &appId, &dialog) < 0) return;
  table_.Appeared(id);
  table_.SetTitle(id, title ? title : "");
  table_.SetAppId(id, appId ? appId : "");
  table_.SetParent(id, dialog != 0);
  if (adopt) {
    table_.Adopt(id);
  } else {
    table_.Done(id);
  }
}

int GnomeShellWindows::OnList(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* self = static_cast<GnomeShellWindows*>(data);
  self->listCall_ = sd_bus_slot_unref(self->listCall_);
  const char* sender = sd_bus_message_get_sender(m);
  if (sd_bus_message_is_method_error(m, nullptr) || !sender || self->owner_ != sender) return 0;
  self->listed_ = true;
  if (sd_bus_message_enter_container(m, 'a', "(tssb)") < 0) return 0;
  while (sd_bus_message_enter_container(m, 'r', "tssb") > 0) {
    self->TakeWindow(m, true);
    if (sd_bus_message_exit_container(m) < 0) break;
  }
  return 0;
}

int GnomeShellWindows::OnWindowSignal(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* self = static_cast<GnomeShellWindows*>(data);
  const char* sender = sd_bus_message_get_sender(m);
  // Forged: not from the shell that runs now.
  if (!sender || self->owner_.empty() || self->owner_ != sender) return 0;
  if (sd_bus_message_is_signal(m, kInterface, "Started")) {
    self->AskList();
  } else if (sd_bus_message_is_signal(m, kInterface, "WindowOpened")) {
    // Its first events came before the extension listed windows.
    self->listed_ = true;
    self->TakeWindow(m, false);
  } else if (sd_bus_message_is_signal(m, kInterface, "TitleChanged")) {
    std::uint64_t id = 0;
    const char* title = nullptr;
    if (sd_bus_message_read(m, "ts", &id, &title) >= 0) self->table_.SetTitle(id, title ? title : "");
  } else if (sd_bus_message_is_signal(m, kInterface, "WindowClosed")) {
    std::uint64_t id = 0;
    if (sd_bus_message_read(m, "t", &id) >= 0) self->table_.Gone(id);
  }
  return 0;
}

void GnomeShellWindows::Dispatch() {
  // Everything that is queued; each call handles one message.
  while (!Broken() && sd_bus_process(bus_, nullptr) > 0) {
  }
  if (!Broken() && (sd_bus_get_events(bus_) & POLLOUT)) sd_bus_flush(bus_);
  if (!Broken()) table_.CheckDeadlines();
  table_.Flush();
}

std::optional<SourceClock::time_point> GnomeShellWindows::NextDeadline() const {
  std::optional<SourceClock::time_point> next = table_.NextDeadline();
  std::uint64_t usec = 0;
  // sd-bus's own deadline (a call that times out) is on CLOCK_MONOTONIC.
  if (sd_bus_get_timeout(bus_, &usec) > 0 && usec != UINT64_MAX) {
    const SourceClock::time_point at{std::chrono::microseconds(usec)};
    if (!next || at < *next) next = at;
  }
  return next;
}

}  // namespace

std::unique_ptr<WindowSource> StartGnomeShellWindows(Toplevels::Deliver deliver,
                                                     std::string& why) {
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) {
    why = "no session bus";
    return nullptr;
  }
  sd_bus_set_method_call_timeout(bus, kCallTimeoutUs);
  auto source = std::make_unique<GnomeShellWindows>(bus, std::move(deliver));
  if (!source->Setup(why)) return nullptr;
  return source;
}

}  // namespace hr::hook
