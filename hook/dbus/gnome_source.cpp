// The extension emits its signals on GNOME Shell's own bus connection, so
// a window event is taken only from the unique name that owns
// org.gnome.Shell right now; any other sender on the bus could forge one.
// The owner is asked at the start and followed through NameOwnerChanged,
// and at each new owner (a shell restart) and at the extension's Started
// signal the windows that exist are listed and adopted; its Stopped signal
// says it was disabled. The shell's
// ShellVersion says which form of the extension it loads, for the line
// that tells the user which one to enable. Calls at run time are
// asynchronous: the dispatch never waits for the shell.
#include "hook/dbus/gnome_source.h"

#include <systemd/sd-bus.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "hook/dbus/bus_source.h"

namespace hr::hook {

namespace {

constexpr const char* kShellName = "org.gnome.Shell";
constexpr const char* kPath = "/org/chronotallyware/Windows";
constexpr const char* kInterface = "org.chronotallyware.Windows";

// Shell 45 and later load extensions only as ES modules; a version that
// says nothing is taken for a current shell.
const char* ExtensionUuidFor(std::string_view shellVersion) {
  int major = 0;
  const auto [end, error] =
      std::from_chars(shellVersion.data(), shellVersion.data() + shellVersion.size(), major);
  if (error != std::errc() || end == shellVersion.data()) return kGnomeModuleExtensionUuid;
  return major < 45 ? kGnomeExtensionUuid : kGnomeModuleExtensionUuid;
}

class GnomeShellWindows final : public BusWindows {
 public:
  GnomeShellWindows(sd_bus* bus, Toplevels::Deliver deliver)
      : BusWindows(bus, std::move(deliver), kShellName) {}
  ~GnomeShellWindows() override {
    sd_bus_slot_unref(versionCall_);
    sd_bus_slot_unref(listCall_);
    sd_bus_slot_unref(windowMatch_);
  }

  bool Setup(std::string& why);
  std::string Seen() const override;
  bool KeepAbove(bool above) override;

 private:
  static int OnWindowSignal(sd_bus_message* m, void* data, sd_bus_error*);
  static int OnList(sd_bus_message* m, void* data, sd_bus_error*);
  static int OnVersion(sd_bus_message* m, void* data, sd_bus_error*);
  void OnOwner() override;
  void AskList();
  void AskVersion();
  void TakeWindow(sd_bus_message* m, bool adopt);

  sd_bus_slot* windowMatch_ = nullptr;
  sd_bus_slot* listCall_ = nullptr;
  sd_bus_slot* versionCall_ = nullptr;
  bool listed_ = false;       // the extension answered
  std::string shellVersion_;  // as the shell that runs now says, "46.2"
};

bool GnomeShellWindows::Setup(std::string& why) {
  // Only the shell's signals are routed here; directed ones still are, so
  // each handler checks the sender again.
  const std::string windowRule = std::string("type='signal',sender='") + kShellName +
                                 "',path='" + kPath + "',interface='" + kInterface + "'";
  if (sd_bus_add_match(bus_, &windowMatch_, windowRule.c_str(), &OnWindowSignal, this) < 0 ||
      !FollowOwner()) {
    why = "the session bus refuses the watch";
    return false;
  }
  return true;
}

std::string GnomeShellWindows::Seen() const {
  if (Broken()) return "none: the session bus connection was lost";
  if (owner_.empty()) return "none: GNOME Shell is not running";
  if (!listed_) {
    return std::string("none: enable the Chronotallyware extension (gnome-extensions enable ") +
           ExtensionUuidFor(shellVersion_) + ")";
  }
  return "all applications (GNOME)";
}

bool GnomeShellWindows::KeepAbove(bool above) {
  if (owner_.empty() || !listed_) return false;
  // Not waited for: the rule's event is being handled.
  return sd_bus_call_method_async(bus_, nullptr, owner_.c_str(), kPath, kInterface, "KeepAbove",
                                  nullptr, nullptr, "b", static_cast<int>(above)) >= 0 &&
         sd_bus_flush(bus_) >= 0;
}

void GnomeShellWindows::OnOwner() {
  listed_ = false;
  shellVersion_.clear();
  versionCall_ = sd_bus_slot_unref(versionCall_);
  if (!owner_.empty()) {
    AskList();
    AskVersion();
  }
}

void GnomeShellWindows::AskVersion() {
  sd_bus_call_method_async(bus_, &versionCall_, owner_.c_str(), "/org/gnome/Shell",
                           "org.freedesktop.DBus.Properties", "Get", &OnVersion, this, "ss",
                           kShellName, "ShellVersion");
}

int GnomeShellWindows::OnVersion(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* self = static_cast<GnomeShellWindows*>(data);
  self->versionCall_ = sd_bus_slot_unref(self->versionCall_);
  const char* version = nullptr;
  if (sd_bus_message_is_method_error(m, nullptr) || !self->FromOwner(m) ||
      sd_bus_message_read(m, "v", "s", &version) < 0 || !version) {
    return 0;
  }
  self->shellVersion_ = version;
  return 0;
}

void GnomeShellWindows::AskList() {
  listCall_ = sd_bus_slot_unref(listCall_);
  sd_bus_message* call = nullptr;
  if (sd_bus_message_new_method_call(bus_, &call, owner_.c_str(), kPath, kInterface, "List") >= 0) {
    sd_bus_call_async(bus_, &listCall_, call, &OnList, this, kBusCallTimeoutUs);
  }
  sd_bus_message_unref(call);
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
  if (sd_bus_message_is_method_error(m, nullptr) || !self->FromOwner(m)) return 0;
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
  // Forged: not from the shell that runs now.
  if (!self->FromOwner(m)) return 0;
  if (sd_bus_message_is_signal(m, kInterface, "Started")) {
    self->AskList();
  } else if (sd_bus_message_is_signal(m, kInterface, "Stopped")) {
    // Disabled by the user, or by the shell while the screen is locked.
    self->listed_ = false;
    self->listCall_ = sd_bus_slot_unref(self->listCall_);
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

}  // namespace

std::unique_ptr<WindowSource> StartGnomeShellWindows(Toplevels::Deliver deliver,
                                                     std::string& why) {
  sd_bus* bus = OpenSessionBus();
  if (!bus) {
    why = "no session bus";
    return nullptr;
  }
  auto source = std::make_unique<GnomeShellWindows>(bus, std::move(deliver));
  if (!source->Setup(why)) return nullptr;
  return source;
}

}  // namespace hr::hook
