// The extension emits its signals on GNOME Shell's own bus connection, so
// a window event is taken only from the unique name that owns
// org.gnome.Shell right now; any other sender on the bus could forge one.
// The owner is asked at the start and followed through NameOwnerChanged,
// and at each new owner (a shell restart) and at the extension's Started
// signal the windows that exist are listed and adopted; its Stopped signal
// says it was disabled.
//
// A window is announced at its creation, before a Wayland client has
// named it, given it an app id or a parent; the extension reports those as
// they become known, and the window's first showing says they are
// complete: only then is it decided, as the X11 watch decides a window
// only once its window manager shows it.
//
// What the line says of an extension that does not run comes from the
// shell: its ShellVersion says which form of the extension it loads, and
// its extension list whether it has that form at all, and in which state.
// At the start the watch waits a moment for these answers, so that the
// line read right after it is already right; later calls are
// asynchronous: the dispatch never waits for the shell.
#include "hook/dbus/gnome_source.h"

#include <systemd/sd-bus.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "hook/dbus/bus_source.h"

namespace hr::hook {

namespace {

constexpr const char* kShellName = "org.gnome.Shell";
constexpr const char* kShellPath = "/org/gnome/Shell";
constexpr const char* kExtensionsInterface = "org.gnome.Shell.Extensions";
constexpr const char* kPath = "/org/chronotallyware/Windows";
constexpr const char* kInterface = "org.chronotallyware.Windows";
// How long the start waits for the shell's first answers at most.
constexpr auto kStartBudget = std::chrono::milliseconds(500);
// The shell takes its name on the bus well before its objects are there
// (while the compositor starts): asked too early, it is asked again.
constexpr auto kAskAgain = std::chrono::milliseconds(500);

// GNOME Shell's ExtensionState (43 to 50); 0 here: the shell has no such
// extension (it answers an empty description, or UNINSTALLED).
constexpr int kStateUnknown = 0;
constexpr int kStateError = 3;
constexpr int kStateOutOfDate = 4;
constexpr int kStateUninstalled = 99;

// Shell 45 and later load extensions only as ES modules; a version that
// says nothing is taken for a current shell.
const char* ExtensionUuidFor(std::string_view shellVersion) {
  int major = 0;
  const auto [end, error] =
      std::from_chars(shellVersion.data(), shellVersion.data() + shellVersion.size(), major);
  if (error != std::errc() || end == shellVersion.data()) return kGnomeModuleExtensionUuid;
  return major < 45 ? kGnomeExtensionUuid : kGnomeModuleExtensionUuid;
}

// Whether the extension's files are where GNOME Shell looks for them: the
// user's data directory, then the system's ($XDG_DATA_HOME, $XDG_DATA_DIRS).
bool ExtensionFilesExist(const char* uuid) {
  namespace fs = std::filesystem;
  std::error_code error;
  const auto holds = [&](const fs::path& dataDir) {
    return !dataDir.empty() && dataDir.is_absolute() &&
           fs::exists(dataDir / "gnome-shell/extensions" / uuid / "metadata.json", error);
  };
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (dataHome && *dataHome) {
    if (holds(dataHome)) return true;
  } else if (home && *home && holds(fs::path(home) / ".local/share")) {
    return true;
  }
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::string_view dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    if (holds(fs::path(dirs.substr(0, colon)))) return true;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return false;
}

// The state in an extension's description (a{sv}, "state" a double), with
// the message at the dictionary; kStateUnknown when it has none.
bool ReadExtensionState(sd_bus_message* m, int& state) {
  state = kStateUnknown;
  if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return false;
  int entered;
  while ((entered = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
    const char* key = nullptr;
    if (sd_bus_message_read(m, "s", &key) < 0) return false;
    double value = 0;
    if (key && std::strcmp(key, "state") == 0 && sd_bus_message_enter_container(m, 'v', "d") > 0) {
      if (sd_bus_message_read(m, "d", &value) < 0 || sd_bus_message_exit_container(m) < 0) {
        return false;
      }
      state = value >= 1 && value < 1000 ? static_cast<int>(value) : kStateUnknown;
    } else if (sd_bus_message_skip(m, "v") < 0) {
      return false;
    }
    if (sd_bus_message_exit_container(m) < 0) return false;
  }
  if (state == kStateUninstalled) state = kStateUnknown;
  return entered == 0 && sd_bus_message_exit_container(m) >= 0;
}

class GnomeShellWindows final : public BusWindows {
 public:
  GnomeShellWindows(sd_bus* bus, Toplevels::Deliver deliver)
      : BusWindows(bus, std::move(deliver), kShellName) {}
  ~GnomeShellWindows() override {
    sd_bus_slot_unref(infoCall_);
    sd_bus_slot_unref(versionCall_);
    sd_bus_slot_unref(listCall_);
    sd_bus_slot_unref(stateMatch_);
    sd_bus_slot_unref(windowMatch_);
  }

  bool Setup(std::string& why);
  std::string Seen() const override;
  bool KeepAbove(bool above) override;
  void Dispatch() override;
  std::optional<SourceClock::time_point> NextDeadline() const override;

 private:
  static int OnWindowSignal(sd_bus_message* m, void* data, sd_bus_error*);
  static int OnStateSignal(sd_bus_message* m, void* data, sd_bus_error*);
  static int OnList(sd_bus_message* m, void* data, sd_bus_error*);
  static int OnVersion(sd_bus_message* m, void* data, sd_bus_error*);
  static int OnInfo(sd_bus_message* m, void* data, sd_bus_error*);
  void OnOwner() override;
  void AskList();
  void AskVersion();
  void AskInfo();
  // Handles what comes until the calls made so far are answered, or the
  // start's budget is spent.
  void AwaitAnswers();
  // A window's (tssb) at the message: decided at once (a listed one is
  // adopted) or announced, its details still to come.
  enum class Take { kAnnounce, kComplete, kAdopt };
  void TakeWindow(sd_bus_message* m, Take take);
  const char* Uuid() const { return ExtensionUuidFor(shellVersion_); }

  sd_bus_slot* windowMatch_ = nullptr;
  sd_bus_slot* stateMatch_ = nullptr;
  sd_bus_slot* listCall_ = nullptr;
  sd_bus_slot* versionCall_ = nullptr;
  sd_bus_slot* infoCall_ = nullptr;
  bool listed_ = false;        // the extension answered
  bool versionKnown_ = false;  // the shell answered, or could not
  std::string shellVersion_;   // as the shell that runs now says, "46.2"
  std::optional<SourceClock::time_point> askVersionAt_;
  // The state of the extension's form for this shell (kState*), once the
  // shell said; nullopt also when it could not say.
  std::optional<int> extensionState_;
  bool infoAnswered_ = false;  // the shell answered, or could not
};

bool GnomeShellWindows::Setup(std::string& why) {
  // Only the shell's signals are routed here; directed ones still are, so
  // each handler checks the sender again.
  const std::string windowRule = std::string("type='signal',sender='") + kShellName + "',path='" +
                                 kPath + "',interface='" + kInterface + "'";
  const std::string stateRule = std::string("type='signal',sender='") + kShellName + "',path='" +
                                kShellPath + "',interface='" + kExtensionsInterface +
                                "',member='ExtensionStateChanged'";
  if (sd_bus_add_match(bus_, &windowMatch_, windowRule.c_str(), &OnWindowSignal, this) < 0 ||
      sd_bus_add_match(bus_, &stateMatch_, stateRule.c_str(), &OnStateSignal, this) < 0 ||
      !FollowOwner()) {
    why = "the session bus refuses the watch";
    return false;
  }
  AwaitAnswers();
  return true;
}

void GnomeShellWindows::AwaitAnswers() {
  const auto end = SourceClock::now() + kStartBudget;
  while (!Broken() && (listCall_ || versionCall_ || infoCall_)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(end - SourceClock::now());
    if (left.count() <= 0) return;
    const int handled = sd_bus_process(bus_, nullptr);
    if (handled < 0) return;
    if (handled == 0) sd_bus_wait(bus_, static_cast<std::uint64_t>(left.count()));
  }
}

std::string GnomeShellWindows::Seen() const {
  if (Broken()) return "none: the session bus connection was lost";
  if (owner_.empty()) return "none: GNOME Shell is not running";
  if (listed_) return "all applications (GNOME)";
  // Which form, and whether the shell has it, is not known yet.
  if (!versionKnown_ || !infoAnswered_) return "none: GNOME Shell has not answered yet";
  const std::string uuid = Uuid();
  const int state = extensionState_.value_or(-1);
  if (state == kStateUnknown) {
    // Found only when the shell starts: installed while it runs, it needs
    // a new login.
    if (ExtensionFilesExist(uuid.c_str())) {
      return "none: the Chronotallyware extension was installed after GNOME Shell started "
             "(log in again, then run gnome-extensions enable " +
             uuid + ")";
    }
    return "none: the Chronotallyware extension " + uuid +
           " is not installed (install the chronotallyware package, then log in again)";
  }
  if (state == kStateOutOfDate) {
    return "none: the installed Chronotallyware extension is not made for GNOME Shell " +
           shellVersion_ + " (install a newer chronotallyware package)";
  }
  if (state == kStateError) {
    return "none: the Chronotallyware extension failed in GNOME Shell (log in again)";
  }
  return "none: enable the Chronotallyware extension (gnome-extensions enable " + uuid + ")";
}

void GnomeShellWindows::Dispatch() {
  if (askVersionAt_ && *askVersionAt_ <= SourceClock::now() && !Broken()) {
    askVersionAt_.reset();
    AskVersion();
  }
  BusWindows::Dispatch();
}

std::optional<SourceClock::time_point> GnomeShellWindows::NextDeadline() const {
  std::optional<SourceClock::time_point> next = BusWindows::NextDeadline();
  if (askVersionAt_ && (!next || *askVersionAt_ < *next)) next = askVersionAt_;
  return next;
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
  versionKnown_ = false;
  shellVersion_.clear();
  infoAnswered_ = false;
  extensionState_.reset();
  askVersionAt_.reset();
  versionCall_ = sd_bus_slot_unref(versionCall_);
  infoCall_ = sd_bus_slot_unref(infoCall_);
  if (!owner_.empty()) {
    AskList();
    AskVersion();
  }
}

void GnomeShellWindows::AskVersion() {
  if (sd_bus_call_method_async(bus_, &versionCall_, owner_.c_str(), kShellPath,
                               "org.freedesktop.DBus.Properties", "Get", &OnVersion, this, "ss",
                               kShellName, "ShellVersion") < 0) {
    versionKnown_ = true;  // taken for a current shell
    AskInfo();
  }
}

int GnomeShellWindows::OnVersion(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* self = static_cast<GnomeShellWindows*>(data);
  self->versionCall_ = sd_bus_slot_unref(self->versionCall_);
  const char* version = nullptr;
  if (sd_bus_message_is_method_error(m, nullptr) &&
      !sd_bus_message_is_method_error(m, SD_BUS_ERROR_UNKNOWN_PROPERTY) &&
      !sd_bus_message_is_method_error(m, SD_BUS_ERROR_INVALID_ARGS)) {
    // Its objects are not there yet, or it did not answer in time (an
    // error the bus or sd-bus made, not the shell).
    self->askVersionAt_ = SourceClock::now() + kAskAgain;
    return 0;
  }
  if (!self->FromOwner(m)) return 0;
  // A shell that has no version to say is taken for a current one.
  if (!sd_bus_message_is_method_error(m, nullptr) &&
      sd_bus_message_read(m, "v", "s", &version) >= 0 && version) {
    self->shellVersion_ = version;
  }
  self->versionKnown_ = true;
  self->AskInfo();
  return 0;
}

// The form this shell loads; asked once its version is known.
void GnomeShellWindows::AskInfo() {
  infoCall_ = sd_bus_slot_unref(infoCall_);
  if (sd_bus_call_method_async(bus_, &infoCall_, owner_.c_str(), kShellPath, kExtensionsInterface,
                               "GetExtensionInfo", &OnInfo, this, "s", Uuid()) < 0) {
    infoAnswered_ = true;
  }
}

int GnomeShellWindows::OnInfo(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* self = static_cast<GnomeShellWindows*>(data);
  self->infoCall_ = sd_bus_slot_unref(self->infoCall_);
  const bool error = sd_bus_message_is_method_error(m, nullptr);
  if (!error && !self->FromOwner(m)) return 0;
  int state = kStateUnknown;
  self->infoAnswered_ = true;
  // A shell that cannot say (or not in time) leaves the line at "enable".
  if (error || !ReadExtensionState(m, state)) {
    self->extensionState_.reset();
  } else {
    self->extensionState_ = state;
  }
  return 0;
}

int GnomeShellWindows::OnStateSignal(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* self = static_cast<GnomeShellWindows*>(data);
  const char* uuid = nullptr;
  int state = kStateUnknown;
  // Before the version is known its form is not: the answer to come says.
  if (!self->FromOwner(m) || !self->versionKnown_ || self->infoCall_ ||
      sd_bus_message_read(m, "s", &uuid) < 0 || !uuid || std::strcmp(uuid, self->Uuid()) != 0 ||
      !ReadExtensionState(m, state)) {
    return 0;
  }
  self->infoAnswered_ = true;
  self->extensionState_ = state;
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

void GnomeShellWindows::TakeWindow(sd_bus_message* m, Take take) {
  std::uint64_t id = 0;
  const char *title = nullptr, *appId = nullptr;
  int dialog = 0;
  if (sd_bus_message_read(m, "tssb", &id, &title, &appId, &dialog) < 0) return;
  table_.Appeared(id);
  table_.SetTitle(id, title ? title : "");
  table_.SetAppId(id, appId ? appId : "");
  table_.SetParent(id, dialog != 0);
  switch (take) {
    case Take::kAnnounce:
      // An extension from before WindowShown (still loaded in a shell that
      // has run since an upgrade) never says more: then at the deadline.
      table_.AwaitDone(id);
      break;
    case Take::kComplete:
      table_.Done(id);
      break;
    case Take::kAdopt:
      table_.Adopt(id);
      break;
  }
}

int GnomeShellWindows::OnList(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* self = static_cast<GnomeShellWindows*>(data);
  self->listCall_ = sd_bus_slot_unref(self->listCall_);
  if (sd_bus_message_is_method_error(m, nullptr) || !self->FromOwner(m)) return 0;
  self->listed_ = true;
  if (sd_bus_message_enter_container(m, 'a', "(tssb)") < 0) return 0;
  while (sd_bus_message_enter_container(m, 'r', "tssb") > 0) {
    self->TakeWindow(m, Take::kAdopt);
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
    self->TakeWindow(m, Take::kAnnounce);
  } else if (sd_bus_message_is_signal(m, kInterface, "WindowChanged")) {
    std::uint64_t id = 0;
    const char* appId = nullptr;
    int dialog = 0;
    if (sd_bus_message_read(m, "tsb", &id, &appId, &dialog) >= 0) {
      self->table_.SetAppId(id, appId ? appId : "");
      self->table_.SetParent(id, dialog != 0);
    }
  } else if (sd_bus_message_is_signal(m, kInterface, "WindowShown")) {
    // Its details are complete; one the list left out comes here first.
    self->listed_ = true;
    self->TakeWindow(m, Take::kComplete);
  } else if (sd_bus_message_is_signal(m, kInterface, "TitleChanged")) {
    std::uint64_t id = 0;
    const char* title = nullptr;
    if (sd_bus_message_read(m, "ts", &id, &title) >= 0)
      self->table_.SetTitle(id, title ? title : "");
  } else if (sd_bus_message_is_signal(m, kInterface, "WindowClosed")) {
    std::uint64_t id = 0;
    if (sd_bus_message_read(m, "t", &id) >= 0) self->table_.Gone(id);
  }
  return 0;
}

}  // namespace

std::unique_ptr<WindowSource> StartGnomeShellWindows(Toplevels::Deliver deliver, std::string& why) {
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
